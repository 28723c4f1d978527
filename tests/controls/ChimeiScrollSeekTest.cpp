// The stop-name scroll worked out for any time: the same state as stepping the clock there one
// millisecond at a time, forwards or backwards from where the scroll stands, far ahead too, and
// the scroll it was worked out from left alone.

#include "controls/ChimeiScroll.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace faruna {
namespace {

struct SeekCase
{
    ChimeiScroll::Rule rule;
    std::int16_t speed;
    std::int32_t wait;
    int stripWidth;
};

std::ostream &operator<<(std::ostream &out, const SeekCase &c)
{
    return out << (c.rule == ChimeiScroll::Rule::Dx ? "Dx" : "D") << " speed " << c.speed
               << " wait " << c.wait << " strip " << c.stripWidth;
}

// Whole passes at slow and fast speeds, fractions of a pixel per step included, with and
// without the pause, for both rules.
const SeekCase Cases[] = {
    {ChimeiScroll::Rule::Dx, 200, 1500, 486}, {ChimeiScroll::Rule::Dx, 333, 0, 700},
    {ChimeiScroll::Rule::Dx, 37, 300, 40},    {ChimeiScroll::Rule::Dx, 2000, 250, 1296},
    {ChimeiScroll::Rule::D, 150, 700, 486},   {ChimeiScroll::Rule::D, 1000, 0, 900},
};

struct Sample
{
    double t;
    int x;
    double shown;
    int pass;
};

// The scroll started at 0 and stepped by advance one millisecond at a time to the end, with
// where it stood after every millisecond.
std::vector<Sample> stepped(const SeekCase &c, int ms)
{
    ChimeiScroll scroll(c.rule);
    scroll.start(0, c.stripWidth, 432);
    std::vector<Sample> samples;
    for (int t = 0; t <= ms; ++t) {
        scroll.advance(t, c.speed, c.wait);
        samples.push_back({double(t), scroll.x(), scroll.shownPosition(), scroll.pass()});
    }
    return samples;
}

class ChimeiScrollSeek : public ::testing::TestWithParam<SeekCase>
{
};

TEST_P(ChimeiScrollSeek, AnyTimeFromAnyPlaceIsWhereSteppingThereLeavesTheStrip)
{
    const SeekCase &c = GetParam();
    const std::vector<Sample> truth = stepped(c, 6000);
    ASSERT_GE(truth.back().pass, 3) << "too short a run to see the passes repeat";

    ChimeiScroll fresh(c.rule);
    fresh.start(0, c.stripWidth, 432);
    ChimeiScroll ahead = fresh; // stands at the end of the run
    ahead.advance(6000, c.speed, c.wait);
    ChimeiScroll middle = fresh; // stands in the middle, from where it seeks both ways
    middle.advance(2999, c.speed, c.wait);
    for (const ChimeiScroll *from : {&fresh, &middle, &ahead}) {
        for (size_t i = 0; i < truth.size(); i += 7) {
            const ChimeiScroll seek = from->at(truth[i].t, c.speed, c.wait);
            ASSERT_EQ(seek.x(), truth[i].x) << c << " at " << truth[i].t;
            ASSERT_DOUBLE_EQ(seek.shownPosition(), truth[i].shown) << c << " at " << truth[i].t;
            ASSERT_EQ(seek.pass(), truth[i].pass) << c << " at " << truth[i].t;
        }
    }
    // Worked out from, never moved.
    EXPECT_EQ(ahead.x(), truth.back().x);
    EXPECT_EQ(middle.x(), truth[2999].x);
    EXPECT_EQ(fresh.x(), 432);
}

TEST_P(ChimeiScrollSeek, FarAheadTheStripStandsAsOneWholeNumberOfPassesEarlier)
{
    // The passes after the first repeat: k passes later the strip stands where it stood.
    const SeekCase &c = GetParam();
    const std::vector<Sample> truth = stepped(c, 6000);
    // The period: from one new pass to the next, both after the first.
    std::vector<double> passStarts;
    for (size_t i = 1; i < truth.size(); ++i) {
        if (truth[i].pass != truth[i - 1].pass)
            passStarts.push_back(truth[i].t);
    }
    ASSERT_GE(passStarts.size(), 2u);
    const double period = passStarts[1] - passStarts[0];
    ChimeiScroll scroll(c.rule);
    scroll.start(0, c.stripWidth, 432);
    for (const double passes : {1.0, 37.0, 1.0e6, 1.0e9}) {
        for (size_t i = size_t(passStarts[0]); i < truth.size(); i += 53) {
            const ChimeiScroll seek = scroll.at(truth[i].t + passes * period, c.speed, c.wait);
            ASSERT_EQ(seek.x(), truth[i].x) << c << " at " << truth[i].t << " + " << passes;
            ASSERT_DOUBLE_EQ(seek.shownPosition(), truth[i].shown) << c << " at " << truth[i].t;
        }
    }
}

TEST_P(ChimeiScrollSeek, AStateTakenAndResumedElsewhereGoesOnByTheSameSteps)
{
    // Another view carries the scroll on from its state (the panel page does): taken before
    // the start, in a pass, in the pause and stopped, it goes on to the millisecond as stepping.
    const SeekCase &c = GetParam();
    const std::vector<Sample> truth = stepped(c, 6000);
    ChimeiScroll scroll(c.rule);
    for (const int taken : {-1, 0, 1, 1234, 2999}) {
        scroll.start(0, c.stripWidth, 432);
        if (taken >= 0)
            scroll.advance(taken, c.speed, c.wait);
        ChimeiScroll resumed = ChimeiScroll::resumed(scroll.state());
        EXPECT_EQ(resumed.rule(), c.rule);
        for (size_t i = size_t(std::max(taken, 0)); i < truth.size(); i += 5) {
            resumed.advance(truth[i].t, c.speed, c.wait);
            ASSERT_EQ(resumed.x(), truth[i].x) << c << " taken at " << taken << ", " << truth[i].t;
            ASSERT_DOUBLE_EQ(resumed.shownPosition(), truth[i].shown) << c << " at " << truth[i].t;
            ASSERT_EQ(resumed.pass(), truth[i].pass) << c << " at " << truth[i].t;
        }
        // Seeking back from the resumed one runs the scroll again from its start.
        EXPECT_EQ(resumed.at(0, c.speed, c.wait).x(), truth[0].x) << c;
        EXPECT_EQ(resumed.at(100, c.speed, c.wait).x(), truth[100].x) << c;
    }
    scroll.stop(-17);
    const ChimeiScroll stopped = ChimeiScroll::resumed(scroll.state());
    EXPECT_FALSE(stopped.running());
    EXPECT_EQ(stopped.at(9000, c.speed, c.wait).x(), -17);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChimeiScrollSeek, ::testing::ValuesIn(Cases));

TEST(ChimeiScrollSeekLimits, BeforeTheStartAndWithoutAScrollNothingMoves)
{
    ChimeiScroll scroll(ChimeiScroll::Rule::Dx);
    scroll.start(1000, 486, 432);
    EXPECT_EQ(scroll.at(0, 200, 1500).x(), 432);
    EXPECT_EQ(scroll.at(999.5, 200, 1500).x(), 432);
    EXPECT_EQ(scroll.at(1000, 200, 1500).x(), 431);
    scroll.advance(1100, 200, 1500);
    scroll.stop(0);
    const ChimeiScroll stopped = scroll.at(5000, 200, 1500);
    EXPECT_FALSE(stopped.running());
    EXPECT_EQ(stopped.x(), 0);
}

TEST(ChimeiScrollSeekLimits, AStripThatNeverLeavesIsSoughtInBoundedTimeAndStaysInRange)
{
    // No speed: the strip stands still for ever. Moving right: it goes off to the right and never
    // comes back. A seek far ahead must end, with the strip where it must be.
    ChimeiScroll still(ChimeiScroll::Rule::D);
    still.start(0, 486, 432);
    const ChimeiScroll stillLater = still.at(1.0e15, 0, 1500);
    EXPECT_EQ(stillLater.x(), 432);

    ChimeiScroll backwards(ChimeiScroll::Rule::Dx);
    backwards.start(0, 486, 432);
    const ChimeiScroll gone = backwards.at(1.0e15, -32768, 1500);
    EXPECT_TRUE(gone.running());
    EXPECT_GT(gone.x(), 432); // out of the window on the right, still a valid pixel
}

TEST(ChimeiScrollSeekLimits, AMovedTimeLineMovesTheStartToo)
{
    // After the control changes clocks, seeking back replays from the moved start.
    ChimeiScroll scroll(ChimeiScroll::Rule::Dx);
    scroll.start(0, 486, 432);
    const int at50 = scroll.at(50, 200, 1500).x();
    scroll.advance(100, 200, 1500);
    const int at100 = scroll.x();
    scroll.rebase(5000);
    EXPECT_EQ(scroll.startedAt(), 5000);
    EXPECT_EQ(scroll.at(5100, 200, 1500).x(), at100);
    EXPECT_EQ(scroll.at(5050, 200, 1500).x(), at50);
    EXPECT_EQ(scroll.at(5000, 200, 1500).x(), 431);
    EXPECT_EQ(scroll.at(4000, 200, 1500).x(), 432);
}

} // namespace
} // namespace faruna
