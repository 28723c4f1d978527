// The control interface's server as a module: the program file links none of the network
// libraries, the real program loads the module once the interface is on and serves from it,
// and a module that is missing or not ours leaves the interface off with the reason in
// Japanese while the program runs on.

#include "control/ControlModule.h"
#include "ControlRig.h"
#include "app/App.h"
#include "control/ControlServer.h"
#include "control/ControlService.h"
#include "control/ControlWindow.h"
#include "display/DisplayController.h"
#include "display/DisplayModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QTcpServer>
#include <sys/stat.h>

using namespace faruna;
using namespace faruna::test;

namespace {

const QString NotUsable = QStringLiteral(
    "外部制御の部品「libfaruna-control.so」を読み込めないため、外部制御は使えません。");

// For the length of a test, servers come from the module again, not from the linked code.
class FromTheModule
{
public:
    FromTheModule() { ControlModule::useLinked(nullptr); }
    ~FromTheModule() { ControlModule::useLinked(&makeControlServer); }
    FromTheModule(const FromTheModule &) = delete;
    FromTheModule &operator=(const FromTheModule &) = delete;
};

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(20'000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QByteArray mapsOf(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

} // namespace

TEST(ControlModule, TheProgramFileLinksNoNetworkLibrary)
{
    const QString libraries =
        run(QStringLiteral("ldd"), {QStringLiteral(FARUNA_BINARY_DIR "/faruna")});
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Widgets"))) << libraries.toStdString();
    for (const char *name : {"libQt6Network", "libQt6HttpServer", "libQt6WebSockets"})
        EXPECT_FALSE(libraries.contains(QLatin1String(name))) << name;
}

TEST(ControlModule, TheProgramLoadsItWhenTheInterfaceIsOnAndServesTheState)
{
    QTemporaryDir folder;
    // A model of its own beside a link to the built program: its settings live beside the
    // link, the module is found beside the program file.
    const QString program = folder.filePath(QStringLiteral("bus"));
    ASSERT_TRUE(QFile::link(QStringLiteral(FARUNA_BINARY_DIR "/faruna"), program));
    const quint16 port = freePort();
    writeFile(folder.filePath(QStringLiteral("bus.conf")),
              "[control]\nenabled=1\nport=" + QByteArray::number(port) + "\n");

    QProcess faruna;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    faruna.setProcessEnvironment(environment);
    faruna.start(program, {});
    ASSERT_TRUE(faruna.waitForStarted());

    // Asked again on every turn of a timer until the program answers (or has ended).
    Reply reply;
    QTimer retry;
    retry.setInterval(20);
    QObject::connect(&retry, &QTimer::timeout, [&] {
        if (reply.status == 0)
            reply = exchange(port, requestBytes("GET", "/api/v1/state", port), 1000);
    });
    retry.start();
    EXPECT_TRUE(waitFor([&] { return reply.status != 0 || faruna.state() == QProcess::NotRunning; },
                        60'000));
    retry.stop();
    EXPECT_EQ(reply.status, 200) << faruna.readAllStandardError().toStdString();
    EXPECT_EQ(reply.json().value(QStringLiteral("backlight")).toString(), QStringLiteral("off"))
        << reply.body.toStdString();

    const QByteArray maps = mapsOf(faruna.processId());
    EXPECT_TRUE(maps.contains("/libfaruna-control.so"));
    EXPECT_TRUE(maps.contains("libQt6HttpServer.so"));
    EXPECT_TRUE(maps.contains("libQt6Network.so"));
    faruna.kill();
    faruna.waitForFinished();
}

TEST(ControlModule, AModuleMissingOrNotOursIsRefusedWithItsReason)
{
    DisplayRig rig;
    QTemporaryDir folder;
    const QString dir = folder.path();
    const auto named = [&](const QString &sub) {
        QDir().mkpath(dir + u'/' + sub);
        return dir + u'/' + sub + QStringLiteral("/libfaruna-control.so");
    };
    const QString text = named(QStringLiteral("text"));
    writeFile(text, "not a library\n");
    const QString folderNamed = named(QStringLiteral("folder"));
    QDir().mkpath(folderNamed);
    const QString fifo = named(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A real library, but without the module's entry points.
    const QString otherLibrary =
        QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6");
    ASSERT_TRUE(QFileInfo(otherLibrary).isFile()) << otherLibrary.toStdString();

    struct Case
    {
        const char *what;
        QStringList paths;
        QString reason;
    };
    const Case cases[] = {
        {"nothing there", {named(QStringLiteral("none"))}, QStringLiteral("見つかりません")},
        {"a folder and a FIFO of the name", {folderNamed, fifo}, QStringLiteral("見つかりません")},
        {"a text file", {text}, text},
        {"another library",
         {otherLibrary},
         QStringLiteral("このプログラムと一緒に作られた部品ではありません：") + otherLibrary},
    };
    FromTheModule fromTheModule;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const std::unique_ptr<ControlEndpoint> server = ControlModule::makeFrom(
            c.paths,
            {rig.model, *rig.controller, [&]() -> FrameSource & { return *rig.panel; },
             QStringLiteral("bus"), [] { return 1.0; }},
            &error);
        EXPECT_EQ(server, nullptr);
        EXPECT_TRUE(error.startsWith(NotUsable)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
    // Places that do not hold it are named, so the user knows where it was looked for.
    QString error;
    ControlModule::makeFrom({folderNamed},
                            {rig.model, *rig.controller,
                             [&]() -> FrameSource & { return *rig.panel; }, QStringLiteral("bus"),
                             [] { return 1.0; }},
                            &error);
    EXPECT_TRUE(error.contains(folderNamed)) << error.toStdString();
}

TEST(ControlModule, WithoutTheModuleTheWindowSaysWhyAndTheProgramRunsOn)
{
    QTemporaryDir folder;
    MessageRecorder messages;
    InstantWait waits;
    FromTheModule fromTheModule;
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    // The test program's folder holds no module, nor does an installed library folder beside it.
    app.showControlWindow();
    ControlWindow *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *c = qobject_cast<ControlWindow *>(w); c && c->isVisible())
            window = c;
    }
    ASSERT_NE(window, nullptr);
    window->chkEnabled->click();
    EXPECT_FALSE(app.control().listening());
    EXPECT_TRUE(window->lblStatus->text().contains(NotUsable))
        << window->lblStatus->text().toStdString();

    CommandResult result = CommandResult::refused(QStringLiteral("no answer"));
    bool answered = false;
    app.displayController().setBacklight(1, [&](const CommandResult &r) {
        result = r;
        answered = true;
    });
    EXPECT_TRUE(waitFor([&] { return answered; }));
    EXPECT_EQ(result.status, CommandResult::Status::Done) << result.reason.toStdString();
    EXPECT_EQ(app.displayModel().state().backlight, 1);
}
