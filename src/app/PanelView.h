#pragma once
// How large the panel is shown and on which screen: the pop-up menu on the panel's face
// (scale, full screen, monitor, pictures of the panel), Esc out of full screen, and the
// remembered choice per model.

#include "app/PanelViewFile.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class QMenu;
class QScreen;

namespace faruna {

class Form1;
class ModelSettings;
class DisplayWindow;
class LiveRecorder;
class RecordingIndicator;

class PanelView : public QObject
{
    Q_OBJECT

public:
    // viewFile: where the choice is remembered (PanelViewFile::pathFor). With the model's
    // settings, the choice lives in their [view] section instead, and viewFile is read only while
    // that section is missing, to carry the choice of an earlier version over. The view lives as
    // long as panel, the window it starts on.
    PanelView(DisplayWindow &panel, QString viewFile, ModelSettings *settings = nullptr);
    ~PanelView() override;

    // The window the view works on from now on (another kind of display): it takes the place,
    // scale, full screen and monitor of the one before, whose full screen ends, moved as little
    // as it takes to leave the window setKeepClear names uncovered (placeClearOf). Showing and
    // hiding the two windows is the caller's.
    void setWindow(DisplayWindow &window);
    // The frame of a window that a display taking another's place must not cover (the console).
    void setKeepClear(std::function<QRect()> frame) { m_keepClear = std::move(frame); }
    DisplayWindow &window() const { return *m_panel; }

    // At start-up, after the settings have placed the window: shows the remembered scale on the
    // remembered screen (the primary screen when it is gone) and brings a window that stands
    // off every screen back onto one.
    void restore();

    const PanelViewState &state() const { return m_state; }
    // The scale the panel is drawn at now.
    double scale() const;

    // Choices of the menu; each is shown at once and remembered.
    void setScalePercent(int percent); // also leaves full screen
    void setFitToScreen();             // as large as the screen's work area allows
    void setFullScreen(bool on);
    bool isFullScreen() const { return m_state.fullScreen; }
    void setMonitor(QScreen *screen);
    // The screen the panel is shown on now.
    QScreen *monitor() const;

    // The panel at the current scale with its cut corners transparent.
    void copyPicture();
    // Writes the picture as PNG; tells the user and returns false when it cannot.
    bool savePicture(const QString &path);
    // Asks for a file name, then saves.
    void savePictureAs();

    // What the menu's 「系統一覧...」 opens; without it the item is not offered.
    void setRouteListAction(std::function<void()> open) { m_openRouteList = std::move(open); }
    // Recording the panel as it is shown, with its sound: asks for a file name, then records
    // at the current scale until stopped (Ctrl+R or the menu, either way).
    void startRecording();
    void stopRecording();
    void toggleRecording();
    bool isRecording() const;
    LiveRecorder &recorder() { return *m_recorder; }
    // The sign over the panel while recording; nothing otherwise.
    RecordingIndicator *recordingIndicator() const { return m_indicator.get(); }

    // The pop-up menu as it is now (owned by the caller).
    std::unique_ptr<QMenu> createMenu();
    // Adds the display's own items (its kind, its look) at the end of the menu.
    void setDisplayItems(std::function<void(QMenu &)> add) { m_addDisplayItems = std::move(add); }

    // Seams for tests: how the menu is shown (default: at the mouse, until closed) and how the
    // file name of a saved picture is asked (default: the file dialog; empty means cancelled).
    using MenuPresenter = std::function<void(QMenu &, const QPoint &)>;
    void setMenuPresenter(MenuPresenter presenter) { m_presentMenu = std::move(presenter); }
    using FileChooser = std::function<QString(const QString &suggested)>;
    // What 「外部制御...」 opens (the menu has the item only when set).
    void setControlWindowOpener(std::function<void()> open)
    {
        m_openControlWindow = std::move(open);
    }
    void setSaveFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // How the name of a recording is asked (default: the file dialog; empty means cancelled).
    void setRecordFileChooser(FileChooser chooser) { m_chooseRecordFile = std::move(chooser); }

    // The stop button's and the message buttons' items, added at the end of the menu.
    using MenuItems = std::function<void(QMenu &)>;
    void setStopMenuItems(MenuItems items) { m_stopItems = std::move(items); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void applyFullScreen(QScreen *screen);
    void applyWindowed(QScreen *screen, bool moveOntoScreen);
    void remember();
    void addControlItems(QMenu &menu);
    void addStopItems(QMenu &menu);
    void makeRecorder();

    DisplayWindow *m_panel;
    QString m_viewFile;
    ModelSettings *m_settings = nullptr;
    MenuItems m_stopItems;
    PanelViewState m_state;
    MenuPresenter m_presentMenu;
    FileChooser m_chooseFile;
    std::function<void()> m_openRouteList;
    std::function<void()> m_openControlWindow;
    std::function<void(QMenu &)> m_addDisplayItems;
    std::function<QRect()> m_keepClear;
    FileChooser m_chooseRecordFile;
    std::unique_ptr<LiveRecorder> m_recorder;
    std::unique_ptr<RecordingIndicator> m_indicator;
};

} // namespace faruna
