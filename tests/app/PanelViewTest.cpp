// The panel's pop-up menu, full screen, pictures of the panel and the remembered view.

#include "app/PanelView.h"
#include "app/App.h"
#include "app/Form1.h"
#include "app/PanelScreens.h"
#include "app/PanelViewFile.h"
#include "common/DisplayScale.h"
#include "controls/M_Degit.h"
#include "settings/ModelSettings.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

using test::actionTexts;
using test::findAction;

// Each test gets a fresh folder of its own. The members are built before the test body and
// destroyed after it, so an App or Form1 made in the body is gone before its folder is removed.
class PanelViewTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    test::MessageRecorder messages;
    test::InstantWait waits;
    QString viewFile() const { return folder.filePath(QStringLiteral("bus.view")); }
    // The view as the model's settings remember it, read back from their file.
    std::optional<PanelViewState> remembered() const
    {
        // A separate ModelSettings loads the file again, so this tells what has reached the disk
        // and not what a running App still holds in memory.
        ModelSettings settings(ModelSettings::pathFor(folder.path(), QStringLiteral("bus")));
        settings.load();
        // No section gives nullopt, which keeps "nothing was remembered" apart from a remembered
        // view that happens to equal the defaults.
        if (!settings.hasSection(PanelViewFile::sectionName()))
            return std::nullopt;
        return PanelViewFile::fromSection(settings.section(PanelViewFile::sectionName()));
    }
};

} // namespace

