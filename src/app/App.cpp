#include "App.h"

#include "app/AfterFirstPaint.h"
#include "app/AppStyle.h"
#include "app/BuiltinArt.h"
#include "app/CornerPlacement.h"
#include "app/DisplayKind.h"
#include "app/Form1.h"
#include "app/PanelView.h"
#include "app/QtTranslations.h"
#include "app/mdlModel.h"
#include "common/FileSystem.h"
#include "common/Fonts.h"
#include "common/MessageBox.h"
#include "common/ProgramKeys.h"
#include "common/SafeSaveFile.h"
#include "control/ControlService.h"
#include "control/ControlWindow.h"
#include "display/DisplayController.h"
#include "display/DisplayModel.h"
#include "editor/RouteRoom.h"
#include "lcd/LcdWindow.h"
#include "operation/TapeGroup.h"
#include "operation/frmCtl.h"
#include "settings/ModelSettings.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "sound/VoiceSettings.h"
#include "sound/mdlSndAPI.h"
#include "stop/StopAnnouncer.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>

namespace faruna {

namespace {

void setSystemLook()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QApplication::setStyle(new AppStyle);
    installFontSubstitutes();
    QApplication::setWindowIcon(programIcon());
    installQtTranslations();
}

} // namespace

App::App(QString modelName, QString programFolder)
    : m_modelName(std::move(modelName)), m_programFolder(std::move(programFolder))
{
    setSystemLook();
    // At a file-size limit a write fails with its own message instead of ending the program
    // without a word: the settings save, or a log that standard error is sent to.
    ignoreFileSizeSignal();
    // The sound channels and the control panel name themselves after the model.
    mdlSndAPI::setProgramName(m_modelName);
    // Decided once: beside the program, or the user's own folder for an installed program.
    m_settingsFile =
        mdlIniIoEx::settingsPlace(m_programFolder, m_modelName, mdlIniIoEx::userConfigFolder());
    mdlIniIoEx::setSettingsFile(m_settingsFile);
    m_modelSettings = std::make_unique<ModelSettings>(
        ModelSettings::pathFor(mdlIniIoEx::settingsFolder(), m_modelName));
    m_modelSettings->load();
    m_model = std::make_unique<DisplayModel>();
    m_panel = std::make_unique<Form1>(m_modelName);
    m_panel->setDisplayModel(m_model.get());
    m_view =
        new PanelView(*m_panel, PanelViewFile::pathFor(mdlIniIoEx::settingsFolder(), m_modelName),
                      m_modelSettings.get());
    m_kind = std::make_unique<DisplayKind>(*m_panel, *m_view, *m_model, *m_modelSettings);
    m_keys = std::make_unique<ProgramKeys>();
    m_keys->addWindow(*m_panel);
    m_kind->setKeys(m_keys.get());
}

App::~App()
{
    // The control panel and the options dialog hold references to the panel: they go first,
    // after the rooms that reach the control panel and the controller (the route list and
    // editor, the control interface, the stop button and announcer), then the controller that
    // drives the control panel.
    m_routes.reset();
    m_controlWindow.reset();
    m_control.reset();
    m_announcer.reset();
    m_kind.reset();
    m_controller.reset();
    m_ctl.reset();
    m_options.reset();
    m_panel.reset();
}

QString App::settingsFile() const
{
    return m_settingsFile;
}

void App::step(Step done)
{
    if (m_observer)
        m_observer(done);
}

