/*
 * Computes lists of fare cells from ranges, zones or an existing row, and searches a route for
 * falling fares. The document is only read; applying a list is left to the caller. The zone and
 * falling-fare functions both start from the table of issuing rows, which tells where each
 * ticket's holder boarded.
 */
#include "FareFill.h"

#include <algorithm>
#include <cstdlib>

namespace faruna {

namespace {

// The row of the stop that issues ticket k, for k = 1..150; -1 when no stop does. The first
// stop wins when two issue the same number.
std::vector<int> issuingRows(const RouteDocument &document)
{
    // One element more than there are fares, so a ticket number indexes directly and element 0
    // stays unused.
    std::vector<int> rows(FareCount + 1, -1);
    for (int row = 0; row < document.stopCount(); ++row) {
        const int ticket = document.stop(row).record.TicketNo;
        if (ticket >= 1 && ticket <= FareCount && rows[std::size_t(ticket)] < 0)
            rows[std::size_t(ticket)] = row;
    }
    return rows;
}

} // namespace

std::vector<FareCell> fillRange(const std::vector<CellRange> &ranges, std::int16_t value)
{
    std::size_t count = 0;
    for (const CellRange &range : ranges)
        count +=
            std::size_t(range.bottom - range.top + 1) * std::size_t(range.right - range.left + 1);
    std::vector<FareCell> cells;
    cells.reserve(count);
    for (const CellRange &range : ranges) {
        for (int row = range.top; row <= range.bottom; ++row) {
            for (int fare = range.left; fare <= range.right; ++fare)
                cells.push_back({row, fare, value});
        }
    }
    return cells;
}

std::vector<FareCell> copyDown(const RouteDocument &document, const std::vector<CellRange> &ranges,
                               FareKind kind)
{
    std::vector<FareCell> cells;
    for (const CellRange &range : ranges) {
        // A range of one row yields nothing. Values come from the document, not from cells already
        // listed, so overlapping ranges do not feed each other.
        for (int row = range.top + 1; row <= range.bottom; ++row) {
            for (int fare = range.left; fare <= range.right; ++fare)
                cells.push_back({row, fare, document.fare(range.top, fare, kind)});
        }
    }
    return cells;
}

int highestTicket(const RouteDocument &document)
{
    int highest = 0;
    for (const EditorStop &stop : document.stops())
        highest = std::max<int>(highest, stop.record.TicketNo);
    // Capped so that callers can index the issuing rows with any ticket up to the result.
    return std::min(highest, FareCount);
}

std::vector<FareCell> zoneFares(const RouteDocument &document, const std::vector<int> &zones,
                                const std::vector<std::int16_t> &farePerDifference)
{
    std::vector<FareCell> cells;
    // An empty fare table would make the last index -1, and a zone list shorter than the stops
    // would be read past its end; both give no cells.
    if (farePerDifference.empty() || zones.size() < std::size_t(document.stopCount()))
        return cells;
    const std::vector<int> issuedAt = issuingRows(document);
    const int tickets = highestTicket(document);
    const int lastDifference = int(farePerDifference.size()) - 1;
    for (int row = 0; row < document.stopCount(); ++row) {
        for (int ticket = 1; ticket <= tickets; ++ticket) {
            const int from = issuedAt[std::size_t(ticket)];
            std::int16_t fare = 0;
            if (from >= 0 && from < row) {
                const int difference = std::abs(zones[std::size_t(row)] - zones[std::size_t(from)]);
                // With fares {160, 180, 210}, zones 1 and 3 differ by 2 and give 210; zones 1 and
                // 6 differ by 5, which is cut to index 2 and gives 210 too.
                fare = farePerDifference[std::size_t(std::min(difference, lastDifference))];
            }
            // Cells with fare 0 are listed as well, so old fares at stops up to boarding are
            // covered by the result.
            cells.push_back({row, ticket, fare});
        }
    }
    return cells;
}

std::vector<FallingFare> fallingFares(const RouteDocument &document)
{
    std::vector<FallingFare> falls;
    const std::vector<int> issuedAt = issuingRows(document);
    const int tickets = highestTicket(document);
    for (int ticket = 1; ticket <= tickets; ++ticket) {
        const int from = issuedAt[std::size_t(ticket)];
        if (from < 0)
            continue;
        // From the first stop after boarding on: a fare of 0 or -1 shows nothing and is no fall.
        for (int row = from + 2; row < document.stopCount(); ++row) {
            const std::int16_t before = document.stop(row - 1).record.Fares(ticket);
            const std::int16_t value = document.stop(row).record.Fares(ticket);
            // Only neighbouring stops are compared, each drop on its own: 200, 180, 170 gives two
            // entries, while 200, 0, 180 gives none because the 0 breaks both pairs. For a ticket
            // issued at row 3, the first pair is rows 4 and 5.
            if (before > 0 && value > 0 && value < before)
                falls.push_back({row, ticket, before, value});
        }
    }
    return falls;
}

} // namespace faruna
