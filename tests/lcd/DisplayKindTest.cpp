// The kind of display chosen per model: the LCD takes the panel's place and role, with the same
// menu, scale and pictures; the choice and the LCD's look are kept in the model's settings.

#include "app/DisplayKind.h"
#include "app/App.h"
#include "app/Form1.h"
#include "app/PanelScreens.h"
#include "app/PanelView.h"
#include "editor/RouteListDialog.h"
#include "editor/RouteRoom.h"
#include "lcd/LcdWindow.h"
#include "operation/TapeGroup.h"
#include "operation/frmCtl.h"
#include "settings/ModelSettings.h"
#include "sound/TapeFixture.h"
#include "stop/StopSettings.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace faruna;
using test::actionTexts;
using test::findAction;

namespace {

// Runs a whole App on a settings file in a temporary folder and drives it as a user would, through
// menu entries, key presses and window moves. A menu choice goes through the App to the window on
// show and to the file, so the checks look at the windows, the view and the file read back from
// disk. The file is the state an App and its test share, and where a test needs a given start, it
// is written before the App is built. The last test needs neither App nor folder: it parses
// settings text and reads the kind and look straight from it.
class DisplayKindTest : public ::testing::Test
{
protected:
    // The base name has to match the "bus" handed to App together with this folder; otherwise the
    // App would work on another file than the one written and read here.
    QString conf() const { return folder.filePath(QStringLiteral("bus.conf")); }
    // Loads the file afresh on each call, so a check sees what has reached the disk and not what
    // the App holds in memory. The result is a snapshot: call it again after a further change.
    ModelSettings saved() const
    {
        ModelSettings settings(conf());
        settings.load();
        return settings;
    }

    // gtest builds a new fixture for each test, so every test gets its own folder and a kind saved
    // by one cannot decide how the next one starts.
    QTemporaryDir folder;
    // As members, this and the next helper exist before the test body builds its App and are
    // destroyed only after that App is gone.
    test::MessageRecorder messages;
    test::InstantWait waits;
};

} // namespace

