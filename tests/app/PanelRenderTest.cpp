// Pictures of the panel at a chosen time of the stop-name scroll and at a chosen scale: at the
// window's own time and scale exactly what the window shows, the same pixels whichever way the
// time was reached, at another scale the window's picture at that scale, and the window itself
// left as it was.

#include "app/Form1.h"
#include "app/PanelLayout.h"
#include "app/PanelPart.h"
#include "app/WindowShot.h"
#include "common/DisplayScale.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "controls/ScrollClock.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

const QString LongName = QStringLiteral("県立中央病院前バス停留所東口");

// Times on the scroll clock across two passes of LongName at speed 200 with a 300 ms pause:
// coming in, across the window, going out, the pause, the second pass.
const double Times[] = {0, 1, 37, 120, 215, 333, 480, 620, 700, 757, 900, 1111, 1300, 1500};

// A stop-request lamp as an added part might be: a red box with a dark frame, drawn from its
// own size, the same way in its window and in pictures at any scale.
class TestLamp : public QWidget, public PanelPart
{
public:
    void paintPart(QPainter &painter, const QRect &box, double scale) const override
    {
        painter.fillRect(box, QColor(0x30, 0x10, 0x10));
        const int frame = scaledEdge(2, scale);
        painter.fillRect(box.adjusted(frame, frame, -frame, -frame), QColor(0xE0, 0x20, 0x20));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const auto *panel = qobject_cast<const Form1 *>(parentWidget());
        paintPart(painter, rect(), panel ? panel->displayScale() : 1.0);
    }
};

class PanelRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.applyRoundRegion();
        panel.ChimeiCtl->setScrollClock(&clock);
        panel.ChimeiCtl->setSpeed(200); // two design pixels a millisecond
        panel.ChimeiCtl->setScrollStartWait(300);
        panel.ChimeiCtl->setTsugiwaMode(1);
        // Fares and ticket numbers as on a trip, one window dark.
        for (int i = 1; i <= FareSlots; ++i)
            panel.Degit[i]->setValue(i == 5 ? QVariant() : QVariant(150 + 10 * i));
        panel.lblSeiriNum[3]->setText(QStringLiteral("１２"));
        restart();
    }

    // The name given again at 0 on the scroll clock: its scroll begins there.
    void restart()
    {
        clock.set(0);
        panel.ChimeiCtl->SetChimei(LongName);
    }

    // The window moved to t on the scroll clock, as its own scroll moves it.
    void liveAt(double t)
    {
        clock.set(t);
        panel.ChimeiCtl->advanceScroll();
    }

    void setScale(double scale)
    {
        panel.setDisplayGeometry(scale, QPoint(),
                                 scaledSize(QSize(PanelWidth, PanelHeight), scale));
    }

    test::MessageRecorder messages;
    ManualScrollClock clock;
    Form1 panel{QStringLiteral("bus")};
};

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

} // namespace

