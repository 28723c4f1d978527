// faruna-ctl as a user runs it: it finds the model's port and token in the model's files,
// drives the running display, and says plainly when the interface is off, nobody listens, or
// the token is not the server's.

#include "ControlRig.h"
#include "control/ControlToken.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <sys/stat.h>

using namespace faruna;
using namespace faruna::test;

namespace {

struct CtlRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

class CtlFixture
{
public:
    explicit CtlFixture(ControlRig &rig, bool enabled = true)
    {
        writeFile(dir.filePath(QStringLiteral("bus.conf")),
                  QByteArray("[control]\nenabled=") + (enabled ? "1" : "0") +
                      "\nport=" + QByteArray::number(rig.port) + "\n");
        writeFile(dir.filePath(QStringLiteral("bus.token")), QByteArray(ControlRig::Token) + "\n");
        QFile::setPermissions(dir.filePath(QStringLiteral("bus.token")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Runs the tool while the event loop serves its requests.
    CtlRun run(const QStringList &args)
    {
        QProcess process;
        process.start(QStringLiteral(FARUNA_BINARY_DIR "/tools/faruna-ctl/faruna-ctl"),
                      QStringList{QStringLiteral("--model"), dir.filePath(QStringLiteral("bus"))} +
                          args);
        EXPECT_TRUE(waitFor([&] { return process.state() == QProcess::NotRunning; }, 20'000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir dir;
};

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

TEST(FarunaCtl, SaysWhenTheServerIsOffOrTheTokenWrong)
{
    ControlRig c;
    {
        CtlFixture off(c, false);
        const CtlRun r = off.run({QStringLiteral("state")});
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_TRUE(r.err.contains(QStringLiteral("外部制御は切れています")))
            << r.err.toStdString();
    }
    CtlFixture ctl(c);
    writeFile(ctl.dir.filePath(QStringLiteral("bus.token")), QByteArray(64, 'e') + "\n");
    CtlRun r = ctl.run({QStringLiteral("step"), QStringLiteral("forward")});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(r.err.contains(QStringLiteral("トークンが受け付けられません")))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QByteArray(64, 'e')));

    // A token file others may read is not used at all.
    QFile::setPermissions(ctl.dir.filePath(QStringLiteral("bus.token")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadOther);
    r = ctl.run({QStringLiteral("step"), QStringLiteral("forward")});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ほかのユーザーも読める"))) << r.err.toStdString();

    c.server.close();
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
    EXPECT_EQ(ControlToken::readOrCreate(path), token);

    const QByteArray renewed = ControlToken::renew(path);
    EXPECT_EQ(renewed.size(), 64);
    EXPECT_NE(renewed, token);
    EXPECT_EQ(ControlToken::read(path), renewed);

    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup);
    EXPECT_TRUE(ControlToken::read(path, &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("ほかのユーザーも読める")));
    // Not replaced behind the user's back: a renewal puts it right.
    EXPECT_TRUE(ControlToken::readOrCreate(path).isEmpty());
    ASSERT_FALSE(ControlToken::renew(path).isEmpty());
    EXPECT_EQ(modeOf(path), 0600u);

    const QString folderToken = ControlToken::pathFor(dir.path(), QStringLiteral("folder"));
    QDir().mkpath(folderToken);
    EXPECT_TRUE(ControlToken::read(folderToken, &error).isEmpty());
    EXPECT_TRUE(ControlToken::renew(folderToken, &error).isEmpty());
    writeFile(path, "not a token");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(ControlToken::read(path, &error).isEmpty());
}
