// faruna-shot DIR [SETTINGS]: brings the simulator up offscreen, as a fresh model in a scratch
// folder, and writes a picture of each window into DIR. Shaped windows keep their cut-away
// corners transparent. Each picture is one entry of the table below: a name and how to get
// there. With SETTINGS (a settings file, e.g. the demo's build/demo/faruna.in4) the model
// starts from a copy of it, as that model would.

#include "LcdShots.h"
#include "app/App.h"
#include "app/Form1.h"
#include "app/PanelScreens.h"
#include "app/PanelView.h"
#include "app/WindowShot.h"
#include "common/DisplayScale.h"
#include "common/MessageBox.h"
#include "common/Wait.h"
#include "control/ControlModule.h"
#include "control/ControlServer.h"
#include "control/ControlService.h"
#include "control/ControlWindow.h"
#include "display/DisplayModel.h"
#include "editor/FarePage.h"
#include "editor/RouteEditor.h"
#include "editor/RouteListDialog.h"
#include "editor/RouteRoom.h"
#include "editor/StopPage.h"
#include "operation/TapeGroup.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"
#include "sound/ReadingsDialog.h"
#include "sound/VoiceDialog.h"
#include "sound/VoiceSettings.h"
#include "sound/mdlM_Tape.h"
#include "stop/MessageWindow.h"
#include "stop/StopAnnouncer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

using namespace faruna;

