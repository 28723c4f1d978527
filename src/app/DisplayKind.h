#pragma once
// Which kind of fare display a model is: the LED panel (Form1) or the LCD unit (LcdWindow). The
// kind and the LCD's look are kept in section [display] of the model's settings; the chosen
// window is the one on the screen, with the view's menu, scale, full screen and monitor, and the
// other stays hidden. Both read the one display model, so the console drives either.
//
//   [display]
//   kind=lcd          led (default) or lcd
//   theme=black       white (default) or black
//   page=6            seconds per page of ticket frames
//   language=4        seconds per language of the stop name

#include "lcd/LcdContent.h"

#include <QObject>
#include <memory>

class QMenu;

namespace faruna {

class DisplayController;
class DisplayModel;
class DisplayWindow;
class FrameSource;
class Form1;
class LcdWindow;
class ModelSettings;
class PanelView;
class ProgramKeys;

enum class DisplayKindChoice
{
    Led,
    Lcd,
};

class DisplayKind : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *Section = "display";

    DisplayKind(Form1 &panel, PanelView &view, DisplayModel &model, ModelSettings &settings);
    ~DisplayKind() override;

    DisplayKindChoice kind() const { return m_kind; }
    // Puts the chosen window in place of the other (shown when the other was) and keeps the
    // choice in the settings.
    void setKind(DisplayKindChoice kind);
    // At start-up, before the view is restored: the LCD takes the panel's place when chosen.
    void applyAtStart();

    const lcd::Options &lcdOptions() const { return m_options; }
    void setLcdOptions(const lcd::Options &options);

    // The window of the kind in use, and its pictures at any time (for the recorder and the
    // panel page).
    DisplayWindow &window();
    FrameSource &frameSource();
    // The LCD window, made when first needed.
    LcdWindow &lcd();
    bool hasLcd() const { return m_lcd != nullptr; }
    void setController(DisplayController *controller);
    // The program's keys work on the LCD too, once it is made.
    void setKeys(ProgramKeys *keys);

    // The menu's items: 「表示器の種類」 and, for the LCD, its look and timing.
    void addMenuItems(QMenu &menu);

    // The settings' texts, as the file holds them.
    static lcd::Options readOptions(const ModelSettings &settings);
    static DisplayKindChoice readKind(const ModelSettings &settings);

private:
    void save();

    Form1 &m_panel;
    PanelView &m_view;
    DisplayModel &m_model;
    ModelSettings &m_settings;
    DisplayController *m_controller = nullptr;
    ProgramKeys *m_keys = nullptr;
    DisplayKindChoice m_kind = DisplayKindChoice::Led;
    lcd::Options m_options;
    std::unique_ptr<LcdWindow> m_lcd;
};

} // namespace faruna
