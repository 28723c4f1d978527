#pragma once
// The fill helpers a fare table needs, as the cells they would change: a range to one fare, a
// row copied down, fares from a zone table, and the check that fares do not fall along the
// trip. Rows are 0-based stops, fares 1..150 (fare k is what the holder of ticket k pays).

#include "editor/RouteDocument.h"

#include <vector>

namespace faruna {

struct CellRange
{
    int top = 0;
    int bottom = 0;
    int left = 1; // fare numbers
    int right = 1;
};

std::vector<FareCell> fillRange(const std::vector<CellRange> &ranges, std::int16_t value);

// Each range's top row copied into the rows below it, within the range's fares.
std::vector<FareCell> copyDown(const RouteDocument &document, const std::vector<CellRange> &ranges,
                               FareKind kind = FareKind::Cash);

// Zone fares: at each stop, the holder of ticket k pays farePerDifference[d], d the distance
// between this stop's zone and the zone of the stop that issues ticket k (a distance past the
// table pays its last fare). Tickets issued at this stop or later, and tickets no stop issues,
// pay 0 (the window stays dark). Fares past the highest ticket number are left alone.
std::vector<FareCell> zoneFares(const RouteDocument &document, const std::vector<int> &zones,
                                const std::vector<std::int16_t> &farePerDifference);

// A fare lower than the one before it along the trip, for a ticket issued earlier: unusual
// (a fare table grows with the distance), so worth a look, but not wrong.
struct FallingFare
{
    int row = 0; // the stop where it falls
    int fare = 1;
    std::int16_t before = 0;
    std::int16_t value = 0;
};
std::vector<FallingFare> fallingFares(const RouteDocument &document);

// The highest ticket number any stop issues (0 when none does).
int highestTicket(const RouteDocument &document);

} // namespace faruna