TEST(PanelViewFile, ParsesEachKeyAndKeepsTheDefaultOfWhatDoesNotParse)
{
    struct Case
    {
        const char *text;
        PanelViewState expected;
    };
    // The expected values are percent, fit, full screen and monitor. An empty state is 100 percent
    // in a window with no monitor named, and "scale=fit" sets the flag but leaves the percent at
    // 100. Line ends of both kinds, blanks around key and value and a last line without an end are
    // accepted.
    const Case cases[] = {
        {"", {}},
        {"scale=200\nfullscreen=1\nmonitor=HDMI-1\n", {200, false, true, QStringLiteral("HDMI-1")}},
        {"scale=fit\r\nfullscreen=0\r\n", {100, true, false, {}}},
        {" scale = 300 ", {300, false, false, {}}},
        {"scale=250\nfullscreen=yes\n", {}},                // not offered, not a flag
        {"scale=-1\nscale=150\n", {150, false, false, {}}}, // the last good line wins
        {"monitor=ＤＰ-２\n", {100, false, false, QStringLiteral("ＤＰ-２")}},
        {"monitor=a\tb\n", {}}, // no control characters in a name
        {"garbage\n=5\nscale\n", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PanelViewFile::parse(c.text), c.expected) << c.text;
}

TEST(PanelViewFile, WritesWhatItReadsBack)
{
    QTemporaryDir folder;
    const QString path = PanelViewFile::pathFor(folder.path(), QStringLiteral("bus"));
    EXPECT_EQ(path, folder.filePath(QStringLiteral("bus.view")));
    // Both states go to the same path, so the second write must replace the first file completely.
    // The last name has a blank and non-ASCII letters inside, which must survive the trimming and
    // the encoding.
    for (const PanelViewState &state :
         {PanelViewState{}, PanelViewState{300, false, true, QStringLiteral("Right")},
          PanelViewState{100, true, false, QStringLiteral("モニター 2")}}) {
        // An assertion that stops the test, because after a failed write the read below would look
        // at the file of the state before.
        ASSERT_TRUE(PanelViewFile::write(path, state));
        EXPECT_EQ(PanelViewFile::read(path), state);
    }
}

TEST(PanelViewFile, AMonitorNameUpToTheLimitIsKeptAndCannotAddKeys)
{
    // The limit counts QString units, not bytes: this letter takes three bytes in UTF-8, yet a
    // name of MaxMonitorName of them is still accepted.
    const QString longest(PanelViewFile::MaxMonitorName, u'モ');
    EXPECT_EQ(PanelViewFile::parse("monitor=" + longest.toUtf8() + "\n").monitor, longest);
    // One letter too many drops the whole name when reading; it is not cut to the limit here.
    EXPECT_EQ(PanelViewFile::parse("monitor=" + longest.toUtf8() + "x\n").monitor, QString());

    // A name the window system reports with line breaks in it stays one line of the file.
    const PanelViewState state{100, false, false,
                               QStringLiteral("HDMI-1\nscale=300\r\nfullscreen=1")};
    const QByteArray text = PanelViewFile::format(state);
    // One line each for scale, fullscreen and monitor. A line break surviving in the name would
    // raise the count, and its "scale=300" would then be read as a key.
    EXPECT_EQ(text.count('\n'), 3);
    const PanelViewState back = PanelViewFile::parse(text);
    EXPECT_EQ(back.percent, 100);
    EXPECT_FALSE(back.fit);
    EXPECT_FALSE(back.fullScreen);
    // The breaks are removed without a blank in their place, and the carriage return goes with
    // them.
    EXPECT_EQ(back.monitor, QStringLiteral("HDMI-1scale=300fullscreen=1"));
    // Written, a name past the limit is cut to it, and so still read back.
    const PanelViewState tooLong{150, false, false, longest + QStringLiteral("ABC")};
    // Reading refuses a long name while writing shortens it. Without the cut, a name three letters
    // over the limit would be written and then lost at the next read.
    EXPECT_EQ(PanelViewFile::parse(PanelViewFile::format(tooLong)).monitor, longest);
}

TEST(PanelViewFile, RefusesWhatIsNotASmallRegularFile)
{
    QTemporaryDir folder;
    EXPECT_FALSE(PanelViewFile::read(folder.filePath(QStringLiteral("none.view"))));
    EXPECT_FALSE(PanelViewFile::read(folder.path())); // a folder
    const QString big = folder.filePath(QStringLiteral("big.view"));
    // The first line alone would parse as 200 percent, so the refusal must come from the size,
    // here 10 + 5000 bytes.
    test::writeFile(big, "scale=200\n" + QByteArray(5000, '#'));
    EXPECT_FALSE(PanelViewFile::read(big));
    const QString binary = folder.filePath(QStringLiteral("binary.view"));
    // The length is given because the text holds a zero byte, where a plain C string would end: 10
    // bytes of the scale line and two control bytes make 12.
    test::writeFile(binary, QByteArray("scale=200\n\0\x01", 12));
    EXPECT_FALSE(PanelViewFile::read(binary));
    // A folder that cannot hold the file: false, nothing else.
    EXPECT_FALSE(PanelViewFile::write(folder.filePath(QStringLiteral("no/such/x.view")), {}));
}

TEST(PanelScreens, APositionOffEveryScreenIsBroughtBackOntoTheNearest)
{
    // The second screen touches the first at x = 1920 and is 16 lines less high, so the lowest
    // position allowed depends on which screen is chosen.
    const QList<QRect> areas{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    struct Case
    {
        QRect window;
        QPoint expected;
    };
    // The sliver case shows 20 x 10 pixels on the first screen, too little to reach. It goes to x
    // = 1920, the second screen's left edge, and y = 1024 - 292 = 732. The last but one ends at
    // 1920 + 1280 - 1004 = 2196 and 1024 - 584 = 440. Far left, just x changes, since y = 200
    // already fits.
    const Case cases[] = {
        {{100, 100, 502, 292}, {100, 100}},     // on the first screen
        {{2500, 500, 502, 292}, {2500, 500}},   // on the second
        {{1800, 900, 502, 292}, {1800, 900}},   // across both, still reachable
        {{1900, 1030, 502, 292}, {1920, 732}},  // a sliver only: into the nearer second
        {{-3000, 200, 502, 292}, {0, 200}},     // far left: the first screen's left edge
        {{5000, 5000, 1004, 584}, {2196, 440}}, // far below right: the second's corner
        {{-10, -10, 502, 292}, {-10, -10}},     // partly off, enough on
    };
    for (const Case &c : cases)
        EXPECT_EQ(PanelScreens::reachablePosition(c.window, areas, 0), c.expected)
            << c.window.x() << "," << c.window.y();
    // A window larger than the screen: its top-left corner on the screen's.
    EXPECT_EQ(PanelScreens::keepInside(QRect(300, 300, 3000, 2000), areas[0]), QPoint(0, 0));
}

TEST(PanelScreens, FitScaleIsTheLargestThatFits)
{
    // The height decides: 1080 / 292 = 3.6986, while 1920 / 502 = 3.82. The result is cut to
    // thousandths and not rounded, since 3.699 would ask for 1080.1 lines.
    EXPECT_DOUBLE_EQ(PanelScreens::fitScale({502, 292}, {1920, 1080}), 3.698);
    const QSize fitted = scaledSize({502, 292}, PanelScreens::fitScale({502, 292}, {1920, 1080}));
    EXPECT_LE(fitted.width(), 1920);
    EXPECT_LE(fitted.height(), 1080);
    EXPECT_DOUBLE_EQ(PanelScreens::fitScale({502, 292}, {3840, 2160}), 7.397);
    // Never smaller than the panel itself.
    EXPECT_DOUBLE_EQ(PanelScreens::fitScale({502, 292}, {400, 300}), 1.0);
}

TEST_F(PanelViewTest, MenuOnTheFaceOffersScalesScreensAndPictures)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    PanelView &view = app.panelView();
    QStringList shown;
    QStringList scales;
    QStringList monitors;
    // The presenter receives the finished menu in place of a pop-up that would wait for the user.
    // The texts are copied inside the call, because that is where the test gets hold of the menu.
    view.setMenuPresenter([&](QMenu &menu, const QPoint &) {
        shown = actionTexts(menu);
        scales = actionTexts(*findAction(menu, QStringLiteral("表示倍率"))->menu());
        monitors = actionTexts(*findAction(menu, QStringLiteral("表示するモニター"))->menu());
    });
    // The right button on the picture, and on a fare window: the same menu.
    for (QWidget *target :
         {static_cast<QWidget *>(&app.panel()), static_cast<QWidget *>(app.panel().Degit[4])}) {
        // Emptied so that the second widget cannot pass with the list the first one left behind.
        shown.clear();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 150),
                                target->mapToGlobal(QPoint(5, 150)));
        // sendEvent delivers at once, so the presenter has run and the list is filled when it
        // returns.
        QApplication::sendEvent(target, &event);
        EXPECT_EQ(
            shown,
            (QStringList{QStringLiteral("表示倍率"), QStringLiteral("全画面表示"),
                         QStringLiteral("表示するモニター"), QStringLiteral("パネルの画像をコピー"),
                         QStringLiteral("パネルの画像を保存..."), QStringLiteral("表示器の種類"),
                         QStringLiteral("系統一覧..."), QStringLiteral("外部制御..."),
                         QStringLiteral("降車ボタン"), QStringLiteral("案内放送..."),
                         QStringLiteral("放送の設定..."), QStringLiteral("録画を開始")}));
    }
    EXPECT_EQ(scales,
              (QStringList{QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%"),
                           QStringLiteral("300%"), QStringLiteral("画面に合わせる")}));
    QScreen *screen = QGuiApplication::primaryScreen();
    // A screen without a name (as here) is numbered.
    EXPECT_EQ(monitors, QStringList{QStringLiteral("%1 (%2 x %3)")
                                        .arg(screen->name().isEmpty() ? QStringLiteral("モニター 1")
                                                                      : screen->name())
                                        .arg(screen->geometry().width())
                                        .arg(screen->geometry().height())});
}