TEST_F(DisplayKindTest, AnLedModelOffersTheKindAndSwitchesToTheLcdInItsPlace)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    Form1 &panel = app.panel();
    EXPECT_TRUE(panel.isVisible());
    // No settings file was written, so this is also the default kind.
    EXPECT_EQ(app.displayKind().kind(), DisplayKindChoice::Led);
    EXPECT_FALSE(app.displayKind().hasLcd()); // an LED model makes no LCD window

    auto menu = app.panelView().createMenu();
    EXPECT_TRUE(actionTexts(*menu).contains(QStringLiteral("表示器の種類")));
    QMenu *kinds = findAction(*menu, QStringLiteral("表示器の種類"))->menu();
    EXPECT_EQ(actionTexts(*kinds), (QStringList{QStringLiteral("LED"), QStringLiteral("液晶")}));
    EXPECT_TRUE(findAction(*kinds, QStringLiteral("LED"))->isChecked());
    // findAction gives null for a text that is not in the menu; the LCD's own entries are left out
    // while the LED panel is shown.
    EXPECT_EQ(findAction(*menu, QStringLiteral("液晶の配色")), nullptr);

    // Moved before the switch, because the LCD's expected place below is worked out from this
    // point.
    panel.move(40, 30);
    findAction(*kinds, QStringLiteral("液晶"))->trigger();
    // Taken only after the switch, since there was no LCD before it. The reference is used to the
    // end of the test, also once the LCD is hidden again.
    LcdWindow &lcd = app.displayKind().lcd();
    EXPECT_TRUE(lcd.isVisible());
    EXPECT_FALSE(panel.isVisible());
    // Where the panel stood, as far as the wider unit fits on the screen.
    EXPECT_EQ(lcd.pos(),
              PanelScreens::keepInside(QRect(QPoint(40, 30), lcd.size()),
                                       QGuiApplication::primaryScreen()->availableGeometry()));
    EXPECT_EQ(&app.panelView().window(), &lcd);
    EXPECT_EQ(saved().value(QStringLiteral("display"), QStringLiteral("kind")),
              QStringLiteral("lcd"));

    // The view's menu is the LCD's now: the scale enlarges it, the pictures are of it.
    app.panelView().setScalePercent(200);
    // Twice the unit's 1280 x 376.
    EXPECT_EQ(lcd.size(), QSize(2560, 752));
    // The hidden panel is left alone; it gets the chosen scale only when it comes back, as checked
    // at the end.
    EXPECT_EQ(panel.displayScale(), 1.0);
    // The entries depend on the kind shown when the menu is made, so a new one is needed. The
    // pointer kinds still belongs to the earlier menu, which is why the way back looks its submenu
    // up again.
    menu = app.panelView().createMenu();
    EXPECT_TRUE(findAction(*menu, QStringLiteral("液晶の配色")));
    QStringList shown;
    // Stands in for the popup, so no menu waits for a user; the texts are copied during the call.
    app.panelView().setMenuPresenter([&](QMenu &m, const QPoint &) { shown = actionTexts(m); });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), lcd.mapToGlobal(QPoint(5, 5)));
    // sendEvent delivers before it returns, so shown is already filled for the checks.
    QApplication::sendEvent(&lcd, &event);
    EXPECT_TRUE(shown.contains(QStringLiteral("表示倍率")));
    EXPECT_TRUE(shown.contains(QStringLiteral("言語の切替")));

    // Full screen fills the monitor with the unit, centred, and the pictures are the LCD's.
    app.panelView().setFullScreen(true);
    // The whole monitor, unlike the available area that bounded the switch above.
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(lcd.size(), area.size());
    EXPECT_DOUBLE_EQ(lcd.displayScale(), PanelScreens::fitScale(lcd::DesignSize, area.size()));
    // Compares addresses as FrameSource pointers; with several base classes that part of a window
    // need not start where the window does.
    EXPECT_EQ(&app.displayKind().frameSource(), static_cast<FrameSource *>(&lcd));
    EXPECT_EQ(app.displayKind().frameSource().designSize(), lcd::DesignSize);
    // Choosing a scale also ends full screen.
    app.panelView().setScalePercent(200);
    EXPECT_EQ(lcd.size(), QSize(2560, 752));

    // Dragged, it keeps the panel's place for the settings file.
    lcd.move(100, 80);
    EXPECT_EQ(panel.pos(), QPoint(100, 80));

    // And back: the panel takes the place at the scale chosen.
    findAction(*findAction(*menu, QStringLiteral("表示器の種類"))->menu(), QStringLiteral("LED"))
        ->trigger();
    EXPECT_EQ(&app.displayKind().frameSource(), static_cast<FrameSource *>(&panel));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(lcd.isVisible());
    // The 200 percent chosen while the LCD was shown.
    EXPECT_EQ(panel.displayScale(), 2.0);
    EXPECT_EQ(saved().value(QStringLiteral("display"), QStringLiteral("kind")),
              QStringLiteral("led"));
}

TEST_F(DisplayKindTest, AnLcdModelStartsWithItsLcdAndLook)
{
    // Must be on disk before the App starts. The times are in seconds here and in milliseconds in
    // the options, so page=8 becomes 8000.
    test::writeFile(conf(), "[display]\nkind=lcd\ntheme=black\npage=8\nlanguage=3\n");
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    ASSERT_TRUE(app.displayKind().hasLcd());
    LcdWindow &lcd = app.displayKind().lcd();
    EXPECT_TRUE(lcd.isVisible());
    EXPECT_FALSE(app.panel().isVisible());
    EXPECT_EQ(lcd.options(), (lcd::Options{lcd::Theme::Black, 8000, 3000}));

    auto menu = app.panelView().createMenu();
    EXPECT_TRUE(
        findAction(*findAction(*menu, QStringLiteral("液晶の配色"))->menu(), QStringLiteral("黒"))
            ->isChecked());
    findAction(*findAction(*menu, QStringLiteral("液晶の配色"))->menu(), QStringLiteral("白"))
        ->trigger();
    findAction(*findAction(*menu, QStringLiteral("ページの切替"))->menu(), QStringLiteral("5 秒"))
        ->trigger();
    // The second choice keeps the first one's theme, and the language time from the file stays as
    // it was.
    EXPECT_EQ(lcd.options(), (lcd::Options{lcd::Theme::White, 5000, 3000}));
    const ModelSettings file = saved();
    EXPECT_EQ(file.value(QStringLiteral("display"), QStringLiteral("theme")),
              QStringLiteral("white"));
    EXPECT_EQ(file.value(QStringLiteral("display"), QStringLiteral("page")), QStringLiteral("5"));
    // The new theme has reached the content on display, not just the options.
    EXPECT_EQ(lcd.content().theme, lcd::Theme::White);
}

