// Parts added to the panel after start-up: placed at their design rectangle times the scale at
// every scale of the menu and in full screen, and told of every change of scale.

#include "app/App.h"
#include "app/Form1.h"
#include "app/PanelLayout.h"
#include "app/PanelView.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

// A lamp-sized part in the panel's bottom-right corner, in design pixels.
constexpr QRect LampDesign(420, 250, 70, 30);

class PanelPartsTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    test::MessageRecorder messages;
    test::InstantWait waits;
};

} // namespace

TEST_F(PanelPartsTest, APartAddedAfterStartUpStandsAtItsDesignRectangleTimesTheScale)
{
    struct Case
    {
        double scale;
        QPoint origin;
        QSize window;
        QRect expected;
    };
    // Full screen on 1920 x 1080: 3.5 times, the 1757 x 1022 face centred at (81, 29).
    const Case cases[] = {
        {1.5, {}, {753, 438}, {630, 375, 105, 45}},
        {2.0, {}, {1004, 584}, {840, 500, 140, 60}},
        {3.0, {}, {1506, 876}, {1260, 750, 210, 90}},
        {3.5, {81, 29}, {1920, 1080}, {1551, 904, 245, 105}},
        {1.0, {}, {502, 292}, LampDesign},
    };
    Form1 panel(QStringLiteral("bus"));
    panel.show();
    auto *lamp = new QWidget;
    panel.addPart(lamp, LampDesign);
    EXPECT_EQ(lamp->parentWidget(), &panel);
    EXPECT_TRUE(lamp->isVisible()); // added to a panel on the screen, shown with it
    EXPECT_EQ(lamp->geometry(), LampDesign);
    EXPECT_EQ(panel.designRect(lamp), LampDesign);
    for (const Case &c : cases) {
        panel.setDisplayGeometry(c.scale, c.origin, c.window);
        EXPECT_EQ(lamp->geometry(), c.expected) << c.scale;
    }
}

TEST_F(PanelPartsTest, APartAddedToAnEnlargedPanelIsPlacedAtOnceAndFollowsBackTo100Percent)
{
    Form1 panel(QStringLiteral("bus"));
    panel.setDisplayGeometry(2.0, QPoint(), QSize(1004, 584));
    auto *lamp = new QWidget;
    panel.addPart(lamp, LampDesign);
    EXPECT_EQ(lamp->geometry(), QRect(840, 500, 140, 60));
    // Given again with another rectangle, the part moves there; it is still one part.
    panel.addPart(lamp, QRect(10, 10, 20, 20));
    EXPECT_EQ(lamp->geometry(), QRect(20, 20, 40, 40));
    panel.setDisplayGeometry(1.0, QPoint(), QSize(502, 292));
    EXPECT_EQ(lamp->geometry(), QRect(10, 10, 20, 20));
    // The built-in parts are where they always were.
    EXPECT_EQ(panel.Degit[1]->geometry(), fareDigitRect(1));
    EXPECT_EQ(panel.ChimeiCtl->geometry(), ChimeiRect);
}

TEST_F(PanelPartsTest, PartsFollowEveryScaleOfTheMenuAndFullScreenAsTheBuiltInPartsDo)
{
    // A part given the design rectangle of a ticket-number label must cover exactly what the
    // label covers, however the panel is shown; parts over a fare window and the strip start
    // where they start (those two size themselves by their cells and dots).
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    Form1 &panel = app.panel();
    auto *overLabel = new QWidget;
    auto *overDigit = new QWidget;
    auto *overStrip = new QWidget;
    panel.addPart(overLabel, seiriLabelRect(7));
    panel.addPart(overDigit, fareDigitRect(18));
    panel.addPart(overStrip, ChimeiRect);
    auto check = [&](const char *what) {
        EXPECT_EQ(overLabel->geometry(), panel.lblSeiriNum[7]->geometry()) << what;
        EXPECT_EQ(overDigit->pos(), panel.Degit[18]->pos()) << what;
        EXPECT_EQ(overStrip->pos(), panel.ChimeiCtl->pos()) << what;
    };
    for (const char *percent : {"150%", "200%", "300%", "100%"}) {
        test::findAction(*app.panelView().createMenu(), QString::fromLatin1(percent))->trigger();
        check(percent);
    }
    EXPECT_EQ(overLabel->geometry(), seiriLabelRect(7));
    test::findAction(*app.panelView().createMenu(), QStringLiteral("全画面表示"))->trigger();
    ASSERT_TRUE(panel.windowState() & Qt::WindowFullScreen);
    EXPECT_GT(panel.displayScale(), 1.0);
    EXPECT_NE(panel.panelRect().topLeft(), QPoint());
    check("full screen");
    test::findAction(*app.panelView().createMenu(), QStringLiteral("画面に合わせる"))->trigger();
    check("fit");
}

TEST_F(PanelPartsTest, ScaleChangedFiresOncePerChangeWithThePartsPlacedAlready)
{
    Form1 panel(QStringLiteral("bus"));
    auto *lamp = new QWidget;
    panel.addPart(lamp, LampDesign);
    std::vector<std::pair<double, QRect>> heard;
    QObject::connect(&panel, &Form1::scaleChanged, &panel,
                     [&](double scale) { heard.emplace_back(scale, lamp->geometry()); });

    panel.setDisplayGeometry(1.0, QPoint(), QSize(502, 292)); // what it is: no change
    panel.setDisplayGeometry(1.5, QPoint(), QSize(753, 438));
    panel.setDisplayGeometry(1.5, QPoint(), QSize(753, 438));       // again: no change
    panel.setDisplayGeometry(1.5, QPoint(20, 20), QSize(800, 600)); // moved only: no change
    panel.setDisplayGeometry(0.5, QPoint(), QSize(251, 146));       // refused: no change
    panel.setDisplayGeometry(2.0, QPoint(), QSize(1004, 584));
    panel.setDisplayGeometry(3.5, QPoint(81, 29), QSize(1920, 1080));
    panel.setDisplayGeometry(1.0, QPoint(), QSize(502, 292));

    const std::vector<std::pair<double, QRect>> expected = {
        {1.5, QRect(630, 375, 105, 45)},
        {2.0, QRect(840, 500, 140, 60)},
        {3.5, QRect(1551, 904, 245, 105)},
        {1.0, LampDesign},
    };
    EXPECT_EQ(heard, expected);
}

TEST_F(PanelPartsTest, APartHiddenOnPurposeStaysHiddenAndAGonePartIsForgotten)
{
    Form1 panel(QStringLiteral("bus"));
    panel.show();
    auto *hidden = new QWidget;
    hidden->hide();
    panel.addPart(hidden, LampDesign);
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(hidden->geometry(), LampDesign);

    QPointer<QWidget> gone = new QWidget;
    panel.addPart(gone, QRect(0, 0, 10, 10));
    delete gone;
    panel.setDisplayGeometry(2.0, QPoint(), QSize(1004, 584));
    EXPECT_EQ(hidden->geometry(), QRect(840, 500, 140, 60));
    EXPECT_TRUE(panel.designRect(gone).isNull());
    // Nothing that is not a part of the panel has a design rectangle.
    QWidget stranger;
    EXPECT_TRUE(panel.designRect(&stranger).isNull());
    EXPECT_EQ(panel.designRect(panel.ChimeiCtl), ChimeiRect);
    panel.addPart(nullptr, LampDesign); // nothing to add
    panel.addPart(&panel, LampDesign);  // not its own part
    EXPECT_TRUE(panel.designRect(&panel).isNull());
}
