// The stop-name scroll against a stepped clock: one step of the firmware's loop per
// millisecond, the blank pause before every pass but the first, and the order in which new
// names take over.

#include "controls/ChimeiScroll.h"
#include "controls/ChimeiCtl_D.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/ScrollClock.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace faruna {
namespace {

constexpr OleColor Back = 0x00202020;

const QString Nine = QStringLiteral("県立中央病院前東口"); // 486-pixel strip
const QString Ten = QStringLiteral("県立中央病院前東口南");
const QString Twelve = QStringLiteral("県立中央病院前バス停留所");
const QString Seven = QStringLiteral("市役所前東口広");

bool isBlank(const QImage &window)
{
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            if (window.pixel(x, y) != (toQColor(Back).rgb() | 0xFF000000u))
                return false;
    return true;
}

template <class Strip> class ScrollFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        strip.setBackColor(Back);
        strip.setScrollClock(&clock);
        strip.setSpeed(200); // 2 pixels per step: exact arithmetic
    }
    // Moves the clock to t milliseconds and lets the strip catch up.
    int at(double t)
    {
        clock.set(t);
        strip.advanceScroll();
        return strip.stripX();
    }
    ManualScrollClock clock;
    Strip strip;
};

using ChimeiScrollDX = ScrollFixture<ChimeiCtl_DX>;
using ChimeiScrollD = ScrollFixture<ChimeiCtl_D>;

TEST_F(ChimeiScrollDX, SetChimeiReturnsAtOnceWithTheStripAtTheRightEdge)
{
    strip.SetChimei(Nine);
    EXPECT_TRUE(strip.isScrolling());
    EXPECT_EQ(strip.stripX(), 432);
    EXPECT_EQ(strip.stripWidth(), 486);
    EXPECT_TRUE(isBlank(strip.windowImage()));
}

TEST_F(ChimeiScrollDX, PassThenBlankPauseThenNextPass)
{
    strip.setScrollStartWait(1500);
    strip.SetChimei(Nine);
    // First pass at once: 1 pixel on the first step, then 2 a step.
    EXPECT_EQ(at(0), 431);
    EXPECT_EQ(at(1), 429);
    EXPECT_EQ(at(100), 231);
    EXPECT_EQ(at(458), -485); // the last column still in view
    EXPECT_EQ(at(459), 432);  // left on the left: back to the right edge, pause
    EXPECT_TRUE(isBlank(strip.windowImage()));
    EXPECT_EQ(at(1958), 432);
    EXPECT_TRUE(isBlank(strip.windowImage()));
    EXPECT_EQ(at(1959), 430); // the second pass
    EXPECT_EQ(at(2059), 230);
    EXPECT_FALSE(isBlank(strip.windowImage()));
    EXPECT_EQ(at(2416), -484);
    EXPECT_EQ(at(2417), 432);
    EXPECT_EQ(at(3916), 432);
    EXPECT_EQ(at(3917), 430);
    EXPECT_TRUE(strip.isScrolling());
}

TEST_F(ChimeiScrollDX, CatchesUpWithManyStepsInOneTick)
{
    strip.setScrollStartWait(1500);
    strip.SetChimei(Nine);
    EXPECT_EQ(at(2416), -484); // one tick after 2.4 s lands where stepping 1 ms did
}

TEST_F(ChimeiScrollDX, PassLengthFollowsSpeedAndStripWidth)
{
    struct Case
    {
        std::int16_t speed;
        std::int16_t tsugiwaMode;
        QString name;
        int lastVisibleMs; // the step before the strip is sent back to the right edge
    };
    const Case cases[] = {
        {200, 0, Nine, 458},   // 433 - 2k
        {2000, 0, Nine, 45},   // 442 - 20k: 20 pixels a step
        {100, 0, Nine, 1835},  // half a pixel a step, no whole part
        {200, 0, Twelve, 539}, // 648-pixel strip
        {200, 1, Seven, 458},  // the prefix makes 7 characters a 486-pixel strip
        {200, 2, Twelve, 593}, // 756-pixel strip: prefix and 12 characters
    };
    for (const Case &c : cases) {
        ChimeiCtl_DX other;
        other.setScrollClock(&clock);
        clock.set(0);
        other.setSpeed(c.speed);
        other.setTsugiwaMode(c.tsugiwaMode);
        other.SetChimei(c.name);
        ASSERT_TRUE(other.isScrolling());
        clock.set(c.lastVisibleMs);
        other.advanceScroll();
        EXPECT_GT(other.stripX(), -other.stripWidth()) << c.speed << " " << c.name.toStdString();
        EXPECT_LT(other.stripX(), -other.stripWidth() + c.speed / 100 + 1);
        clock.set(c.lastVisibleMs + 1);
        other.advanceScroll();
        EXPECT_EQ(other.stripX(), 432) << c.speed << " " << c.name.toStdString();
    }
}

