#pragma once
// 「路線データの編集」: one route's stops, fares and announcements in three tables, saved as the
// route's .hy3, tp.csv and extras file through the program's own writers. Every edit can be undone;
// the title is marked while there is unsaved work, and closing asks first. Opened from the route
// list and as the program faruna-editor.

#include "editor/ConsoleRoute.h"
#include "editor/GtfsImport.h"
#include "editor/RouteDocument.h"
#include "editor/RouteEdits.h"
#include "editor/RouteFiles.h"
#include "editor/TapePage.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QUndoStack;

namespace faruna {

class FarePage;
class StopPage;

struct EditorSetup
{
    // Where routes are read and saved, as the options dialog names them.
    QString fareFolder;
    QString tapeFolder;
    // The fare column that chooses the stepping sound.
    int soundColumn = RouteDocument::DefaultSoundColumn;
    TapePage::SpeechSource speech;
    // Sets the route on the console from section on, as keying and リセット do; the console's
    // message when it refuses. Empty when there is no console (the editor as its own program).
    std::function<void(const QString &route, int section, RouteAnswer answer)> run;
    // Empty when the program cannot read feeds.
    GtfsImporter gtfs;
    // Asks for a file to open or to write (title, filter); empty when cancelled. Tests answer.
    std::function<QString(QWidget *owner, const QString &title, const QString &filter, bool save)>
        chooseFile;
    // Asks for a route number; empty when cancelled.
    std::function<QString(QWidget *owner, const QString &suggested)> chooseRoute;
};

class RouteEditor : public QMainWindow
{
    Q_OBJECT

public:
    explicit RouteEditor(EditorSetup setup, QWidget *parent = nullptr);
    ~RouteEditor() override;

    // Each asks first when there is unsaved work. A route that cannot be read opens nothing,
    // says why and returns false.
    bool openRoute(const QString &route);
    // A .hy3 anywhere: its folder becomes the fare and broadcast data folder.
    bool openFile(const QString &path);
    void newRoute();
    // The route's data as a new route, to be saved under another number.
    bool copyRoute(const QString &route);

    // Writes the route under the number in the route box; false (and why, on the message line)
    // when it cannot. A route refused for its contents shows the cell at fault.
    bool save();
    // Asks for the number first.
    bool saveAs();
    bool importCsv(const QString &path);
    bool exportCsv(const QString &path);
    bool importGtfs();
    // 「この系統で走る」: saves, then sets the route on the console at the chosen section.
    bool runOnConsole();

    // The folders of the next route opened or made; the route open now stays where it is.
    void setFolders(const QString &fareFolder, const QString &tapeFolder);
    void setSoundColumn(int fare);

    RouteDocument &document() { return *m_document; }
    QUndoStack &undoStack() { return *m_stack; }
    RouteEdits &edits() { return *m_edits; }
    const EditorSetup &setup() const { return m_setup; }
    // The route number the document was last read from or saved as; empty for a new route.
    const QString &savedRoute() const { return m_savedRoute; }
    bool isModified() const;
    // The message line: the last refusal or what the last action did.
    QString message() const;

    QTabWidget *tabs = nullptr;
    StopPage *stopPage = nullptr;
    FarePage *farePage = nullptr;
    TapePage *tapePage = nullptr;
    QLineEdit *routeEdit = nullptr;
    QSpinBox *sectionSpin = nullptr;
    QPushButton *runButton = nullptr;
    QSpinBox *soundColumnSpin = nullptr;
    QLabel *messageLine = nullptr;
    QAction *newAction = nullptr;
    QAction *openAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *importCsvAction = nullptr;
    QAction *importGtfsAction = nullptr;
    QAction *exportCsvAction = nullptr;
    QAction *closeAction = nullptr;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;

signals:
    // A route was written (route number as its files are named).
    void saved(const QString &route);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createMenus();
    // A fill helper of the fare grid, which it brings to the front first.
    void runFareHelper(void (FarePage::*helper)());
    void connectControls();
    void tell(const QString &text);
    void updateTitle();
    void updateSectionRange();
    // Unsaved work: asks whether to save; false when the user cancels (or saving fails).
    bool settleUnsaved();
    // After settleUnsaved: the folders given for the next route take effect.
    void takeNextFolders();
    void take(LoadedRoute loaded, const QString &route, const RouteLocation &location);
    void showProblem(int table, int row, const QString &message);
    QString chooseFile(const QString &title, const QString &filter, bool save);

    EditorSetup m_setup;
    std::unique_ptr<RouteDocument> m_document;
    QUndoStack *m_stack = nullptr;
    std::unique_ptr<RouteEdits> m_edits;
    QString m_savedRoute;
    std::optional<std::pair<QString, QString>> m_nextFolders;
    // Why the extras file of the route last opened could not be read; empty when it could.
    QString m_unreadExtras;
};

} // namespace faruna
