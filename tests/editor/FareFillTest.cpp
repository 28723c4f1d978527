// The fill helpers of the fare grid and the check for fares that fall along the trip.

#include "editor/FareFill.h"
#include "EditorFixture.h"

#include <gtest/gtest.h>

using namespace faruna;

namespace {

std::int16_t fare(const RouteDocument &route, int row, int k)
{
    return route.stop(row).record.Fares(k);
}

TEST(FareFill, ARangeToOneFareAndARowCopiedDown)
{
    RouteDocument route;
    route.replace(test::numberedStops(6), {});
    route.setFares(fillRange({{1, 2, 3, 4}, {5, 5, 150, 150}}, 230));
    for (int row = 0; row < 6; ++row) {
        for (int k = 1; k <= 5; ++k) {
            const bool inside = row >= 1 && row <= 2 && k >= 3 && k <= 4;
            EXPECT_EQ(fare(route, row, k), inside ? 230 : 10 * (row + 1) + k) << row << "," << k;
        }
    }
    EXPECT_EQ(fare(route, 5, 150), 230);

    // Rows 2..4 (0-based 1..3) take row 1's fares 1..2; fare 3 and the rows around keep theirs.
    route.setFares(copyDown(route, {{1, 3, 1, 2}}));
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(fare(route, row, 1), 21);
        EXPECT_EQ(fare(route, row, 2), 22);
    }
    EXPECT_EQ(fare(route, 3, 3), 43);
    EXPECT_EQ(fare(route, 4, 1), 51);
    EXPECT_EQ(fare(route, 0, 1), 11);
}

TEST(FareFill, ZoneFaresByTheDistanceFromWhereTheTicketWasTaken)
{
    // Five stops; tickets 1..4 at the first four, none at the last. Zones 1, 1, 2, 3, 3.
    RouteDocument route;
    std::vector<EditorStop> stops = test::numberedStops(5);
    stops[4].record.TicketNo = 0;
    route.replace(stops, {});
    route.setFares({{0, 150, 2}}); // a data column stays as it is
    const std::vector<int> zones{1, 1, 2, 3, 3};
    const std::vector<std::int16_t> byDifference{180, 210}; // 2 zones apart pays the last, 210
    route.setFares(zoneFares(route, zones, byDifference));

    const std::int16_t expected[5][4] = {
        {0, 0, 0, 0},         // nobody has boarded at the first stop
        {180, 0, 0, 0},       // ticket 1 from zone 1 to zone 1
        {210, 210, 0, 0},     // tickets 1, 2 one zone on
        {210, 210, 210, 0},   // two zones on: the table's last fare
        {210, 210, 210, 180}, // ticket 4 was taken in zone 3
    };
    for (int row = 0; row < 5; ++row) {
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(fare(route, row, k), expected[row][k - 1]) << row << "," << k;
        // Past the highest ticket the fares are left alone.
        EXPECT_EQ(fare(route, row, 5), 10 * (row + 1) + 5);
    }
    EXPECT_EQ(fare(route, 0, 150), 2);
}

TEST(FareFill, FaresThatFallAlongTheTripAreFoundAndZerosAreNoFall)
{
    RouteDocument route;
    std::vector<EditorStop> stops(5);
    for (int r = 0; r < 5; ++r) {
        stops[std::size_t(r)].record.StopName = QStringLiteral("停%1").arg(r + 1);
        stops[std::size_t(r)].record.TicketNo = static_cast<std::int16_t>(r + 1);
    }
    route.replace(stops, {});
    // Ticket 1: 180, 210, 200 (falls at the fourth stop), 0 (dark, no fall). Ticket 2: even.
    route.setFares(
        {{1, 1, 180}, {2, 1, 210}, {3, 1, 200}, {4, 1, 0}, {2, 2, 180}, {3, 2, 180}, {4, 2, 180}});
    const std::vector<FallingFare> falls = fallingFares(route);
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_EQ(falls[0].row, 3);
    EXPECT_EQ(falls[0].fare, 1);
    EXPECT_EQ(falls[0].before, 210);
    EXPECT_EQ(falls[0].value, 200);

    route.setFares({{3, 1, 240}});
    EXPECT_TRUE(fallingFares(route).empty());
}

} // namespace
