// What the LCD shows, without pixels: the grid for a route's ticket count, paging in ticket
// order on the clock, four-digit and IC fares, the language cycle, and the switches.

#include "lcd/LcdContent.h"
#include "lcd/LcdLayout.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::lcd;

namespace {

// A route of `tickets` tickets on display at stop `record`: ticket k pays 100 * k.
DisplayState onRoute(int tickets, int record = 2)
{
    DisplayState state;
    state.route = QStringLiteral("00012");
    state.section = 1;
    // At least two stops follow the one on display: record 2 gives four stops, record 3 gives
    // five.
    state.recordCount = std::int16_t(std::max(record + 2, 3));
    state.record = std::int16_t(record);
    state.ticketCount = std::int16_t(tickets);
    for (int r = 1; r <= state.recordCount; ++r)
        state.routeStops << QStringLiteral("停留所%1").arg(r);
    // Records count from 1 and the list from 0, so record must be at least 1.
    state.stopName = state.routeStops[record - 1];
    // Lets the prefix before the stop's name show.
    state.tsugiwa = true;
    for (int k = 1; k <= tickets; ++k)
        state.ticketFares.push_back(100 * k);
    return state;
}

QStringList labels(const Content &content)
{
    QStringList list;
    for (const TicketFrame &frame : content.frames)
        list << frame.label;
    return list;
}

// Ticket k costs 100 * k - 3 by IC, 97 for the first and 3997 for the fortieth. That never equals
// a cash fare of onRoute, so mixing up the two would show. The 16-bit fare holds up to ticket 327.
RouteExtras withIc(int stops, int tickets)
{
    RouteExtras extras;
    extras.stops.resize(size_t(stops));
    for (StopExtras &stop : extras.stops) {
        for (int k = 1; k <= tickets; ++k)
            stop.icFares.push_back(std::int16_t(100 * k - 3));
    }
    return extras;
}

} // namespace

TEST(LcdLayout, FewTicketsGetLargeFramesManyGetPages)
{
    // Without IC the fullest grid holds 10 * 6 = 60 frames, with IC 8 * 4 = 32. Pages round up: 61
    // frames need two, and 120 with IC need 120 / 32 = 3.75, so four. No frames at all still make
    // one page.
    const struct
    {
        int frames;
        bool ic;
        FareGrid grid;
        int pages;
    } cases[] = {
        {0, false, {3, 2, false}, 1},    {5, false, {3, 2, false}, 1},
        {6, false, {3, 2, false}, 1},    {7, false, {5, 2, false}, 1},
        {18, false, {6, 3, false}, 1},   {19, false, {8, 3, false}, 1},
        {40, false, {8, 5, false}, 1},   {60, false, {10, 6, false}, 1},
        {61, false, {10, 6, false}, 2},  {120, false, {10, 6, false}, 2},
        {150, false, {10, 6, false}, 3}, {5, true, {3, 2, true}, 1},
        {18, true, {6, 3, true}, 1},     {32, true, {8, 4, true}, 1},
        {40, true, {8, 4, true}, 2},     {120, true, {8, 4, true}, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << (c.ic ? " with IC" : ""));
        const FareGrid grid = fareGridFor(c.frames, c.ic);
        EXPECT_EQ(grid, c.grid);
        EXPECT_EQ(pageCount(c.frames, grid), c.pages);
    }
}

TEST(LcdLayout, FramesTileTheGridWithoutOverlapInTicketOrder)
{
    for (const FareGrid &grid : {fareGridFor(5, false), fareGridFor(18, true),
                                 fareGridFor(40, false), fareGridFor(120, false)}) {
        SCOPED_TRACE(testing::Message() << grid.columns << "x" << grid.rows);
        // Null for the first frame, which neither branch below compares with it.
        QRect previous;
        for (int i = 0; i < grid.perPage(); ++i) {
            const QRect frame = frameRect(grid, i);
            EXPECT_TRUE(GridArea.contains(frame));
            // The division gives the frame's row: with 8 columns, frame 9 is in row 1.
            EXPECT_FALSE(frame.intersects(legendRect(grid, i / grid.columns)));
            // QRect's right() and bottom() are the last pixel inside, so strictly greater means
            // that no pixel is shared.
            if (i % grid.columns != 0)
                EXPECT_GT(frame.left(), previous.right()); // left to right in a row
            else if (i > 0)
                EXPECT_GT(frame.top(), previous.bottom()); // the next row below
            previous = frame;
            const FrameLines lines = frameLines(frame, grid.icRow);
            EXPECT_EQ(lines.ic.isEmpty(), !grid.icRow);
            EXPECT_GE(lines.cash.height(), 10);
        }
        // One index past the page gives a null rectangle rather than a frame outside the grid.
        EXPECT_TRUE(frameRect(grid, grid.perPage()).isNull());
    }
}

