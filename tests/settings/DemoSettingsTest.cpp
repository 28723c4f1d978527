// The demo settings tool: what a new user's first start of the demo program finds chosen.

#include "app/App.h"
#include "app/Form1.h"
#include "controls/ChimeiCtl_DX.h"
#include "operation/frmCtl.h"
#include "settings/SettingsFile.h"
#include "settings/frmOption.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace faruna {
namespace {

const QString Tool = QStringLiteral(FARUNA_BINARY_DIR "/tools/demosettings/faruna-demosettings");
const QString DemoFolder = QStringLiteral(FARUNA_BINARY_DIR "/demo");

int runTool(const QString &folder)
{
    QProcess tool;
    tool.start(Tool, {folder});
    if (!tool.waitForFinished(60000))
        return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// The file a path names must be one the build puts into the demo folder.
void expectDemoFile(const QString &folder, const QString &path)
{
    ASSERT_TRUE(path.startsWith(folder + u'/')) << path.toStdString();
    const QString name = path.mid(folder.size() + 1);
    EXPECT_TRUE(QFileInfo(DemoFolder + u'/' + name).isFile()) << name.toStdString();
}

TEST(DemoSettings, TheDemoStartsWithItsRouteSoundsPrefixAndPlugin)
{
    QTemporaryDir folder;
    ASSERT_EQ(runTool(folder.path()), 0);
    SettingsRecord record;
    ASSERT_FALSE(SettingsFile::read(folder.filePath(QStringLiteral("faruna.in4")), record));

    EXPECT_EQ(record.folderInfo.Text2[0], folder.path());
    EXPECT_EQ(record.folderInfo.Text2[1], folder.path());
    for (int i : {0, 1, 3, 4, 7}) {
        SCOPED_TRACE(i);
        expectDemoFile(folder.path(), record.soundInfo.txtSelectSound[i]);
    }
    EXPECT_EQ(record.soundInfo.Option2[0], -1); // stepping: always the chosen sound
    EXPECT_EQ(record.soundInfo.Option2[2], -1); // announcements: always the chime
    EXPECT_EQ(record.chimeiInfo.Combo6, 1);     // "次は" shown
    EXPECT_EQ(record.chimeiInfo.Combo3, 5);     // the names in the 16-dot Gothic
    EXPECT_EQ(record.chimeiInfo.Combo5, 4);     // and "次は" too
    EXPECT_EQ(record.seirikenInfo.chkUseSeiriPrev, 1);
    expectDemoFile(folder.path(), record.seirikenInfo.txtSeiriPlgDir);
    EXPECT_TRUE(record.seirikenInfo.txtSeiriPlgDir.endsWith(QStringLiteral("/classic.4SP")));
    EXPECT_EQ(record.ctrlDataInfo.previewOpen, 1);
}

TEST(DemoSettings, TheDemoProgramStartsWithThemWithoutABox)
{
    // A copy of the demo folder, so the user's own demo settings stay out of it.
    QTemporaryDir folder;
    for (const QString &name : QDir(DemoFolder).entryList(QDir::Files)) {
        if (!name.endsWith(QStringLiteral(".in4")) && name != QStringLiteral("faruna"))
            ASSERT_TRUE(QFile::copy(DemoFolder + u'/' + name, folder.filePath(name)));
    }
    ASSERT_EQ(runTool(folder.path()), 0);

    test::MessageRecorder messages;
    test::InstantWait waits;
    App app(QStringLiteral("faruna"), folder.path());
    app.start();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(app.options().Combo6->currentIndex(), 1);
    EXPECT_EQ(app.panel().ChimeiCtl->FontMode(), 5);
    EXPECT_EQ(app.panel().ChimeiCtl->TsugiwaFontMode(), 4);
    EXPECT_TRUE(app.controlPanel().Check4->isChecked());
    // The digit lists are in front, as the README's first trip expects.
    EXPECT_EQ(app.controlPanel().entryPanelIndex(), 1);
    frmCtl &ctl = app.controlPanel();
    EXPECT_EQ(ctl.childAt(5, 136), ctl.Frame1[0]); // clear of every control on either panel
    // The classic plug-in was loaded: its properties are listed.
    ASSERT_GT(app.options().List1->count(), 0);
    EXPECT_TRUE(app.options().List1->item(0)->text().startsWith(QStringLiteral("日付の印字 ")));
}

TEST(DemoSettings, AFileThatIsThereIsKept)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("faruna.in4"));
    test::writeFile(path, "the user's own");
    ASSERT_EQ(runTool(folder.path()), 0);
    EXPECT_EQ(test::readFile(path), "the user's own");
}

} // namespace
} // namespace faruna