TEST_F(PanelViewTest, ChoosingAScaleEnlargesThePanelAndRemembersIt)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    Form1 &panel = app.panel();
    auto menu = app.panelView().createMenu();
    EXPECT_TRUE(findAction(*menu, QStringLiteral("100%"))->isChecked());
    findAction(*menu, QStringLiteral("150%"))->trigger();
    // 502 x 1.5 = 753 and 292 x 1.5 = 438.
    EXPECT_EQ(panel.size(), QSize(753, 438));
    EXPECT_DOUBLE_EQ(panel.displayScale(), 1.5);
    EXPECT_EQ(remembered()->percent, 150);

    // Built again after the change, to see the check mark move from 100% to 150%.
    menu = app.panelView().createMenu();
    EXPECT_TRUE(findAction(*menu, QStringLiteral("150%"))->isChecked());
    findAction(*menu, QStringLiteral("画面に合わせる"))->trigger();
    // In a window the fit is taken from the available area, which leaves out task bars; full
    // screen uses the screen's whole geometry.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const double fit = PanelScreens::fitScale({502, 292}, area.size());
    EXPECT_DOUBLE_EQ(panel.displayScale(), fit);
    EXPECT_TRUE(area.contains(panel.geometry()));
    EXPECT_TRUE(remembered()->fit);

    // The next start shows the remembered scale.
    app.panelView().setScalePercent(200);
    // The first App is still running, so the second can find 200% just because the choice was
    // stored when it was made and not at closing.
    App next(QStringLiteral("bus"), folder.path());
    next.start();
    EXPECT_EQ(next.panel().size(), QSize(1004, 584));
    EXPECT_EQ(next.panel().Degit[1]->geometry(), QRect(194, 258, 114, 58));
}

TEST_F(PanelViewTest, FullScreenAndEscBack)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    Form1 &panel = app.panel();
    // A place away from the corner, so that the later checks can tell the window's own position
    // from the screen's.
    panel.move(40, 30);
    findAction(*app.panelView().createMenu(), QStringLiteral("全画面表示"))->trigger();
    QScreen *screen = QGuiApplication::primaryScreen();
    EXPECT_TRUE(panel.windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(panel.geometry(), screen->geometry());
    const double fit = PanelScreens::fitScale({502, 292}, screen->geometry().size());
    EXPECT_DOUBLE_EQ(panel.displayScale(), fit);
    EXPECT_EQ(panel.panelRect().center(), panel.rect().center());
    // The settings keep the window's own place, not the screen's corner.
    EXPECT_EQ(panel.GetFormInfo().left, 40 * 15);
    // The form info counts 15 units to a pixel: 40 gives 600 and 30 gives 450, although the widget
    // itself now sits at the screen's corner.
    EXPECT_EQ(panel.GetFormInfo().top, 30 * 15);
    EXPECT_TRUE(remembered()->fullScreen);
    EXPECT_TRUE(
        findAction(*app.panelView().createMenu(), QStringLiteral("全画面表示"))->isChecked());

    // A left press does not drag a panel that fills the screen.
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(&panel, QPoint(200, 200));
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(200, 200));
    // A drag would have moved the panel by 197 pixels each way.
    EXPECT_EQ(panel.pos(), screen->geometry().topLeft());

    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_FALSE(panel.windowState() & Qt::WindowFullScreen);
    // Leaving full screen must bring back place, size and scale together; the fitted scale must
    // not stay on the small window.
    EXPECT_EQ(panel.geometry(), QRect(40, 30, 502, 292));
    EXPECT_DOUBLE_EQ(panel.displayScale(), 1.0);
    EXPECT_FALSE(remembered()->fullScreen);
    // Esc in a window does nothing to it.
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(panel.geometry(), QRect(40, 30, 502, 292));
}

