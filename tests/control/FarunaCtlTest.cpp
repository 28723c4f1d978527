// faruna-ctl as a user runs it: it finds the model's port and token in the model's files,
// drives the running display, and says plainly when the interface is off, nobody listens, or
// the token is not the server's.

#include "ControlRig.h"
#include "control/ControlToken.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <sys/stat.h>
#include <unistd.h>

using namespace faruna;
using namespace faruna::test;

namespace {

// Each test runs the built tool as a child process against a server living in the test process,
// then judges the exit code and the two output streams held in a CtlRun. CtlFixture writes the
// settings and token the tool reads; run() puts the model's path before the command and hands over
// to runAsIs(). The codes asserted are 0 for done, 1 for a command refused, 2 for an unknown
// command, folder or model, 3 for nobody to talk to, 4 for the token and 5 for a foreign server.
// The ControlToken tests call the token file functions directly, without the tool.
struct CtlRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The files live in the fixture's own temporary folder and vanish with it, so it must outlive each
// run. The rig's port is read once, in the constructor.
class CtlFixture
{
public:
    // The files of model `model` with the interface at the rig's port (or at port).
    explicit CtlFixture(ControlRig &rig, bool enabled = true,
                        const QString &model = QStringLiteral("bus"), quint16 port = 0)
        : model(model)
    {
        // Port 0 means the rig's own port, so a file that really says 0 cannot be made here.
        writeFile(dir.filePath(model + QStringLiteral(".conf")),
                  QByteArray("[control]\nenabled=") + (enabled ? "1" : "0") +
                      "\nport=" + QByteArray::number(port ? port : rig.port) + "\n");
        writeFile(dir.filePath(model + QStringLiteral(".token")),
                  QByteArray(ControlRig::Token) + "\n");
        // The umask may leave a new file readable by others, and the tool turns such a token down
        // with exit code 4.
        QFile::setPermissions(dir.filePath(model + QStringLiteral(".token")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    static QString program()
    {
        // FARUNA_BINARY_DIR has to be a string literal, because it is joined to the rest of the
        // path at compile time.
        return QStringLiteral(FARUNA_BINARY_DIR "/tools/faruna-ctl/faruna-ctl");
    }
    // Runs the tool for the model while the event loop serves its requests.
    CtlRun run(const QStringList &args)
    {
        // The model is given as a path without a suffix: <dir>/bus leads to bus.conf and
        // bus.token.
        return runAsIs(QStringList{QStringLiteral("--model"), dir.filePath(model)} + args);
    }
    static CtlRun runAsIs(const QStringList &args)
    {
        QProcess process;
        process.start(program(), args);
        // Blocking in waitForFinished() would stop the event loop that answers the tool, and both
        // sides would wait for each other. EXPECT is used because ASSERT cannot return from a
        // function with a result.
        EXPECT_TRUE(waitFor([&] { return process.state() == QProcess::NotRunning; }, 20'000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString model;
    QTemporaryDir dir;
};

// Gives 0 when the file cannot be examined, which no caller expects as a mode. The mask keeps the
// set-id and sticky bits too, so a stray one fails a comparison with 0600.
unsigned modeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0
               ? unsigned(status.st_mode & 07777)
               : 0u;
}

} // namespace

// The runs build on one another: each is a new process, but the rig's model keeps its state, so
// the record goes from 1 to 2 and must stay there once the display is erased.
TEST(FarunaCtl, DrivesTheRunningDisplay)
{
    ControlRig c;
    CtlFixture ctl(c);
    CtlRun r = ctl.run({QStringLiteral("state")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("系統未設定"))) << r.out.toStdString();

    r = ctl.run({QStringLiteral("route"), QStringLiteral("123"), QStringLiteral("1")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("系統 123 区間 1 ／ 1/4 みなと台")))
        << r.out.toStdString();
    // The model itself is asked as well, since the tool's text alone would not prove that the
    // display changed.
    EXPECT_EQ(c.rig.model.state().route, QStringLiteral("123"));

    r = ctl.run({QStringLiteral("step"), QStringLiteral("forward")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("2/4 次は本町"))) << r.out.toStdString();
    EXPECT_EQ(c.rig.model.state().record, 2);

    r = ctl.run({QStringLiteral("--json"), QStringLiteral("backlight"), QStringLiteral("on1")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8())
                  .object()["state"]
                  .toObject()["backlight"]
                  .toString(),
              QStringLiteral("on1"));

    // Erasing is the precondition for the next check: a step is refused while the display is
    // erased, and the record stays at 2.
    r = ctl.run({QStringLiteral("erase"), QStringLiteral("on")});
    EXPECT_EQ(r.exitCode, 0);
    r = ctl.run({QStringLiteral("step"), QStringLiteral("back")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("表示消去中"))) << r.err.toStdString();
    EXPECT_EQ(c.rig.model.state().record, 2);

    r = ctl.run({QStringLiteral("step"), QStringLiteral("up")});
    EXPECT_EQ(r.exitCode, 1);
    r = ctl.run({QStringLiteral("fly")});
    EXPECT_EQ(r.exitCode, 2);
}

// Codes 3 and 4 each cover two causes, so the message has to tell them apart. Closing the server
// comes last because the earlier runs need it listening.
TEST(FarunaCtl, SaysWhenTheServerIsOffOrTheTokenWrong)
{
    ControlRig c;
    {
        // Only the settings file says off; the rig's server still listens at that port. The answer
        // therefore comes from the file and not from a failed connection.
        CtlFixture off(c, false);
        const CtlRun r = off.run({QStringLiteral("state")});
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_TRUE(r.err.contains(QStringLiteral("外部制御は切れています")))
            << r.err.toStdString();
    }
    CtlFixture ctl(c);
    // As long as a real token, 64 characters, so it is refused for its value and not for its
    // length.
    writeFile(ctl.dir.filePath(QStringLiteral("bus.token")), QByteArray(64, 'e') + "\n");
    CtlRun r = ctl.run({QStringLiteral("step"), QStringLiteral("forward")});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(r.err.contains(QStringLiteral("トークンが受け付けられません")))
        << r.err.toStdString();
    // The message must not print the token that was tried.
    EXPECT_FALSE(r.err.contains(QByteArray(64, 'e')));

    // A token file others may read is not used at all.
    QFile::setPermissions(ctl.dir.filePath(QStringLiteral("bus.token")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadOther);
    r = ctl.run({QStringLiteral("step"), QStringLiteral("forward")});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ほかのユーザーも読める"))) << r.err.toStdString();

    c.server.close();
    // The token file is still readable by others, yet this ends with 3 and not 4: asking for the
    // state gets as far as connecting without a usable token.
    r = ctl.run({QStringLiteral("state")});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("接続できません"))) << r.err.toStdString();
}

TEST(ControlToken, WrittenForItsOwnerOnlyAndRefusedWhenOthersCanRead)
{
    QTemporaryDir dir;
    const QString path = ControlToken::pathFor(dir.path(), QStringLiteral("bus"));
    QString error;
    const QByteArray token = ControlToken::readOrCreate(path, &error);
    ASSERT_EQ(token.size(), 64) << error.toStdString();
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(ControlToken::read(path), token);
    // A second call returns the token already there; making a new one would lock out whoever holds
    // the first.
    EXPECT_EQ(ControlToken::readOrCreate(path), token);

    const QByteArray renewed = ControlToken::renew(path);
    EXPECT_EQ(renewed.size(), 64);
    EXPECT_NE(renewed, token);
    EXPECT_EQ(ControlToken::read(path), renewed);

    // Read permission for the group alone is enough for a refusal.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup);
    EXPECT_TRUE(ControlToken::read(path, &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("ほかのユーザーも読める")));
    // Not replaced behind the user's back: a renewal puts it right.
    EXPECT_TRUE(ControlToken::readOrCreate(path).isEmpty());
    ASSERT_FALSE(ControlToken::renew(path).isEmpty());
    EXPECT_EQ(modeOf(path), 0600u);

    const QString folderToken = ControlToken::pathFor(dir.path(), QStringLiteral("folder"));
    // A folder at the token's path can be neither read nor replaced, so both calls must come back
    // empty.
    QDir().mkpath(folderToken);
    EXPECT_TRUE(ControlToken::read(folderToken, &error).isEmpty());
    EXPECT_TRUE(ControlToken::renew(folderToken, &error).isEmpty());
    writeFile(path, "not a token");
    // With the permissions in order, the content is the only reason left to refuse the file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(ControlToken::read(path, &error).isEmpty());
}

TEST(FarunaCtl, TalksOnlyToItsOwnModel)
{
    // Another model was given the same port: the tool refuses before any command runs.
    ControlRig c;
    // The settings are named coach but lead to the rig's server, which answers as bus.
    CtlFixture other(c, true, QStringLiteral("coach"));
    // Compared again after the loop, to show that the route command never reached the model.
    const quint64 sequence = c.rig.model.state().sequence;
    for (const QStringList &args :
         {QStringList{QStringLiteral("state")},
          QStringList{QStringLiteral("route"), QStringLiteral("123"), QStringLiteral("1")},
          QStringList{QStringLiteral("watch")}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CtlRun r = other.run(args);
        EXPECT_EQ(r.exitCode, 5);
        EXPECT_TRUE(
            r.err.contains(QStringLiteral("型番 bus の外部制御で、型番 coach のではありません")))
            << r.err.toStdString();
        // Nothing of the other model's state may be printed, not even by the commands that only
        // read.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_EQ(c.rig.model.state().sequence, sequence);

    // Another program altogether at the model's port.
    QTcpServer stranger;
    // No port is named, so the system picks a free one, which the fixture below writes into its
    // settings.
    ASSERT_TRUE(stranger.listen(QHostAddress::LocalHost));
    QObject::connect(&stranger, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = stranger.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            // A proper 200 answer whose JSON body is 13 bytes, 12 characters and the newline:
            // success and valid JSON are not enough to pass for the interface.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\n{\"ok\": true}\n");
            socket->disconnectFromHost();
        });
    });
    CtlFixture elsewhere(c, true, QStringLiteral("bus"), stranger.serverPort());
    const CtlRun r = elsewhere.run({QStringLiteral("state")});
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ファルナの外部制御ではありません")))
        << r.err.toStdString();
}

TEST(FarunaCtl, SaysWhenTheModelOrItsFolderIsNotThere)
{
    ControlRig c;
    CtlFixture ctl(c);
    const QString gone = ctl.dir.filePath(QStringLiteral("gone"));
    const struct
    {
        const char *name;
        QStringList args;
        QString says;
    } cases[] = {
        {"no such folder",
         {QStringLiteral("--folder"), gone, QStringLiteral("--model"), QStringLiteral("bus"),
          QStringLiteral("state")},
         QStringLiteral("フォルダ %1 がありません").arg(gone)},
        {"no such folder in the path",
         {QStringLiteral("--model"), gone + QStringLiteral("/bus"), QStringLiteral("state")},
         QStringLiteral("フォルダ %1 がありません").arg(gone)},
        {"no such model",
         {QStringLiteral("--folder"), ctl.dir.path(), QStringLiteral("--model"),
          QStringLiteral("nosuchmodel"), QStringLiteral("state")},
         QStringLiteral("型番 nosuchmodel が見つかりません")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // Each case brings its own --model, so run(), which adds one, cannot be used.
        const CtlRun r = CtlFixture::runAsIs(k.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(k.says)) << r.err.toStdString();
        // A missing settings file must not be reported as an interface that is switched off.
        EXPECT_FALSE(r.err.contains(QStringLiteral("切れています"))) << r.err.toStdString();
    }
    // The model by folder and name, as by its path.
    const CtlRun r =
        CtlFixture::runAsIs({QStringLiteral("--folder"), ctl.dir.path(), QStringLiteral("--model"),
                             QStringLiteral("bus"), QStringLiteral("state")});
    // The same files are found once the names are right, so the failures above come from the names
    // alone.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST(FarunaCtl, WatchEndsCleanlyWhenTheProgramEnds)
{
    ControlRig c;
    CtlFixture ctl(c);
    QProcess process;
    // Started by hand because runAsIs() returns only when the tool has ended, and watch goes on
    // until the server closes its stream.
    process.start(CtlFixture::program(),
                  {QStringLiteral("--model"), ctl.dir.filePath(QStringLiteral("bus")),
                   QStringLiteral("watch")});
    QByteArray out;
    ASSERT_TRUE(waitFor(
        [&] {
            // Output arrives in pieces, so it is gathered. Both conditions matter: the first state
            // has been printed, and the server counts the watcher, so the change posted next
            // cannot come too early.
            out += process.readAllStandardOutput();
            return out.contains("系統未設定") && c.server.eventClients() == 1;
        },
        20'000))
        << out.toStdString();
    ASSERT_EQ(c.post("route", R"({"route": "123"})").status, 200);
    // The program ends: its interface closes the stream.
    c.server.close();
    ASSERT_TRUE(waitFor([&] { return process.state() == QProcess::NotRunning; }, 20'000));
    // Takes what was written between the last poll and the end, including the closing line checked
    // below.
    out += process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(out).contains(QStringLiteral("変化")));
    EXPECT_TRUE(QString::fromUtf8(out).endsWith(
        QStringLiteral("ファルナの外部制御が終わりました (ポート %1)。\n").arg(c.port)))
        << out.toStdString();

    // Nobody there: a failure, as before.
    const CtlRun r = ctl.run({QStringLiteral("watch")});
    // The same command ends with 0 when an open stream closes, but with 3 when no connection was
    // made.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("接続できません"))) << r.err.toStdString();
}

TEST(ControlToken, AFileOfAnotherUserIsRefusedAsSuch)
{
    QTemporaryDir dir;
    const QString path = ControlToken::pathFor(dir.path(), QStringLiteral("bus"));
    ASSERT_FALSE(ControlToken::renew(path).isEmpty());
    // Owner only, but not this user's.
    const uid_t other = geteuid() == 65534 ? 65533 : 65534;
    // Giving a file away normally needs root, so an ordinary user skips the test. The id is 65534,
    // or 65533 when the test itself runs as 65534, so it always differs from the caller's.
    if (::chown(QFile::encodeName(path).constData(), other, getegid()) != 0)
        GTEST_SKIP() << "only a user who may give files away can make the fixture";
    QString error;
    // The mode is still owner-only and root could read the content, so ownership is the one ground
    // for refusal.
    EXPECT_TRUE(ControlToken::read(path, &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("ほかのユーザーのもの"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("ほかのユーザーも読める"))) << error.toStdString();
}
