// What a moving stop-name strip leaves in the panel's window: each move shifts the pixels
// already there and draws only the columns that come into view, so after every frame the
// window must hold exactly what a full repaint of the strip draws, at every scale and speed,
// through whole passes, the pause between them and a new name given in the middle of a pass.

#include "app/Form1.h"
#include "common/DisplayScale.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/ScrollClock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <ostream>

using namespace faruna;

namespace {

const QString FirstName = QStringLiteral("県立中央病院前バス停留所東口北側ロータリ");
const QString SecondName = QStringLiteral("市民会館・文化センター入口");

struct RepaintCase
{
    double scale;
    bool fullScreen; // the panel centred on a 1920 x 1080 window, as in full screen
    int speed;
    int frames;       // frames of 16 ms; the second name comes halfway
    bool wholePasses; // the strip gets through its passes: it must be seen leaving too
};

std::ostream &operator<<(std::ostream &out, const RepaintCase &c)
{
    return out << c.scale * 100 << "% " << (c.fullScreen ? "full screen " : "") << "speed "
               << c.speed;
}

class PanelStripRepaint : public ::testing::TestWithParam<RepaintCase>
{
protected:
    test::MessageRecorder messages;
};

// Runs the events until the strip stands still: its own display timer may move it once more
// while they run, and what it moved must have been painted before the window is looked at.
void settle(const ChimeiCtlBase &strip)
{
    int before = 0;
    do {
        before = strip.displayStripX();
        QCoreApplication::processEvents();
    } while (strip.displayStripX() != before);
}

TEST_P(PanelStripRepaint, TheWindowHoldsAFullRepaintAfterEveryFrame)
{
    const RepaintCase &c = GetParam();
    Form1 panel(QStringLiteral("bus"));
    const QSize face = scaledSize(QSize(PanelWidth, PanelHeight), c.scale);
    const QSize window = c.fullScreen ? QSize(1920, 1080) : face;
    panel.setDisplayGeometry(
        c.scale, QPoint((window.width() - face.width()) / 2, (window.height() - face.height()) / 2),
        window);
    ChimeiCtl_DX &strip = *panel.ChimeiCtl;
    ManualScrollClock clock;
    strip.setScrollClock(&clock);
    strip.setFrameMs(16);
    strip.setSpeed(std::int16_t(c.speed));
    strip.setScrollStartWait(100);
    strip.setTsugiwaMode(1);
    panel.show();
    settle(strip);
    QScreen *screen = panel.screen();
    ASSERT_TRUE(screen);

    strip.SetChimei(FirstName);
    bool entering = false;
    bool leaving = false;
    int moves = 0;
    for (int frame = 0; frame < c.frames; ++frame) {
        if (frame == c.frames / 2)
            strip.SetChimei(SecondName);
        const int before = strip.displayStripX();
        clock.advance(16.0);
        strip.advanceFrame();
        settle(strip);
        moves += strip.displayStripX() != before ? 1 : 0;

        const QRect place = strip.geometry();
        const QImage shown =
            screen->grabWindow(panel.winId(), place.x(), place.y(), place.width(), place.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        const QImage whole = strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());
        ASSERT_EQ(shown, whole) << "frame " << frame << ", strip at " << strip.stripX();

        const int x = strip.stripX();
        entering = entering || (x > 0 && x < ChimeiCtlBase::FrameWidth);
        const int end = x + strip.stripWidth();
        leaving = leaving || (end > 0 && end < ChimeiCtlBase::FrameWidth);
    }
    // The strip really moved on a good share of the frames, and went where the case is about.
    EXPECT_GE(moves * 4, c.frames);
    EXPECT_TRUE(entering);
    if (c.wholePasses)
        EXPECT_TRUE(leaving);
}

// Speed 5 moves the strip 0.4 design pixels a frame (one or two screen pixels at full
// screen), 200 some 32 and 2000 some 320, more than the window is wide.
INSTANTIATE_TEST_SUITE_P(ScalesAndSpeeds, PanelStripRepaint,
                         ::testing::Values(RepaintCase{1.0, false, 5, 160, false},
                                           RepaintCase{1.0, false, 200, 120, true},
                                           RepaintCase{1.5, false, 5, 160, false},
                                           RepaintCase{1.5, false, 2000, 40, true},
                                           RepaintCase{2.0, false, 200, 120, true},
                                           RepaintCase{3.0, false, 5, 160, false},
                                           RepaintCase{3.0, false, 200, 120, true},
                                           RepaintCase{3.698, true, 5, 160, false},
                                           RepaintCase{3.698, true, 200, 120, true},
                                           RepaintCase{3.698, true, 2000, 40, true}));

} // namespace