TEST(LcdContent, PagesGoInTicketOrderOnThePageTime)
{
    const DisplayState state = onRoute(120);
    Options options;
    options.pageMs = 5000;
    // The page is the number of whole page times gone by, modulo the page count: 4999 / 5000 gives
    // 0, 5000 gives 1, and 10000 gives 2, which wraps to 0.
    const struct
    {
        double ms;
        int page;
        QString first;
        QString last;
    } cases[] = {
        {0, 0, QStringLiteral("1"), QStringLiteral("60")},
        {4999, 0, QStringLiteral("1"), QStringLiteral("60")},
        {5000, 1, QStringLiteral("61"), QStringLiteral("120")},
        {9999, 1, QStringLiteral("61"), QStringLiteral("120")},
        {10000, 0, QStringLiteral("1"), QStringLiteral("60")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ms);
        const Content content = compose(state, {}, options, c.ms, QTime(8, 30));
        EXPECT_EQ(content.page, c.page);
        EXPECT_EQ(content.pages, 2);
        // The page counts from 0, the mark from 1.
        EXPECT_EQ(content.pageMark(), QStringLiteral("%1/2").arg(c.page + 1));
        // Asserted, because front() and back() need a frame to exist.
        ASSERT_EQ(content.frames.size(), 60u);
        EXPECT_EQ(content.frames.front().label, c.first);
        EXPECT_EQ(content.frames.back().label, c.last);
    }
    // The next change is the next page, to the millisecond.
    EXPECT_DOUBLE_EQ(nextChangeMs(state, {}, options, 1200), 3800);
    // Exactly on a change the answer is a whole page time, not zero.
    EXPECT_DOUBLE_EQ(nextChangeMs(state, {}, options, 5000), 5000);
    // One page, one language: nothing changes by itself.
    EXPECT_EQ(nextChangeMs(onRoute(18), {}, options, 1200), -1);
    EXPECT_TRUE(compose(onRoute(18), {}, options, 0, QTime()).pageMark().isEmpty());
}

TEST(LcdContent, TheLastPageHoldsOnlyTheTicketsLeft)
{
    // With IC a page holds 32, so 40 tickets make two pages, and at the default page time 6000 ms
    // falls on the second.
    const Content content = compose(onRoute(40), withIc(4, 40), {}, 6000, QTime());
    EXPECT_EQ(content.grid, (FareGrid{8, 4, true}));
    // Eight frames only: a short page is not padded to the size of its grid.
    EXPECT_EQ(labels(content), (QStringList{"33", "34", "35", "36", "37", "38", "39", "40"}));
}

TEST(LcdContent, FourDigitFaresDarkTicketsAndNoTicket)
{
    DisplayState state = onRoute(5);
    // One fare of each sort: 0 leaves the cash line empty, -1 shows a dash, and four digits stand
    // in full.
    state.ticketFares = {2500, 1020, 0, -1, 999};
    RouteExtras extras;
    // Ticket 1 gets the no-ticket label in place of its number; the numbers after it do not shift.
    extras.noTicket = 1;
    const Content content = compose(state, extras, {}, 0, QTime());
    // Tickets without a fare keep their frames.
    ASSERT_EQ(content.frames.size(), 5u);
    const std::vector<TicketFrame> expected{
        {QStringLiteral("無券"), QStringLiteral("2500"), {}},
        {QStringLiteral("2"), QStringLiteral("1020"), {}},
        {QStringLiteral("3"), {}, {}},
        {QStringLiteral("4"), QStringLiteral("－"), {}},
        {QStringLiteral("5"), QStringLiteral("999"), {}},
    };
    EXPECT_EQ(content.frames, expected);
    EXPECT_FALSE(content.grid.icRow);
}

