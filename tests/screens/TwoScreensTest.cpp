// The panel on a machine with two screens (virtual ones, described in screens.json beside this
// file): full screen on the second, and back there at the next start.

#include "app/App.h"
#include "app/DisplayKind.h"
#include "app/Form1.h"
#include "app/PanelScreens.h"
#include "app/PanelView.h"
#include "app/PanelViewFile.h"
#include "common/DisplayScale.h"
#include "controls/ChimeiCtl_DX.h"
#include "lcd/LcdWindow.h"
#include "operation/frmCtl.h"
#include "settings/ModelSettings.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

using test::findAction;

class TwoScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2) << "the test runs on the screens of screens.json";
        left = screens[0];
        right = screens[1];
        ASSERT_EQ(right->name(), QStringLiteral("Right"));
        ASSERT_EQ(right->geometry(), QRect(1920, 0, 1280, 1024));
    }

    QString viewFile() const { return folder.filePath(QStringLiteral("bus.view")); }
    // The view as the model's settings remember it, read back from their file.
    std::optional<PanelViewState> remembered() const
    {
        ModelSettings settings(ModelSettings::pathFor(folder.path(), QStringLiteral("bus")));
        settings.load();
        if (!settings.hasSection(PanelViewFile::sectionName()))
            return std::nullopt;
        return PanelViewFile::fromSection(settings.section(PanelViewFile::sectionName()));
    }

    QTemporaryDir folder;
    test::MessageRecorder messages;
    test::InstantWait waits;
    QScreen *left = nullptr;
    QScreen *right = nullptr;
};

} // namespace

TEST_F(TwoScreensTest, MenuListsBothScreensByNameAndSize)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    auto menu = app.panelView().createMenu();
    QAction *first = findAction(*menu, QStringLiteral("Left (1920 x 1080)"));
    QAction *second = findAction(*menu, QStringLiteral("Right (1280 x 1024)"));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isChecked()); // the panel starts in the top-left corner of the first
    EXPECT_FALSE(second->isChecked());
}

TEST_F(TwoScreensTest, FullScreenOnTheSecondScreenAndBackThereAtTheNextStart)
{
    const double fit = PanelScreens::fitScale({502, 292}, {1280, 1024}); // 2.549
    const QSize face = scaledSize({502, 292}, fit);
    {
        App app(QStringLiteral("bus"), folder.path());
        app.start();
        auto menu = app.panelView().createMenu();
        findAction(*menu, QStringLiteral("Right (1280 x 1024)"))->trigger();
        // Windowed, the panel moves onto the chosen screen.
        EXPECT_TRUE(right->geometry().contains(app.panel().geometry()));
        menu = app.panelView().createMenu();
        findAction(*menu, QStringLiteral("全画面表示"))->trigger();

        Form1 &panel = app.panel();
        EXPECT_TRUE(panel.windowState() & Qt::WindowFullScreen);
        EXPECT_EQ(panel.geometry(), right->geometry());
        EXPECT_EQ(panel.screen(), right);
        EXPECT_DOUBLE_EQ(panel.displayScale(), fit);
        EXPECT_EQ(panel.panelRect(),
                  QRect(QPoint((1280 - face.width()) / 2, (1024 - face.height()) / 2), face));
        EXPECT_EQ(panel.ChimeiCtl->size(), scaledSize({432, 56}, fit));
        const PanelViewState saved = *remembered();
        EXPECT_TRUE(saved.fullScreen);
        EXPECT_EQ(saved.monitor, QStringLiteral("Right"));
    }
    App next(QStringLiteral("bus"), folder.path());
    next.start();
    EXPECT_TRUE(next.panel().windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(next.panel().geometry(), right->geometry());
    EXPECT_EQ(next.panelView().monitor(), right);
    // Esc: a window again, on the first screen where the settings put it.
    next.panelView().setFullScreen(false);
    EXPECT_EQ(next.panel().geometry(), QRect(0, 0, 502, 292));
}

TEST_F(TwoScreensTest, FullScreenMovesToAnotherChosenScreen)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    app.panelView().setFullScreen(true);
    EXPECT_EQ(app.panel().geometry(), left->geometry());
    EXPECT_DOUBLE_EQ(app.panel().displayScale(), PanelScreens::fitScale({502, 292}, {1920, 1080}));
    app.panelView().setMonitor(right);
    EXPECT_EQ(app.panel().geometry(), right->geometry());
    EXPECT_DOUBLE_EQ(app.panel().displayScale(), PanelScreens::fitScale({502, 292}, {1280, 1024}));
}

TEST_F(TwoScreensTest, ARememberedMonitorThatIsGoneFallsBackToThePrimaryScreen)
{
    // As the file reads after the second screen has been unplugged: it names a screen this
    // machine does not have.
    test::writeFile(viewFile(), "scale=100\nfullscreen=1\nmonitor=Unplugged\n");
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    QScreen *primary = QGuiApplication::primaryScreen();
    EXPECT_EQ(app.panel().geometry(), primary->geometry());
    EXPECT_EQ(app.panelView().monitor(), primary);
}

TEST_F(TwoScreensTest, TheLcdTakesThePanelsPlaceWithoutCoveringTheConsole)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    const QRect console = app.controlPanel().frameGeometry();
    ASSERT_TRUE(left->availableGeometry().contains(console));
    const struct
    {
        const char *name;
        QPoint panelAt;
        QPoint lcdAt;
    } cases[] = {
        // Where the panel stands, the wider unit covers nothing: it stands there too.
        {"clear of the console", {0, 0}, {0, 0}},
        // Over the console's top rows: kept on the screen, then up, just clear of its frame (the
        // nearer way out than to the left).
        {"over the console",
         {console.left() - 600, console.top() - 100},
         {1920 - 1280, console.top() - 376}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        app.displayKind().setKind(DisplayKindChoice::Led);
        app.panel().move(k.panelAt);
        app.displayKind().setKind(DisplayKindChoice::Lcd);
        LcdWindow &lcd = app.displayKind().lcd();
        EXPECT_EQ(lcd.pos(), k.lcdAt);
        EXPECT_FALSE(lcd.frameGeometry().intersects(console));
        EXPECT_EQ(app.controlPanel().frameGeometry(), console);
        // Named after the model, as the panel is.
        EXPECT_EQ(lcd.windowTitle(), QStringLiteral("ファルナ - 型番:bus"));
        EXPECT_EQ(lcd.windowTitle(), app.panel().windowTitle());
    }
}