namespace {

struct Shot
{
    const char *file;
    // Brings the system to the state to show and returns the window to picture.
    std::function<QWidget &(App &)> prepare;
    // Or, for pictures that are not one window: makes the picture itself.
    std::function<QImage(App &)> picture = {};
};

// The panel on the trip at a scale of the menu, for panel-200.png.
QWidget &scaledTrip(App &app, int percent);

// The panel as it fills a 1920 x 1080 screen in full screen.
QImage fullScreenTrip(App &app);

// The panel with its pop-up menu open over it, the scale submenu unfolded.
QImage menuOverPanel(App &app);

// The options dialog with one page in front, as its page button brings it.
QWidget &optionPage(App &app, int page)
{
    frmOption &options = app.options();
    options.Option1[page]->click();
    return options;
}

// The demo route on display, as a new user first sees it: route 00012 from section 001 picked
// in the digit lists, "リセット", then "データ送り" on to the eighth stop.
void goOnTrip(App &app)
{
    static bool onTheRoad = false;
    if (!onTheRoad) {
        onTheRoad = true;
        frmCtl &ctl = app.controlPanel();
        app.options().Text2[0]->setText(QStringLiteral(FARUNA_DEMO_DIR));
        app.options().Text2[1]->setText(QStringLiteral(FARUNA_DEMO_DIR)); // 12tp.csv
        app.options().Combo6->setCurrentIndex(1);
        const int route[5] = {0, 0, 0, 1, 2};
        for (int i = 0; i < 5; ++i)
            ctl.List2[i]->setCurrentRow(route[i]);
        const int section[3] = {0, 0, 1};
        for (int i = 0; i < 3; ++i)
            ctl.List3[i]->setCurrentRow(section[i]);
        setWaitHook([](int) {}); // the three-second lamp test need not be waited for here
        ctl.Command1[0]->click();
        setWaitHook({});
        for (int stop = 1; stop < 8; ++stop)
            ctl.Command2[1]->click();
    }
}

// The panel on the trip with the backlight switched to a state, switched back to OFF afterwards.
QImage litTrip(App &app, int state)
{
    goOnTrip(app);
    frmCtl &ctl = app.controlPanel();
    ctl.Option4[state]->click();
    QCoreApplication::processEvents();
    const QImage image = windowShot(app.panel());
    ctl.Option4[0]->click();
    return image;
}

// The control panel on the demo trip with the preview open, the ticket drawn by a demo plug-in.
QWidget &ticketPreview(App &app, const char *plugin, int company)
{
    goOnTrip(app);
    frmOption &options = app.options();
    frmCtl &ctl = app.controlPanel();
    const QString path = QStringLiteral(FARUNA_DEMO_DIR "/") + QString::fromLatin1(plugin);
    options.chkUseSeiriPrev->setCheckState(Qt::Checked);
    if (options.SetPlgin(path) == 0)
        std::fprintf(stderr, "faruna-shot: %s is not a ticket plug-in\n", plugin);
    options.txtSeiriPlgDir->setText(path);
    ctl.Combo1->setCurrentIndex(company);
    ctl.Check4->setChecked(true);
    ctl.DispData(static_cast<std::int16_t>(ctl.fareData().DataPos + 1));
    return ctl;
}

// The voice adjustment as "調整" opens it on the demo trip.
QWidget &voiceDialog(App &app)
{
    goOnTrip(app);
    SpeechEngine *engine = app.controlPanel().tape().tape().engine();
    if (!engine) {
        std::fprintf(stderr, "faruna-shot: no speech engine: the voice dialog is not drawn\n");
        return app.controlPanel();
    }
    // The control panel owns the dialog, as it owns the one "調整" opens.
    return *new VoiceDialog(*engine, installedVoices(), &app.controlPanel());
}

// The readings dictionary with lines it could not use, listed under the table.
QWidget &readingsDialog(App &app)
{
    goOnTrip(app);
    SpeechEngine *engine = app.controlPanel().tape().tape().engine();
    if (!engine) {
        std::fprintf(stderr, "faruna-shot: no speech engine: the readings dialog is not drawn\n");
        return app.controlPanel();
    }
    QStringList problems;
    const Readings readings = Readings::parse("表記,読み\r\n# 駅名は路線図の表記どおり\r\n"
                                              "放出,はなてん\r\n京橋,\r\n天満,てんま\r\n"
                                              "\x83o\x83X,ばす\r\n",
                                              &problems);
    for (QString &line : problems)
        line.prepend(QStringLiteral("yomi.csv "));
    auto *dialog = new ReadingsDialog(*engine, readings, &app.controlPanel());
    dialog->setProblems(problems);
    return *dialog;
}

// The route list of the demo folder, as Ctrl+L opens it on the trip.
QWidget &routeList(App &app)
{
    goOnTrip(app);
    app.routes().showRouteList();
    return *app.routes().routeList();
}

// The route editor on the demo route with one of its pages in front.
QWidget &routeEditor(App &app, int page)
{
    goOnTrip(app);
    RouteRoom &routes = app.routes();
    if (!routes.openEditor())
        routes.editRoute(QStringLiteral("12"));
    RouteEditor &editor = *routes.openEditor();
    editor.resize(960, 600);
    editor.tabs->setCurrentIndex(page);
    if (page == 1) {
        // A range chosen for a fill, as a user would before 「範囲を同じ運賃に」.
        CellTable &grid = *editor.farePage->table();
        grid.setCurrentIndex(grid.model()->index(4, 2));
        grid.selectionModel()->select(
            QItemSelection(grid.model()->index(4, 2), grid.model()->index(7, 4)),
            QItemSelectionModel::ClearAndSelect);
    } else if (page == 0) {
        editor.stopPage->table()->setCurrentIndex(editor.stopPage->table()->model()->index(10, 1));
    }
    return editor;
}

// The panel on the trip with a passenger's stop request lit, put out again afterwards.
QImage stopRequested(App &app)
{
    goOnTrip(app);
    app.panelView().setScalePercent(100);
    {
        DisplayModel::Transaction update = app.displayModel().begin();
        update->stopRequested = true;
    }
    QCoreApplication::processEvents();
    const QImage image = windowShot(app.panel());
    DisplayModel::Transaction update = app.displayModel().begin();
    update->stopRequested = false;
    return image;
}

// The driver's message buttons as the panel menu's 「案内放送...」 opens them.
QWidget &messageWindow(App &app)
{
    app.announcer().showMessageWindow();
    return *app.announcer().messageWindow();
}

const std::vector<Shot> &shots()
{
    static const std::vector<Shot> table{
        {"panel.png", [](App &app) -> QWidget & { return app.panel(); }},
        {"console.png", [](App &app) -> QWidget & { return app.controlPanel(); }},
        {"option-0.png", [](App &app) -> QWidget & { return optionPage(app, 0); }},
        {"option-1.png", [](App &app) -> QWidget & { return optionPage(app, 1); }},
        {"option-2.png", [](App &app) -> QWidget & { return optionPage(app, 2); }},
        {"option-3.png", [](App &app) -> QWidget & { return optionPage(app, 3); }},
        {"option-4.png", [](App &app) -> QWidget & { return optionPage(app, 4); }},
        {"option-5.png", [](App &app) -> QWidget & { return optionPage(app, 5); }},
        {"trip-panel.png",
         [](App &app) -> QWidget & {
             goOnTrip(app);
             return app.panel();
         }},
        {"trip-panel-on1.png", {}, [](App &app) { return litTrip(app, 1); }},
        {"trip-panel-on2.png", {}, [](App &app) { return litTrip(app, 2); }},
        {"trip-console.png",
         [](App &app) -> QWidget & {
             goOnTrip(app);
             return app.controlPanel();
         }},
        {"voice-dialog.png", voiceDialog},
        {"readings-problems.png", readingsDialog},
        {"ticket-classic.png",
         [](App &app) -> QWidget & { return ticketPreview(app, "classic.4SP", 0); }},
        {"ticket-barcode.png",
         [](App &app) -> QWidget & { return ticketPreview(app, "barcode.4SP", 1); }},
        // The ticket page with the bar-code plug-in just loaded.
        {"ticket-options.png",
         [](App &app) -> QWidget & {
             ticketPreview(app, "barcode.4SP", 1);
             return optionPage(app, 5);
         }},
        {"panel-menu.png", {}, menuOverPanel},
        {"panel-fullscreen.png", {}, fullScreenTrip},
        {"panel-200.png", [](App &app) -> QWidget & { return scaledTrip(app, 200); }},
        {"route-list.png", routeList},
        {"editor.png", [](App &app) -> QWidget & { return routeEditor(app, 1); }},
        {"editor-stops.png", [](App &app) -> QWidget & { return routeEditor(app, 0); }},
        {"editor-tape.png", [](App &app) -> QWidget & { return routeEditor(app, 2); }},
        // The window "外部制御..." opens, as a model that has not switched it on sees it.
        {"control-window.png",
         [](App &app) -> QWidget & {
             return *new ControlWindow(app.control(), &app.controlPanel());
         }},
        // The same window when another program holds the model's port: switched on, serving
        // nothing, and why.
        {"control-window-stopped.png",
         [](App &app) -> QWidget & {
             static QTcpServer taken;
             taken.listen(QHostAddress::LocalHost, 0);
             app.control().setPort(taken.serverPort());
             app.control().setEnabled(true);
             return *new ControlWindow(app.control(), &app.controlPanel());
         }},
        {"panel-stop.png", {}, stopRequested},
        {"messages.png", messageWindow},
        // The LCD last: it takes the panel's place, and its routes replace the demo trip.
        {"lcd-18.png", {}, [](App &app) { return lcdShot(app, 18, 9, 500, lcd::Theme::White); }},
        {"lcd-40-page2.png",
         {},
         [](App &app) { return lcdShot(app, 40, 31, 6500, lcd::Theme::White); }},
        {"lcd-black.png",
         {},
         [](App &app) { return lcdShot(app, 18, 7, 8500, lcd::Theme::Black); }},
    };
    return table;
}

QWidget &scaledTrip(App &app, int percent)
{
    goOnTrip(app);
    app.panelView().setScalePercent(percent);
    return app.panel();
}

QImage fullScreenTrip(App &app)
{
    goOnTrip(app);
    Form1 &panel = app.panel();
    const QSize screen(1920, 1080);
    const double scale = PanelScreens::fitScale(QSize(PanelWidth, PanelHeight), screen);
    const QSize face = scaledSize(QSize(PanelWidth, PanelHeight), scale);
    panel.setDisplayGeometry(
        scale, QPoint((screen.width() - face.width()) / 2, (screen.height() - face.height()) / 2),
        screen);
    QCoreApplication::processEvents();
    const QImage image = windowShot(panel);
    app.panelView().setScalePercent(100);
    return image;
}

QImage menuOverPanel(App &app)
{
    goOnTrip(app);
    app.panelView().setScalePercent(100);
    QCoreApplication::processEvents();
    const QImage panel = windowShot(app.panel());
    auto menu = app.panelView().createMenu();
    QMenu *scales = menu->actions().constFirst()->menu();
    menu->setActiveAction(menu->actions().constFirst());
    for (QMenu *m : {menu.get(), scales}) {
        m->ensurePolished();
        m->adjustSize();
    }
    const QImage main = menu->grab().toImage();
    const QImage sub = scales->grab().toImage();
    // The menu opens where the right button was pressed, its scale list beside it.
    const QPoint at(150, 60);
    const QPoint subAt(at.x() + main.width() - 4, at.y());
    QImage picture(std::max(panel.width(), subAt.x() + sub.width() + 8),
                   std::max(panel.height(), at.y() + main.height() + 8),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawImage(0, 0, panel);
    painter.drawImage(at, main);
    painter.drawImage(subAt, sub);
    painter.end();
    return picture;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The control window's pictures show a server made from the code linked in here, not from
    // the module beside the program.
    ControlModule::useLinked(&makeControlServer);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: faruna-shot DIR [SETTINGS]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "faruna-shot: cannot make %s\n", argv[1]);
        return 1;
    }