TEST(LcdContent, IcRowFollowsTheDataAndLateNightDoublesBoth)
{
    DisplayState state = onRoute(3);
    state.ticketFares = {210, 0, 1020};
    RouteExtras extras;
    extras.stops.resize(2);
    // Entry 1 belongs to record 2, the stop on display.
    extras.stops[1].icFares = {206, 150, 1015};
    Content content = compose(state, extras, {}, 0, QTime());
    EXPECT_TRUE(content.grid.icRow);
    ASSERT_EQ(content.frames.size(), 3u);
    EXPECT_EQ(content.frames[0].ic, QStringLiteral("206"));
    EXPECT_EQ(content.frames[1].ic, QString()); // no cash fare: nothing by IC either
    EXPECT_EQ(content.frames[2].ic, QStringLiteral("1015"));

    // The console doubled the cash fares when it put them up; IC follows.
    state.ticketFares = {420, 0, 2040};
    // Tells compose to double the IC fares, 206 to 412 and 1015 to 2030. The cash fares arrive
    // doubled and must not be doubled again, so 420 stays 420.
    state.ticketFaresDoubled = true;
    content = compose(state, extras, {}, 0, QTime());
    EXPECT_EQ(content.frames[0].cash, QStringLiteral("420"));
    EXPECT_EQ(content.frames[0].ic, QStringLiteral("412"));
    EXPECT_EQ(content.frames[2].ic, QStringLiteral("2030"));
    EXPECT_TRUE(content.notice.contains(QStringLiteral("深夜")));

    // A stop the file says nothing about keeps its IC line, empty.
    state.record = 3;
    content = compose(state, extras, {}, 0, QTime());
    EXPECT_TRUE(content.grid.icRow);
    EXPECT_EQ(content.frames[0].ic, QString());
}

TEST(LcdContent, NameCyclesThroughTheLanguagesTheStopHas)
{
    DisplayState state = onRoute(5, 2);
    state.stopName = QStringLiteral("本町");
    RouteExtras extras;
    extras.stops.resize(3);
    extras.stops[1].reading = QStringLiteral("ほんまち");
    extras.stops[1].english = QStringLiteral("Honmachi");
    extras.stops[1].korean = QStringLiteral("혼마치"); // no Chinese name
    extras.stops[2].chinese = QStringLiteral("市政府");
    Options options;
    options.languageMs = 3000;
    // This stop has three languages, so a round takes 9000 ms: 6500 / 3000 gives 2, Korean, and
    // 9000 starts again with Japanese. Chinese is skipped without leaving a gap, and the reading
    // goes with the Japanese name only.
    const struct
    {
        double ms;
        StopLanguage language;
        QString prefix;
        QString name;
        QString reading;
    } cases[] = {
        {0, StopLanguage::Japanese, QStringLiteral("次は"), QStringLiteral("本町"),
         QStringLiteral("ほんまち")},
        {3000, StopLanguage::English, QStringLiteral("Next"), QStringLiteral("Honmachi"), {}},
        {6500, StopLanguage::Korean, QStringLiteral("다음은"), QStringLiteral("혼마치"), {}},
        {9000, StopLanguage::Japanese, QStringLiteral("次は"), QStringLiteral("本町"),
         QStringLiteral("ほんまち")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ms);
        const Content content = compose(state, extras, options, c.ms, QTime());
        EXPECT_EQ(content.language, c.language);
        EXPECT_EQ(content.prefix, c.prefix);
        EXPECT_EQ(content.name, c.name);
        EXPECT_EQ(content.reading, c.reading);
    }
    // The coming stops speak the language on display where they can.
    const Content korean = compose(state, extras, options, 6500, QTime());
    ASSERT_EQ(korean.coming.size(), 3u);
    // The list begins with the stop on display. Its name comes from the route's stops, so the
    // changed stopName does not appear here.
    EXPECT_EQ(korean.coming[0].name, QStringLiteral("停留所2"));
    EXPECT_EQ(korean.coming[0].translation, QStringLiteral("혼마치"));
    // Stop 3 has only a Chinese name, so there is no translation while Korean is shown.
    EXPECT_EQ(korean.coming[1].translation, QString());
    // Takes the stop's number counted from 1. Japanese always leads, even for a stop with no
    // extras, as the next check shows.
    EXPECT_EQ(stopLanguages(extras, 3),
              (std::vector<StopLanguage>{StopLanguage::Japanese, StopLanguage::Chinese}));
    EXPECT_EQ(stopLanguages(extras, 1), std::vector<StopLanguage>{StopLanguage::Japanese});
    // English runs from 3000 to 6000, which leaves 2000. Five tickets fit on one page, so paging
    // does not come into it.
    EXPECT_DOUBLE_EQ(nextChangeMs(state, extras, options, 4000), 2000);

    // Without the prefix option, and at the first stop, no prefix in any language.
    state.tsugiwa = false;
    // At 3000 ms English is on display, where the prefix would otherwise be "Next".
    EXPECT_TRUE(compose(state, extras, options, 3000, QTime()).prefix.isEmpty());
}