TEST_F(ChimeiScrollDX, SpeedIsReadAtEveryStep)
{
    strip.SetChimei(Nine);
    EXPECT_EQ(at(99), 233);
    strip.setSpeed(400); // 4 pixels a step from now on
    EXPECT_EQ(at(100), 230);
    EXPECT_EQ(at(101), 226);
    strip.setSpeed(0); // stands still, but goes on scrolling
    EXPECT_EQ(at(500), 224);
    EXPECT_TRUE(strip.isScrolling());
}

TEST_F(ChimeiScrollDX, SpeedZeroAtStartBecomesOne)
{
    strip.setSpeed(0);
    QSignalSpy changed(&strip, &ChimeiCtlBase::propertyChanged);
    strip.SetChimei(Nine);
    EXPECT_EQ(strip.Speed(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Speed"));
    // 0.005 pixels a step: 200 steps for one pixel.
    EXPECT_EQ(at(99), 432);
    EXPECT_EQ(at(200), 431);
    // A short name does not touch the speed.
    strip.setSpeed(0);
    strip.SetChimei(QStringLiteral("港"));
    EXPECT_EQ(strip.Speed(), 0);
}

TEST_F(ChimeiScrollDX, PauseIsReadAtEveryPassAndNegativeMeansNone)
{
    strip.setScrollStartWait(-300);
    strip.SetChimei(Nine);
    EXPECT_EQ(at(458), -485);
    EXPECT_EQ(at(459), 430); // sent back and straight on
    strip.setScrollStartWait(100);
    EXPECT_EQ(at(459 + 458), 432);
    EXPECT_EQ(at(459 + 458 + 99), 432);
    EXPECT_EQ(at(459 + 458 + 100), 430);
}

TEST_F(ChimeiScrollDX, NewestTextWins)
{
    strip.SetChimei(Nine);
    EXPECT_EQ(at(100), 231);
    strip.SetChimei(Ten);
    EXPECT_EQ(strip.stripX(), 432);
    EXPECT_EQ(strip.stripWidth(), 540);
    EXPECT_EQ(strip.chimei(), Ten);
    ChimeiCtl_DX fresh;
    fresh.setBackColor(Back);
    fresh.setScrollClock(&clock);
    fresh.SetChimei(Ten);
    EXPECT_EQ(strip.stripImage(), fresh.stripImage());
    // The new pass runs from the right edge over the new width.
    EXPECT_EQ(at(100), 431);
    EXPECT_EQ(at(100 + 485), -539);
    EXPECT_EQ(at(100 + 486), 432);
}

TEST_F(ChimeiScrollDX, EmptyTextBlanksTheStripButEndsNoScroll)
{
    strip.SetChimei(Nine);
    EXPECT_EQ(at(100), 231);
    strip.SetChimei(QString());
    EXPECT_TRUE(strip.isScrolling());
    EXPECT_EQ(strip.stripWidth(), 486);
    EXPECT_TRUE(isBlank(strip.windowImage()));
    EXPECT_EQ(at(101), 229); // the blank strip moves on as before
    EXPECT_EQ(at(459), 432); // and its pass ends where the name's would have
    EXPECT_TRUE(isBlank(strip.windowImage()));
}

TEST_F(ChimeiScrollDX, FittingTextEndsEveryScrollAndStandsAtZero)
{
    strip.SetChimei(Nine);
    at(50);
    strip.SetChimei(Ten);
    at(80);
    strip.SetChimei(QString());
    at(90);
    strip.SetChimei(QStringLiteral("港"));
    EXPECT_FALSE(strip.isScrolling());
    EXPECT_EQ(strip.stripX(), 0);
    EXPECT_EQ(strip.stripWidth(), 432);
    EXPECT_EQ(at(5000), 0);
    EXPECT_FALSE(isBlank(strip.windowImage()));
    // A later long name scrolls afresh.
    strip.SetChimei(Nine);
    EXPECT_EQ(at(5000), 431);
}

TEST_F(ChimeiScrollDX, PrefixOnSevenCharactersScrollsOffNot)
{
    strip.setTsugiwaMode(1);
    strip.SetChimei(Seven);
    EXPECT_TRUE(strip.isScrolling());
    EXPECT_EQ(strip.stripWidth(), 486);
    strip.setTsugiwaMode(0);
    strip.SetChimei(Seven);
    EXPECT_FALSE(strip.isScrolling());
    EXPECT_EQ(strip.stripX(), 0);
}

TEST_F(ChimeiScrollDX, TheDisplayTimerDrivesTheScroll)
{
    strip.setFrameMs(10);
    strip.SetChimei(Nine);
    clock.set(100); // frame 10
    EXPECT_TRUE(QTest::qWaitFor([this] { return strip.stripX() == 231; }, 2000));
    strip.SetChimei(QStringLiteral("港"));
    clock.set(5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip.stripX(), 0);
}

TEST_F(ChimeiScrollD, StepIsTheRealDivisionAndAWindowWidthPassesBeforeThePause)
{
    strip.setScrollStartWait(1500);
    strip.SetChimei(Nine);
    EXPECT_EQ(strip.stripX(), 432);
    EXPECT_EQ(at(0), 431); // 1 pixel a step at 200
    EXPECT_EQ(at(99), 332);
    EXPECT_FALSE(isBlank(strip.windowImage()));
    EXPECT_EQ(at(916), -485);
    EXPECT_EQ(at(917), -486); // the name has left the window
    EXPECT_TRUE(isBlank(strip.windowImage()));
    EXPECT_EQ(at(1348), -917);
    EXPECT_EQ(at(1349), 432); // one blank window width later: back to the right, pause
    EXPECT_EQ(at(2849), 432);
    EXPECT_EQ(at(2850), 431);
}

TEST_F(ChimeiScrollD, ScrollsFromNineCharactersWithoutPrefix)
{
    strip.SetChimei(QStringLiteral("市役所前東口広場"));
    EXPECT_FALSE(strip.isScrolling());
    EXPECT_EQ(strip.stripWidth(), 432);
    strip.SetChimei(Nine);
    EXPECT_TRUE(strip.isScrolling());
    strip.setSpeed(0);
    strip.SetChimei(Ten);
    EXPECT_EQ(strip.Speed(), 1);
    strip.SetChimei(QString());
    EXPECT_TRUE(strip.isScrolling());
    strip.SetChimei(QStringLiteral("港"));
    EXPECT_FALSE(strip.isScrolling());
    EXPECT_EQ(strip.stripX(), 0);
}

TEST_F(ChimeiScrollDX, EveryFrameMovesTheSameDistanceWhateverTheTimerJitter)
{
    // Ticks of a timer that fires up to 5 ms early or late around a 16 ms frame, with frame 9
    // dropped: the strip stands where the exact clock puts it at each frame's own time, so
    // it moves 32 pixels a frame (2 a millisecond) and catches a dropped frame up in one step.
    const double ticks[] = {12.5, 34.4, 50.0, 63.0, 84.9, 100.0, 112.5, 129.0, 160.0, 176.0, 187.0};
    const int frames[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};
    ChimeiCtl_DX exact;
    exact.setScrollClock(&clock);
    exact.setSpeed(200);
    clock.set(0);
    strip.setFrameMs(16);
    strip.SetChimei(Twelve);
    exact.SetChimei(Twelve);
    int last = strip.stripX();
    for (std::size_t i = 0; i < std::size(ticks); ++i) {
        clock.set(ticks[i]);
        strip.advanceFrame();
        ASSERT_TRUE(strip.isScrolling());
        clock.set(16.0 * frames[i]);
        exact.advanceScroll();
        EXPECT_EQ(strip.stripX(), exact.stripX()) << "tick at " << ticks[i];
        const int step = last - strip.stripX();
        const int framesGone = i == 0 ? 1 : frames[i] - frames[i - 1];
        if (i > 0)
            EXPECT_EQ(step, 32 * framesGone) << "tick at " << ticks[i];
        last = strip.stripX();
    }
}

TEST_F(ChimeiScrollDX, APassAfterThePauseStartsWithAWholeFrame)
{
    // Nine characters: the first pass ends after 459 ms, the second begins 1500 ms later.
    strip.setFrameMs(16);
    strip.setScrollStartWait(1500);
    strip.SetChimei(Nine);
    double t = 0;
    while (strip.stripX() != 432 || t < 16) {
        t += 16;
        clock.set(t);
        strip.advanceFrame();
    }
    // Through the pause; the ticks then resume on the new pass's own grid.
    t = 1959;
    clock.set(t);
    strip.advanceFrame();
    const int first = 432 - strip.stripX();
    clock.set(t + 16);
    strip.advanceFrame();
    const int second = 432 - strip.stripX() - first;
    // 16 steps of 2 pixels each: the wrap has already moved the strip by the half step
    // that the first pass's first step lacks.
    EXPECT_EQ(first, 32);
    EXPECT_EQ(second, 32);
}

TEST_F(ChimeiScrollDX, TicksThatComeTooFastRunNoMoreThanOneFrameAhead)
{
    strip.setFrameMs(16);
    strip.SetChimei(Twelve);
    clock.set(20.0);
    strip.advanceFrame(); // frame 1
    const int first = strip.stripX();
    strip.advanceFrame(); // a second tick at the same moment: frame 2, one ahead
    const int second = strip.stripX();
    strip.advanceFrame(); // and a third: still frame 2
    EXPECT_EQ(first - second, 32);
    EXPECT_EQ(strip.stripX(), second);
}

TEST(ChimeiScroll, LongStallDoesNotReplayForever)
{
    ChimeiScroll scroll(ChimeiScroll::Rule::Dx);
    scroll.start(0, 486, 432);
    scroll.advance(1.0e12, 200, 1500);
    EXPECT_TRUE(scroll.running());
    EXPECT_GE(scroll.nextStepAt(), 1.0e12);
    EXPECT_LE(scroll.nextStepAt(), 1.0e12 + 1500);
}

} // namespace
} // namespace faruna
