// The demo settings tool: what a new user's first start of the demo program finds chosen.

#include "app/App.h"
#include "app/Form1.h"
#include "app/PanelLayout.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/ScrollClock.h"
#include "operation/frmCtl.h"
#include "settings/SettingsFile.h"
#include "settings/frmOption.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace faruna {
namespace {

const QString Tool = QStringLiteral(FARUNA_BINARY_DIR "/tools/demosettings/faruna-demosettings");
const QString DemoFolder = QStringLiteral(FARUNA_BINARY_DIR "/demo");

int runTool(const QStringList &arguments, const QString &workingFolder = QString(),
            QByteArray *out = nullptr)
{
    QProcess tool;
    if (!workingFolder.isEmpty())
        tool.setWorkingDirectory(workingFolder);
    tool.start(Tool, arguments);
    if (!tool.waitForFinished(60000))
        return -1;
    if (out)
        *out = tool.readAllStandardOutput();
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

int runTool(const QString &folder)
{
    return runTool(QStringList{folder});
}

// Everything under a folder, its subfolders included.
QStringList contentsOf(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(it.next());
    return names;
}

// A copy of the demo folder as the build made it, with demo settings of its own: the user's
// own settings in build/demo stay out of it.
void copyDemoFolder(const QTemporaryDir &folder)
{
    for (const QString &name : QDir(DemoFolder).entryList(QDir::Files)) {
        if (name.endsWith(QStringLiteral(".in4")) || name == QStringLiteral("faruna") ||
            name == QStringLiteral("faruna-ctl"))
            continue;
        // The install test plants strays in the demo folder for a moment: one gone since the
        // listing is no part of the demo.
        const QString from = DemoFolder + u'/' + name;
        if (!QFile::copy(from, folder.filePath(name)))
            ASSERT_FALSE(QFileInfo::exists(from)) << name.toStdString();
    }
    ASSERT_EQ(runTool(folder.path()), 0);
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
    QTemporaryDir folder;
    copyDemoFolder(folder);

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

// The demo looks as the display in a bus: a black strip with amber dots, the panel lit by its
// backlight in ON1 and ON2 with dark ticket numbers on the lit strips, and a long name that
// crosses the strip in a few seconds.
TEST(DemoSettings, TheDemoLooksAsABusShowsIt)
{
    QTemporaryDir folder;
    copyDemoFolder(folder);
    test::MessageRecorder messages;
    test::InstantWait waits;
    App app(QStringLiteral("faruna"), folder.path());
    app.start();
    EXPECT_TRUE(messages.messages().empty());
    Form1 &panel = app.panel();
    ChimeiCtl_DX &strip = *panel.ChimeiCtl;
    const QColor back = toQColor(strip.BackColor());
    const QColor dots = toQColor(strip.ForeColor());
    EXPECT_EQ(back, QColor(Qt::black));
    // Amber: full red, green well below it, no blue.
    EXPECT_EQ(dots.red(), 0xFF);
    EXPECT_TRUE(dots.green() >= 0x80 && dots.green() <= 0xC0) << dots.green();
    EXPECT_LT(dots.blue(), 0x20);
    EXPECT_EQ(strip.TsugiwaColor(), strip.ForeColor());

    // OFF shows the built-in face; ON1 and ON2 each their own lit picture, on which the
    // ticket numbers stand dark on light strips.
    frmCtl &ctl = app.controlPanel();
    const QImage off = panel.picture();
    const auto gray = [](QColor c) { return qGray(c.rgb()); };
    std::vector<QImage> lit;
    for (int state : {1, 2}) {
        SCOPED_TRACE(state);
        ctl.Option4[state]->click();
        const QImage picture = panel.picture();
        EXPECT_EQ(picture.size(), QSize(PanelWidth, PanelHeight));
        EXPECT_NE(picture, off);
        const QColor number = panel.lblSeiriNum[1]->palette().color(QPalette::WindowText);
        EXPECT_LT(gray(number), 80);
        for (int slot : {1, 6, 13, 18}) {
            const QRect label = seiriLabelRect(slot);
            const QColor plate = picture.pixelColor(label.left() + 2, label.center().y());
            EXPECT_GT(gray(plate) - gray(number), 120) << slot;
        }
        lit.push_back(picture);
    }
    EXPECT_NE(lit[0], lit[1]);
    ctl.Option4[0]->click();
    EXPECT_EQ(panel.picture(), off);

    // The longest name of the demo route after "次は" crosses the window in at most 8 s: from
    // the moment it is set until it has left on the left.
    ManualScrollClock clock;
    strip.setScrollClock(&clock);
    strip.SetChimei(QStringLiteral("本町一丁目"));
    strip.SetChimei(QStringLiteral("市立総合医療センター前")); // the prefix shows from the second
    ASSERT_TRUE(strip.isScrolling());
    EXPECT_EQ(strip.stripWidth(), 13 * 54);
    int ms = 0;
    bool backAtTheRight = false;
    int lastX = strip.stripX();
    for (; ms <= 60000 && !backAtTheRight; ++ms) {
        clock.advance(1.0);
        strip.advanceScroll();
        backAtTheRight = strip.stripX() > lastX;
        lastX = strip.stripX();
    }
    EXPECT_TRUE(backAtTheRight);
    EXPECT_LE(ms, 8000);
    // Not so fast that a passenger cannot read it: at least four seconds.
    EXPECT_GE(ms, 4000);
    strip.setScrollClock(nullptr);
}

TEST(DemoSettings, HelpOnlyTellsHowToUseTheTool)
{
    QTemporaryDir folder;
    for (const QStringList &arguments :
         {QStringList{"--help"}, QStringList{"-h"}, QStringList{folder.path(), "--help"}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QByteArray out;
        EXPECT_EQ(runTool(arguments, folder.path(), &out), 0);
        EXPECT_TRUE(out.startsWith("usage: faruna-demosettings")) << out.toStdString();
        EXPECT_EQ(contentsOf(folder.path()), QStringList());
    }
    // An unknown option or a folder that is not there is refused, and nothing is written.
    EXPECT_EQ(runTool({QStringLiteral("--force")}, folder.path()), 2);
    EXPECT_EQ(runTool({folder.filePath(QStringLiteral("none"))}, folder.path()), 1);
    EXPECT_EQ(contentsOf(folder.path()), QStringList());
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