void App::start()
{
    if (started())
        return;
    Form1 &panel = *m_panel;

    mdlModel::ClearFareDigits(panel);
    step(Step::ClearFareDigits);

    // The options dialog comes into being here, hidden, and runs its own load first. The control
    // panel is created with it, since applying the options reads its backlight switch; its own
    // load waits until it is shown.
    m_options = std::make_unique<frmOption>(panel);
    m_ctl = std::make_unique<frmCtl>(panel, *m_options, *m_model);
    m_controller = std::make_unique<DisplayController>(*m_ctl);
    m_kind->setController(m_controller.get());
    // The LCD, wider than the panel, leaves the console uncovered where it takes the panel's place.
    m_view->setKeepClear([this] { return m_ctl->frameGeometry(); });
    m_ctl->tape().setVoiceSettingsFile(voiceSettingsPath(m_programFolder, m_modelName));
    m_ctl->tape().setModelSettings(m_modelSettings.get());
    m_ctl->tape().storedVoiceSettings();
    m_keys->addWindow(*m_ctl);
    m_announcer = std::make_unique<StopAnnouncer>(
        panel, *m_keys, *m_ctl, *m_model, *m_controller, *m_modelSettings,
        [this]() -> SpeechEngine * { return m_ctl->tape().tape().engine(); });
    m_announcer->serveTape(m_ctl->tape().tape(), [this] {
        const FareData &fare = m_ctl->fareData();
        QStringList stops;
        for (int i = 0; i < fare.DataCount && i < FareTableSize; ++i)
            stops << fare.FareTable[size_t(i)].StopName;
        return stops;
    });
    m_view->setStopMenuItems([this](QMenu &menu) { m_announcer->addMenuItems(menu); });
    m_options->setControlPanel(m_ctl.get());
    panel.setControlPanel(m_ctl.get());
    mdlModel::InitPanelDefaults(panel, *m_options);
    m_routes = std::make_unique<RouteRoom>(panel, *m_ctl, *m_controller);
    m_routes->bindKeys(*m_keys);
    m_view->setRouteListAction([this] { m_routes->showRouteList(); });
    step(Step::InitPanelDefaults);

    m_ctl->show();
    step(Step::ShowControlPanel);
    // To the top of the window order, neither moved nor resized.
    m_ctl->raise();
    m_ctl->activateWindow();
    step(Step::RaiseControlPanel);

    panel.move(0, 0);
    step(Step::PlacePanel);
    CornerPlacement::placeBottomRight(*m_ctl);
    step(Step::PlaceControlPanel);

    panel.applyRoundRegion();
    step(Step::ShapePanel);
    panel.update();
    step(Step::RepaintPanel);

    mdlIniIoEx::LoadSettings(panel, *m_options, *m_ctl);
    {
        // The settings give the fare windows their own formatting and a blank value.
        DisplayModel::Transaction update = m_model->begin();
        panel.publishFares(update);
    }
    step(Step::LoadSettings);
    // An LCD model shows its LCD where the settings put the panel.
    m_kind->applyAtStart();
    // The readings of the broadcast data folder, for what is said before the first route.
    m_ctl->tape().tape().loadReadings(withSeparator(m_options->Text2[1]->text()));
    m_view->restore();

    QWidget &display = m_kind->window();
    display.show();
    step(Step::ShowPanel);
    startControl();
    // Once the display has painted: the box needs an owner to stand in front of, and asking the
    // font database for the faces is nothing the first picture needs; nor are the speech
    // processes that prepare the stop announcement and the messages, which would start (and
    // fork this process) while the first picture is being made.
    AfterFirstPaint::schedule(display, [this] {
        m_announcer->engineReady();
        warnAboutMissingFonts(m_ctl.get());
        if (const QString problems = settingsProblemText(); !problems.isEmpty())
            showMessage(m_ctl.get(), problems, QStringLiteral("ファルナ"), MsgButtons::Ok,
                        MsgIcon::Exclamation);
    });
}

QString App::settingsProblemText() const
{
    const QStringList problems = m_modelSettings->problems();
    if (problems.isEmpty())
        return QString();
    return QStringLiteral("このモデルの追加の設定を一部読めなかったため、その部分は既定の設定で"
                          "始めます。\n\n") +
           problems.join(u'\n');
}

void App::startControl()
{
    m_control = std::make_unique<ControlService>(ControlService::Parts{
        *m_model, *m_controller, [this]() -> FrameSource & { return m_kind->frameSource(); },
        *m_modelSettings, mdlIniIoEx::settingsFolder(), m_modelName,
        [this] { return m_view->scale(); }});
    m_view->setControlWindowOpener([this] { showControlWindow(); });
    // A port taken by another program leaves the interface off; its window says why, and a box
    // says so once the display is up.
    if (QString why; !m_control->start(&why)) {
        AfterFirstPaint::schedule(m_kind->window(), [this, why] {
            showMessage(
                m_ctl.get(),
                QStringLiteral("外部制御を始められませんでした。ほかのプログラムからの操作は"
                               "受け付けません。\n\n") +
                    why,
                QStringLiteral("ファルナ"), MsgButtons::Ok, MsgIcon::Exclamation);
        });
    }
}

void App::showControlWindow()
{
    if (!m_controlWindow)
        m_controlWindow = std::make_unique<ControlWindow>(*m_control);
    m_controlWindow->show();
    m_controlWindow->raise();
    m_controlWindow->activateWindow();
}

} // namespace faruna
