// Where a model keeps its settings file: beside the program (the build folder, a copy or a link
// in a folder of the user's), in the user's configuration folder for an installed program (the
// bin/ of a prefix holding share/faruna) or a program folder that cannot be written.

#include "app/App.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace faruna {
namespace {

// Points $XDG_CONFIG_HOME into a scratch folder while it lives.
class ScratchConfigHome
{
public:
    explicit ScratchConfigHome(const QString &path) : m_saved(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path));
    }
    ~ScratchConfigHome()
    {
        if (m_saved.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_saved);
    }

private:
    QByteArray m_saved;
};

class SettingsPlace : public ::testing::Test
{
protected:
    SettingsPlace() { test::writeFile(dir.filePath(QStringLiteral("plain")), "x"); }
    QString config() const { return dir.filePath(QStringLiteral("home/.config")); }
    // A program folder no one can write to, root included: its parent is a regular file.
    QString unwritable() const { return dir.filePath(QStringLiteral("plain/bin")); }

    QTemporaryDir dir;
    test::MessageRecorder messages{MsgResult::Yes};
    test::InstantWait waits;
};

TEST_F(SettingsPlace, BesideTheProgramUnlessItIsInstalledOrItsFolderCannotBeWritten)
{
    const QString cfg = dir.filePath(QStringLiteral("cfg"));
    struct Case
    {
        const char *name;
        QString programFolder;
        QString expected;
    };
    // Prefixes as an install leaves them, and look-alikes that are none.
    const QString prefix = dir.filePath(QStringLiteral("prefix"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/faruna")));
    ASSERT_TRUE(QFile::link(prefix + QStringLiteral("/bin"), dir.filePath(QStringLiteral("sbin"))));
    const QString bare = dir.filePath(QStringLiteral("bare"));
    ASSERT_TRUE(QDir().mkpath(bare + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(bare + QStringLiteral("/share/other")));
    const QString shareFile = dir.filePath(QStringLiteral("sharefile"));
    ASSERT_TRUE(QDir().mkpath(shareFile + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(shareFile + QStringLiteral("/share")));
    test::writeFile(shareFile + QStringLiteral("/share/faruna"), "x");
    const QString notBin = dir.filePath(QStringLiteral("notbin"));
    ASSERT_TRUE(QDir().mkpath(notBin + QStringLiteral("/tools")));
    ASSERT_TRUE(QDir().mkpath(notBin + QStringLiteral("/share/faruna")));
    const QString beside = QStringLiteral("/bus.in4");
    const QString inConfig = cfg + QStringLiteral("/bus.in4");
    const Case cases[] = {
        {"writable folder", dir.path(), dir.path() + beside},
        {"below a regular file", unwritable(), inConfig},
        {"a regular file", dir.filePath(QStringLiteral("plain")), inConfig},
        {"missing folder", dir.filePath(QStringLiteral("gone")), inConfig},
        {"installed: the bin of a prefix holding share/faruna, writable", prefix + "/bin",
         inConfig},
        {"installed, named through a link to the prefix's bin", dir.filePath("sbin"), inConfig},
        {"a bin without share/faruna beside it", bare + "/bin", bare + "/bin" + beside},
        {"share/faruna a file, not a folder", shareFile + "/bin", shareFile + "/bin" + beside},
        {"share/faruna beside a folder not named bin", notBin + "/tools",
         notBin + "/tools" + beside},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mdlIniIoEx::settingsPlace(c.programFolder, QStringLiteral("bus"), cfg),
                  c.expected)
            << c.name;

    ScratchConfigHome home(config());
    EXPECT_EQ(mdlIniIoEx::userConfigFolder(), config() + QStringLiteral("/faruna"));
}

TEST_F(SettingsPlace, AnInstalledProgramKeepsItsSettingsInTheUsersConfigurationFolder)
{
    ScratchConfigHome home(config());
    const QString expected = config() + QStringLiteral("/faruna/bus.in4");
    {
        App app(QStringLiteral("bus"), unwritable());
        EXPECT_EQ(app.settingsFile(), expected);
        app.start();
        EXPECT_EQ(mdlIniIoEx::settingsFolder(), config() + QStringLiteral("/faruna/"));
        // A first start there reads nothing: the folder is not even made yet.
        EXPECT_FALSE(QFileInfo::exists(config()));
        app.options().Text2[0]->setText(QStringLiteral("/srv/運賃"));
        app.controlPanel().setQuitAction([] {});
        ASSERT_TRUE(app.controlPanel().QueryUnload());
    }
    EXPECT_TRUE(QFileInfo(expected).isFile());
    EXPECT_EQ(messages.messages().size(), 1u); // the quit question only

    App again(QStringLiteral("bus"), unwritable());
    again.start();
    EXPECT_EQ(again.options().Text2[0]->text(), QStringLiteral("/srv/運賃"));
}

TEST_F(SettingsPlace, AnInstalledProgramInAPrefixItCanWriteKeepsItsSettingsInTheConfigFolder)
{
    // As `cmake --install build --prefix ~/.local` leaves it: bin/ can be written, and yet the
    // settings belong in the user's configuration folder, as the README says.
    ScratchConfigHome home(config());
    const QString prefix = dir.filePath(QStringLiteral("home/.local"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/faruna")));
    {
        App app(QStringLiteral("faruna"), prefix + QStringLiteral("/bin"));
        app.start();
        EXPECT_EQ(app.settingsFile(), config() + QStringLiteral("/faruna/faruna.in4"));
        app.options().Text2[0]->setText(QStringLiteral("/srv/運賃"));
        app.controlPanel().setQuitAction([] {});
        ASSERT_TRUE(app.controlPanel().QueryUnload());
    }
    EXPECT_TRUE(QFileInfo(config() + QStringLiteral("/faruna/faruna.in4")).isFile());
    EXPECT_EQ(
        QDir(prefix + QStringLiteral("/bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList());
    EXPECT_EQ(messages.messages().size(), 1u); // the quit question only
}

TEST_F(SettingsPlace, AProgramFolderThatCanBeWrittenKeepsItsSettingsBesideTheProgram)
{
    // A link or copy of the program in the user's own folder is a model of its own there, even
    // when the program it leads to is installed.
    ScratchConfigHome home(config());
    const QString own = dir.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkpath(own));
    const QString prefix = dir.filePath(QStringLiteral("usr"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/faruna")));
    test::writeFile(prefix + QStringLiteral("/bin/faruna"), "program");
    ASSERT_TRUE(QFile::link(prefix + QStringLiteral("/bin/faruna"), own + QStringLiteral("/bus")));
    {
        App app(QStringLiteral("bus"), own);
        app.start();
        EXPECT_EQ(mdlIniIoEx::settingsFolder(), own + u'/');
        app.options().Text2[1]->setText(QStringLiteral("/srv/放送"));
        app.controlPanel().setQuitAction([] {});
        ASSERT_TRUE(app.controlPanel().QueryUnload());
    }
    EXPECT_TRUE(QFileInfo(own + QStringLiteral("/bus.in4")).isFile());
    EXPECT_FALSE(QFileInfo::exists(config()));

    App again(QStringLiteral("bus"), own);
    again.start();
    EXPECT_EQ(again.options().Text2[1]->text(), QStringLiteral("/srv/放送"));
}

} // namespace
} // namespace faruna