TEST_F(DisplayKindTest, TheProgramsKeysWorkOnWhicheverDisplayIsShown)
{
    test::CallLog spoken;
    // Set before the App is built, so that its speech goes to the recording engine. The log is
    // declared before the App and so outlives it.
    TapeGroup::setEngineFactory([&]() -> std::unique_ptr<SpeechEngine> {
        return std::make_unique<test::RecordingEngine>(spoken);
    });
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    // Hides the fixture's recorder of the same name for the rest of this test.
    const MessageSettings messages;
    // Keeps only the spoken texts, cutting off the six characters of "speak:".
    const auto speech = [&] {
        std::vector<QString> said;
        for (const QString &call : spoken) {
            if (call.startsWith(QStringLiteral("speak:")))
                said.push_back(call.mid(6));
        }
        return said;
    };
    // Each kind in turn, the LCD twice: switching back and forth binds nothing twice.
    for (const DisplayKindChoice kind :
         {DisplayKindChoice::Lcd, DisplayKindChoice::Led, DisplayKindChoice::Lcd}) {
        app.displayKind().setKind(kind);
        // The list is built after setKind, so window() is the display just switched to.
        for (QWidget *window : {static_cast<QWidget *>(&app.displayKind().window()),
                                static_cast<QWidget *>(&app.controlPanel())}) {
            SCOPED_TRACE(window->metaObject()->className());
            ASSERT_TRUE(window->isVisible());
            QApplication::setActiveWindow(window);
            spoken.clear();
            QTest::keyClick(window, Qt::Key_S);
            // The request may arrive only after the key press returns. Ten rounds at most, so a
            // dead key fails the check instead of hanging the test.
            for (int i = 0; i < 10 && !app.displayModel().state().stopRequested; ++i)
                QCoreApplication::processEvents();
            EXPECT_TRUE(app.displayModel().state().stopRequested);
            QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
            QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
            const std::vector<QString> said = speech();
            ASSERT_FALSE(said.empty());
            // Ctrl+1 speaks the first text and Ctrl+0 the tenth. Only the last two are compared,
            // since the stop request may speak as well; the min keeps the range valid when there
            // is just one.
            EXPECT_EQ(
                std::vector<QString>(said.end() - std::min<size_t>(said.size(), 2), said.end()),
                (std::vector<QString>{messages.texts[0], messages.texts[9]}));
            {
                // The lamp is put out for the next window's press.
                DisplayModel::Transaction update = app.displayModel().begin();
                // Left set, it would let the next window pass without its key doing anything.
                update->stopRequested = false;
            }
            // Null until the list is first opened. A list still open would hide a key that fails
            // to open it.
            if (app.routes().routeList())
                app.routes().routeList()->hide();
            QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
            ASSERT_TRUE(app.routes().routeList());
            EXPECT_TRUE(app.routes().routeList()->isVisible());
            app.routes().routeList()->hide();
        }
    }
    app.displayKind().setKind(DisplayKindChoice::Led);
    // The factory is static and refers to this test's local log, so it must not stay behind.
    TapeGroup::setEngineFactory({});
}

TEST(DisplayKindSettings, ValuesOutOfRangeFallBackToTheDefaults)
{
    // An empty options entry expects all defaults. The kind is case-sensitive, so "LCD" gives LED.
    // In the third case theme, page and language are each refused while the kind still counts; in
    // the fourth 60 and 1 are accepted and become 60000 and 1000 ms.
    const struct
    {
        const char *text;
        DisplayKindChoice kind;
        lcd::Options options;
    } cases[] = {
        {"", DisplayKindChoice::Led, {}},
        {"[display]\nkind=LCD\n", DisplayKindChoice::Led, {}},
        {"[display]\nkind=lcd\ntheme=red\npage=0\nlanguage=61\n", DisplayKindChoice::Lcd, {}},
        {"[display]\npage=60\nlanguage=1\n",
         DisplayKindChoice::Led,
         {lcd::Theme::White, 60000, 1000}},
        {"[display]\npage=abc\nlanguage=-3\n", DisplayKindChoice::Led, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ModelSettings settings;
        settings.parse(c.text);
        EXPECT_EQ(DisplayKind::readKind(settings), c.kind);
        EXPECT_EQ(DisplayKind::readOptions(settings), c.options);
    }
}