TEST_F(PanelRenderTest, TheFrameAtTheWindowsTimeIsTheWindowsPicture)
{
    struct Case
    {
        double scale;
        bool fullScreen;
    };
    for (const Case c : {Case{1.0, false}, Case{2.0, false}, Case{1.5, false}, Case{3.5, true}}) {
        const QSize face = scaledSize(QSize(PanelWidth, PanelHeight), c.scale);
        if (c.fullScreen) {
            const QPoint origin((1920 - face.width()) / 2, (1080 - face.height()) / 2);
            panel.setDisplayGeometry(c.scale, origin, QSize(1920, 1080));
        } else {
            setScale(c.scale);
        }
        restart();
        for (const double t : Times) {
            liveAt(t);
            EXPECT_DOUBLE_EQ(panel.liveTimeMs(), t);
            const QImage frame = panel.renderAt(t, c.scale);
            ASSERT_EQ(frame.size(), face);
            ASSERT_EQ(frame.format(), QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(differingPixels(frame, panel.panelImage()), 0)
                << c.scale << (c.fullScreen ? " full screen" : "") << " at " << t;
            if (!c.fullScreen)
                EXPECT_EQ(frame, windowShot(panel)) << c.scale << " at " << t;
        }
    }
}

TEST_F(PanelRenderTest, OnItsDisplayTimerTheWindowsTimeIsTheFrameItShows)
{
    // The display timer moves the strip to frames on a 16 ms grid, which can be due a little
    // ahead of the clock; liveTimeMs names the frame shown, so its picture is the window's.
    panel.ChimeiCtl->setFrameMs(16);
    restart();
    int ahead = 0;
    for (int tick = 0; tick < 120; ++tick) {
        clock.advance(tick % 3 == 0 ? 11.0 : 19.0); // a timer that fires unevenly
        panel.ChimeiCtl->advanceFrame();
        const double live = panel.liveTimeMs();
        ahead += live != clock.nowMs();
        ASSERT_EQ(panel.renderAt(live, 1.0), windowShot(panel)) << tick << " at " << live;
    }
    EXPECT_GT(ahead, 0);
}

TEST_F(PanelRenderTest, TheCutCornersAreTransparentAndTheFaceOpaque)
{
    for (const double scale : {1.0, 3.0}) {
        const QImage frame = panel.renderAt(0, scale);
        const int w = frame.width() - 1;
        const int h = frame.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
            EXPECT_EQ(qAlpha(frame.pixel(corner)), 0) << scale;
        EXPECT_EQ(qAlpha(frame.pixel(w / 2, h / 2)), 255) << scale;
        EXPECT_EQ(qAlpha(frame.pixel(scaledEdge(3, scale), scaledEdge(3, scale))), 255) << scale;
    }
    EXPECT_TRUE(panel.renderAt(0, 0.5).isNull());
    EXPECT_TRUE(panel.renderAt(0, 17.0).isNull());
}

TEST_F(PanelRenderTest, SeekingBackGivesThePixelsOfGoingForward)
{
    // Forward: the window's own pictures as its scroll reaches each time.
    std::vector<QImage> forward;
    for (const double t : Times) {
        liveAt(t);
        forward.push_back(windowShot(panel));
    }
    // The strip shows something different at most of them, so the times are worth comparing.
    int distinct = 0;
    for (size_t i = 1; i < forward.size(); ++i)
        distinct += forward[i] != forward[i - 1];
    EXPECT_GE(distinct, 10);

    // With the window standing at the last time: every earlier one, latest first, then jumping
    // back and forth.
    for (int i = int(std::size(Times)) - 1; i >= 0; --i)
        EXPECT_EQ(panel.renderAt(Times[i], 1.0), forward[size_t(i)]) << Times[i];
    for (const int i : {3, 12, 0, 7, 6, 13, 1})
        EXPECT_EQ(panel.renderAt(Times[i], 1.0), forward[size_t(i)]) << Times[i];
}

TEST_F(PanelRenderTest, RenderingLeavesTheWindowAndItsScrollAsTheyWere)
{
    liveAt(480);
    const int x = panel.ChimeiCtl->stripX();
    const QImage shown = windowShot(panel);
    for (const double t : {0.0, 120.0, 1300.0, 1.0e7, 480.0}) {
        for (const double scale : {1.0, 2.0})
            panel.renderAt(t, scale);
    }
    EXPECT_EQ(panel.ChimeiCtl->stripX(), x);
    EXPECT_DOUBLE_EQ(panel.liveTimeMs(), 480.0);
    EXPECT_DOUBLE_EQ(panel.displayScale(), 1.0);
    EXPECT_EQ(panel.size(), QSize(PanelWidth, PanelHeight));
    EXPECT_EQ(windowShot(panel), shown);
    // The window goes on from where it stood: a picture ahead of it is what it shows there.
    const QImage ahead = panel.renderAt(757, 1.0);
    liveAt(757);
    EXPECT_EQ(windowShot(panel), ahead);
}

TEST_F(PanelRenderTest, AnotherScaleGivesTheWindowsPictureAtThatScale)
{
    // Drawn from the 100 % window at 150, 200 and 300 %, then the window itself shown that large;
    // and the other way: 100 % from an enlarged window.
    for (const double scale : {1.5, 2.0, 3.0}) {
        setScale(1.0);
        restart();
        std::vector<QImage> frames;
        for (const double t : {120.0, 700.0})
            frames.push_back(panel.renderAt(t, scale));
        setScale(scale);
        liveAt(120);
        EXPECT_EQ(differingPixels(frames[0], panel.panelImage()), 0) << scale;
        liveAt(700);
        EXPECT_EQ(differingPixels(frames[1], panel.panelImage()), 0) << scale;

        const QImage small = panel.renderAt(120, 1.0);
        setScale(1.0);
        restart();
        liveAt(120);
        EXPECT_EQ(differingPixels(small, windowShot(panel)), 0) << "100 % from " << scale;
    }
}

TEST_F(PanelRenderTest, AddedPartsAreInTheFrameAtEveryScale)
{
    auto *lamp = new TestLamp;
    const QRect design(420, 250, 70, 30);
    panel.addPart(lamp, design);
    // A plain part that cannot draw itself elsewhere: a flat colour.
    auto *plain = new QWidget;
    plain->setAutoFillBackground(true);
    QPalette palette = plain->palette();
    palette.setColor(QPalette::Window, QColor(0x20, 0xC0, 0x40));
    plain->setPalette(palette);
    panel.addPart(plain, QRect(8, 250, 24, 24));

    liveAt(215);
    const QImage small = panel.renderAt(215, 1.0);
    EXPECT_EQ(small, windowShot(panel));
    EXPECT_EQ(QColor(small.pixel(455, 265)), QColor(0xE0, 0x20, 0x20));
    EXPECT_EQ(QColor(small.pixel(420, 250)), QColor(0x30, 0x10, 0x10));
    EXPECT_EQ(QColor(small.pixel(20, 262)), QColor(0x20, 0xC0, 0x40));

    const QImage large = panel.renderAt(215, 2.0);
    setScale(2.0);
    liveAt(215);
    // The lamp draws itself at 200 % as its window does; everything else is the window's too.
    EXPECT_EQ(QColor(large.pixel(910, 530)), QColor(0xE0, 0x20, 0x20));
    EXPECT_EQ(QColor(large.pixel(843, 503)), QColor(0x30, 0x10, 0x10));
    EXPECT_EQ(QColor(large.pixel(40, 524)), QColor(0x20, 0xC0, 0x40));
    EXPECT_EQ(differingPixels(large, panel.panelImage()), 0);

    // A part hidden is not in the picture.
    lamp->hide();
    const QImage without = panel.renderAt(215, 2.0);
    EXPECT_NE(QColor(without.pixel(910, 530)), QColor(0xE0, 0x20, 0x20));
    EXPECT_EQ(without, panel.panelImage());
}