    // Nobody is there to answer a box: each is taken as confirmed and reported.
    setMessageResponder([](const MessageRequest &request) {
        std::fprintf(stderr, "faruna-shot: message box \"%s\": %s\n",
                     request.title.toUtf8().constData(), request.text.toUtf8().constData());
        return request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel
                   ? MsgResult::No
                   : MsgResult::Ok;
    });

    // A scratch program folder: no settings file is read but the one given, none is left
    // behind.
    QTemporaryDir folder;
    if (argc == 3) {
        const QString settings = QString::fromLocal8Bit(argv[2]);
        if (!QFileInfo(settings).isFile() ||
            !QFile::copy(settings, QDir(folder.path()).filePath(QStringLiteral("faruna.in4")))) {
            std::fprintf(stderr, "faruna-shot: cannot read %s\n", argv[2]);
            return 1;
        }
    }
    App app(QStringLiteral("faruna"), folder.path());
    app.start();
    QCoreApplication::processEvents();

    int failures = 0;
    for (const Shot &shot : shots()) {
        QImage picture;
        if (shot.picture) {
            picture = shot.picture(app);
        } else {
            QWidget &window = shot.prepare(app);
            QCoreApplication::processEvents();
            picture = windowShot(window);
        }
        const QString path = out.filePath(QString::fromLatin1(shot.file));
        if (!picture.save(path)) {
            std::fprintf(stderr, "faruna-shot: cannot write %s\n", path.toLocal8Bit().constData());
            ++failures;
            continue;
        }
        std::printf("%s\n", path.toLocal8Bit().constData());
    }
    setMessageResponder({});
    return failures == 0 ? 0 : 1;
}