TEST(LcdContent, SideScreenShowsTheNextThreeStopsTheTimeAndTheRoute)
{
    const DisplayState state = onRoute(5, 3); // five stops
    // 59 seconds past still reads 07:05: the seconds are cut off, not rounded.
    Content content = compose(state, {}, {}, 0, QTime(7, 5, 59));
    EXPECT_EQ(content.time, QStringLiteral("07:05"));
    // The route's code is 00012; its leading zeros are dropped.
    EXPECT_EQ(content.route, QStringLiteral("系統 12"));
    ASSERT_EQ(content.coming.size(), 3u);
    // Stops 3, 4 and 5, the one on display included.
    EXPECT_EQ(content.coming[2].name, QStringLiteral("停留所5"));
    // Near the end of the route, fewer.
    DisplayState nearEnd = state;
    // Changed on a copy to keep the route at five stops; onRoute with record 4 would make six.
    // Stops 4 and 5 are left.
    nearEnd.record = 4;
    nearEnd.stopName = state.routeStops[3];
    content = compose(nearEnd, {}, {}, 0, QTime(7, 5));
    EXPECT_EQ(content.coming.size(), 2u);
    EXPECT_FALSE(content.stopRequested);
}

TEST(LcdContent, EraseLampTestAndBacklight)
{
    DisplayState state = onRoute(18);
    // The brightness follows the backlight alone, whatever the screen shows. The last case sets
    // both switches: erase wins over the lamp test.
    const struct
    {
        bool erased;
        bool lampTest;
        int backlight;
        Screen screen;
        double brightness;
    } cases[] = {
        {false, false, 0, Screen::Normal, 0.7},   {false, false, 1, Screen::Normal, 0.85},
        {false, false, 2, Screen::Normal, 1.0},   {true, false, 2, Screen::Erased, 1.0},
        {false, true, 1, Screen::LampTest, 0.85}, {true, true, 0, Screen::Erased, 0.7},
    };
    for (const auto &c : cases) {
        // One state serves all cases, so each must set all three fields or it would inherit the
        // one before.
        state.erased = c.erased;
        state.lampTest = c.lampTest;
        state.backlight = c.backlight;
        const Content content = compose(state, {}, {}, 0, QTime());
        EXPECT_EQ(content.screen, c.screen);
        EXPECT_DOUBLE_EQ(content.brightness, c.brightness);
        // Nothing of the stop shows while the screens are dark or under test.
        EXPECT_EQ(content.frames.empty(), c.screen != Screen::Normal);
        EXPECT_EQ(content.name.isEmpty(), c.screen != Screen::Normal);
    }
}

TEST(LcdContent, TheStopRequestLightsTheBandWhateverTheScreenShows)
{
    DisplayState state = onRoute(18);
    EXPECT_FALSE(compose(state, {}, {}, 0, QTime()).stopRequested);
    state.stopRequested = true;
    // Only the flag differs from the check above.
    EXPECT_TRUE(compose(state, {}, {}, 0, QTime()).stopRequested);
    // Before the first stop shows (no record yet) the band still says so.
    DisplayState noRoute;
    // This state has no stops and no fares, so the flag has to come through without a stop to look
    // up.
    noRoute.stopRequested = true;
    EXPECT_TRUE(compose(noRoute, {}, {}, 0, QTime()).stopRequested);
}
