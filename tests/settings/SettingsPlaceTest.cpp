// Where a model keeps its settings file: beside the program when that folder can be written,
// in the user's configuration folder when it cannot (an installed program).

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

TEST_F(SettingsPlace, TheProgramFolderWhenItCanBeWrittenElseTheConfigurationFolder)
{
    const QString cfg = dir.filePath(QStringLiteral("cfg"));
    struct Case
    {
        const char *name;
        QString programFolder;
        QString expected;
    };
    const Case cases[] = {
        {"writable folder", dir.path(), dir.filePath(QStringLiteral("bus.in4"))},
        {"below a regular file", unwritable(), cfg + QStringLiteral("/bus.in4")},
        {"a regular file", dir.filePath(QStringLiteral("plain")), cfg + QStringLiteral("/bus.in4")},
        {"missing folder", dir.filePath(QStringLiteral("gone")), cfg + QStringLiteral("/bus.in4")},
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

TEST_F(SettingsPlace, AProgramFolderThatCanBeWrittenKeepsItsSettingsBesideTheProgram)
{
    // A link or copy of the program in the user's own folder is a model of its own there.
    ScratchConfigHome home(config());
    const QString own = dir.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkpath(own));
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
