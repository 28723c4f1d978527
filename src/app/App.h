#pragma once
// The whole simulator of one display model: owns the panel window, the options dialog and the
// control panel, and brings them up in the device's start-up order.

#include <QString>
#include <functional>
#include <memory>

namespace faruna {

class DisplayController;
class DisplayKind;
class DisplayModel;
class Form1;
class ModelSettings;
class PanelView;
class ProgramKeys;
class RouteRoom;
class StopAnnouncer;
class frmCtl;
class frmOption;

class ControlService;
class ControlWindow;

class App
{
public:
    // The moments of start-up, in their order.
    enum class Step
    {
        ClearFareDigits,
        InitPanelDefaults,
        ShowControlPanel,
        RaiseControlPanel,
        PlacePanel,
        PlaceControlPanel,
        ShapePanel,
        RepaintPanel,
        LoadSettings,
        ShowPanel,
    };

    App(QString modelName, QString programFolder);
    ~App();

    // Runs the start-up sequence and shows the windows.
    void start();

    const QString &modelName() const { return m_modelName; }
    const QString &programFolder() const { return m_programFolder; }
    // model name + ".in4" in the program folder, or in the user's configuration folder when
    // the program folder cannot be written.
    QString settingsFile() const;

    Form1 &panel() { return *m_panel; }
    // Scale, full screen and monitor of the panel, remembered in their own file.
    PanelView &panelView() { return *m_view; }
    // The options dialog and the control panel exist once start() has created them.
    frmOption &options() { return *m_options; }
    frmCtl &controlPanel() { return *m_ctl; }
    bool started() const { return m_ctl != nullptr; }
    // The model's settings beyond its .in4 (model name + ".conf" beside it), read at
    // construction; each feature keeps its own section there and saves the file when it changes.
    ModelSettings &modelSettings() { return *m_modelSettings; }
    // What the display shows, for every view and client; exists from construction.
    DisplayModel &displayModel() { return *m_model; }
    // Drives the display as the console's controls do; exists once start() has run.
    DisplayController &displayController() { return *m_controller; }
    // The route list and editor; exists once start() has run.
    RouteRoom &routes() { return *m_routes; }
    // The local control interface for other programs; exists once start() has run.
    ControlService &control() { return *m_control; }
    // Opens the window 「外部制御」.
    void showControlWindow();
    // The stop button, the driver's messages and the generated announcements; exists once
    // start() has run.
    StopAnnouncer &announcer() { return *m_announcer; }
    // The settings problems told to the user once the windows are up (empty: nothing to tell).
    QString settingsProblemText() const;
    // The kind of display the model shows (LED panel or LCD) and the LCD's window.
    DisplayKind &displayKind() { return *m_kind; }
    // The program's own keys, on the console and on every display window.
    ProgramKeys &keys() { return *m_keys; }

    // Called after each step of start-up; tests look at the windows there.
    void setStepObserver(std::function<void(Step)> observer) { m_observer = std::move(observer); }

private:
    void step(Step done);
    void startControl();

    QString m_modelName;
    QString m_programFolder;
    QString m_settingsFile;
    std::unique_ptr<ModelSettings> m_modelSettings;
    std::unique_ptr<DisplayModel> m_model;
    std::unique_ptr<ProgramKeys> m_keys;
    std::unique_ptr<Form1> m_panel;
    PanelView *m_view = nullptr; // owned by the panel
    std::unique_ptr<frmOption> m_options;
    std::unique_ptr<frmCtl> m_ctl;
    std::unique_ptr<DisplayController> m_controller;
    std::unique_ptr<RouteRoom> m_routes;
    std::unique_ptr<ControlService> m_control;
    std::unique_ptr<ControlWindow> m_controlWindow;
    std::unique_ptr<StopAnnouncer> m_announcer;
    std::unique_ptr<DisplayKind> m_kind;
    std::function<void(Step)> m_observer;
};

} // namespace faruna