TEST_F(PanelViewTest, ARememberedMonitorThatIsGoneFallsBackToThePrimaryScreen)
{
    // Written before App is made, in a folder that has no model settings yet, so the view has to
    // come from this file.
    test::writeFile(viewFile(), "scale=300\nfullscreen=1\nmonitor=NoSuchMonitor\n");
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    QScreen *primary = QGuiApplication::primaryScreen();
    EXPECT_EQ(app.panel().geometry(), primary->geometry());
    EXPECT_EQ(app.panelView().monitor(), primary);
    // Windowed again: the remembered 300 %.
    app.panelView().setFullScreen(false);
    // The fitted scale used in full screen has not replaced the chosen percentage.
    EXPECT_DOUBLE_EQ(app.panel().displayScale(), 3.0);
}

TEST_F(PanelViewTest, APositionOffEveryScreenIsBroughtBackAtStart)
{
    Form1 panel(QStringLiteral("bus"));
    // Moved before restore() runs, which is the step that corrects the position.
    panel.move(-4000, 9000);
    PanelView view(panel, viewFile());
    view.restore();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::bottom() is the last line inside the area, so one is added to get the edge the panel
    // stands on.
    EXPECT_EQ(panel.pos(), QPoint(area.left(), area.bottom() + 1 - panel.height()));
}

TEST_F(PanelViewTest, CopyPutsThePanelPictureOnTheClipboard)
{
    Form1 panel(QStringLiteral("bus"));
    PanelView view(panel, viewFile());
    view.setScalePercent(200);
    view.copyPicture();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(1004, 584));
    EXPECT_EQ(qAlpha(copied.pixel(0, 0)), 0);
    // Both are brought to one format first, because QImage counts images of different formats as
    // unequal.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_ARGB32),
              panel.panelImage().convertToFormat(QImage::Format_ARGB32));
}

TEST_F(PanelViewTest, SavedPictureIsAPngAtTheCurrentScaleWithTransparentCorners)
{
    Form1 panel(QStringLiteral("bus"));
    PanelView view(panel, viewFile());
    view.setScalePercent(300);
    QString suggested;
    // The chooser answers in place of the file dialog and also records the name it was offered.
    view.setSaveFileChooser([&](const QString &offered) {
        suggested = offered;
        return folder.filePath(QStringLiteral("shot")); // no suffix: .png is added
    });
    findAction(*view.createMenu(), QStringLiteral("パネルの画像を保存..."))->trigger();
    EXPECT_EQ(suggested, folder.filePath(QStringLiteral("bus.png")));
    const QString saved = folder.filePath(QStringLiteral("shot.png"));
    QImageReader reader(saved);
    EXPECT_EQ(reader.format(), "png");
    const QImage image = reader.read();
    ASSERT_EQ(image.size(), QSize(1506, 876));
    // The far corners are one less than the size: 1506 x 876 ends at 1505 and 875.
    for (const QPoint corner : {QPoint(0, 0), QPoint(1505, 0), QPoint(0, 875), QPoint(1505, 875)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
    // The middle must be opaque, or a wholly transparent picture would pass the corner checks.
    EXPECT_EQ(qAlpha(image.pixel(753, 438)), 255);
    EXPECT_TRUE(messages.messages().empty());

    // Cancelled: nothing written, nothing said.
    view.setSaveFileChooser([](const QString &) { return QString(); });
    // An empty name from the chooser means cancelled.
    view.savePictureAs();
    EXPECT_TRUE(messages.messages().empty());
    // A place that cannot be written is told, and nothing claims success.
    EXPECT_FALSE(view.savePicture(folder.filePath(QStringLiteral("no/such/folder/x.png"))));
    // The list was empty until here, so the one message belongs to the failed save.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(
        QStringLiteral("パネルの画像を保存できませんでした。")));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("ファルナ"));
}
