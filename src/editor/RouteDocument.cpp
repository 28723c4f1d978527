/*
 * Keeps the stops and the tape of a route and announces changes to the views. Inserting, removing,
 * moving and resetting rows signal before and after touching the vectors, since item models must
 * open and close such a change around it; changes of a value signal once, afterwards. Rows taken
 * out are returned, so an undo can put them back with the matching insert. Rows are not checked
 * here.
 */
#include "RouteDocument.h"

#include <algorithm>

namespace faruna {

namespace {

// to is the row after the move, because the insert happens once the item is out. From 0 to 2, A B
// C D becomes B C D and then B C A D, so a move downward needs no correction.
template <typename T> void moveElement(std::vector<T> &items, int from, int to)
{
    T item = std::move(items[std::size_t(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(item));
}

} // namespace

RouteDocument::RouteDocument(QObject *parent) : QObject(parent) {}

void RouteDocument::setSoundColumn(int fare)
{
    // Clamped before the comparison: 0 counts as 1 and 200 as 150, so an out-of-range request that
    // ends at the column in use raises no signal.
    fare = std::clamp(fare, 1, FareCount);
    if (fare == m_soundColumn)
        return;
    m_soundColumn = fare;
    emit soundColumnChanged();
}

std::vector<FareRecord> RouteDocument::records() const
{
    std::vector<FareRecord> records;
    records.reserve(m_stops.size());
    for (const EditorStop &stop : m_stops)
        records.push_back(stop.record);
    return records;
}

RouteExtras RouteDocument::extras() const
{
    RouteExtras extras;
    extras.noTicket = m_noTicket;
    extras.stops.reserve(m_stops.size());
    // Empty extras between filled ones are kept, as the place in the list is the stop's row. With
    // 5 stops and extras on rows 0 and 2, 3 entries remain.
    for (const EditorStop &stop : m_stops)
        extras.stops.push_back(stop.extras);
    // Stops after the last one with extras say nothing.
    while (!extras.stops.empty() && extras.stops.back().empty())
        extras.stops.pop_back();
    return extras;
}

std::int16_t RouteDocument::fare(int row, int fare, FareKind kind) const
{
    const EditorStop &at = stop(row);
    return kind == FareKind::Cash ? at.record.Fares(fare) : at.extras.icFare(fare);
}

void RouteDocument::replace(std::vector<EditorStop> stops, std::vector<TapeEntry> tape,
                            int noTicket)
{
    emit stopsAboutToBeReset();
    m_stops = std::move(stops);
    emit stopsReset();
    setNoTicket(noTicket);
    replaceTape(std::move(tape));
}

void RouteDocument::setNoTicket(int ticket)
{
    if (ticket == m_noTicket)
        return;
    m_noTicket = ticket;
    emit noTicketChanged();
}

void RouteDocument::insertStops(int row, const std::vector<EditorStop> &stops)
{
    if (stops.empty())
        return;
    // Both ends are inclusive: two stops at row 3 are announced as 3 to 4.
    emit stopsAboutToBeInserted(row, row + int(stops.size()) - 1);
    m_stops.insert(m_stops.begin() + row, stops.begin(), stops.end());
    emit stopsInserted();
}

std::vector<EditorStop> RouteDocument::takeStops(int row, int count)
{
    if (count <= 0)
        return {};
    emit stopsAboutToBeRemoved(row, row + count - 1);
    std::vector<EditorStop> taken(m_stops.begin() + row, m_stops.begin() + row + count);
    m_stops.erase(m_stops.begin() + row, m_stops.begin() + row + count);
    emit stopsRemoved();
    return taken;
}

void RouteDocument::moveStop(int from, int to)
{
    if (from == to)
        return;
    emit stopAboutToBeMoved(from, to);
    moveElement(m_stops, from, to);
    emit stopMoved();
}

void RouteDocument::setStop(int row, const EditorStop &stop)
{
    m_stops[std::size_t(row)] = stop;
    emit stopChanged(row);
}

void RouteDocument::setFares(const std::vector<FareCell> &cells, FareKind kind)
{
    if (cells.empty())
        return;
    int top = cells.front().row;
    int bottom = top;
    int left = cells.front().fare;
    int right = left;
    for (const FareCell &cell : cells) {
        EditorStop &stop = m_stops[std::size_t(cell.row)];
        if (kind == FareKind::Cash) {
            stop.record.setFares(cell.fare, cell.value);
        } else {
            // The list may be shorter than the ticket number and is then padded with 0. Fare 5 set
            // to 300 in {200, 210} gives {200, 210, 0, 0, 300}; setting it back to 0 trims the
            // list to {200, 210}.
            std::vector<std::int16_t> &ic = stop.extras.icFares;
            if (int(ic.size()) < cell.fare)
                ic.resize(std::size_t(cell.fare), 0);
            ic[std::size_t(cell.fare) - 1] = cell.value;
            // As the extras file holds them: no tickets without a fare at the end.
            while (!ic.empty() && ic.back() == 0)
                ic.pop_back();
        }
        top = std::min(top, cell.row);
        bottom = std::max(bottom, cell.row);
        left = std::min(left, cell.fare);
        right = std::max(right, cell.fare);
    }
    // One rectangle around the cells: row 2 fare 5 and row 7 fare 1 give rows 2 to 7 and fares 1
    // to 5, unchanged cells included.
    emit faresChanged(top, bottom, left, right, kind);
}

void RouteDocument::replaceTape(std::vector<TapeEntry> tape)
{
    emit tapeAboutToBeReset();
    m_tape = std::move(tape);
    emit tapeReset();
}

void RouteDocument::insertEntries(int row, const std::vector<TapeEntry> &entries)
{
    if (entries.empty())
        return;
    emit entriesAboutToBeInserted(row, row + int(entries.size()) - 1);
    m_tape.insert(m_tape.begin() + row, entries.begin(), entries.end());
    emit entriesInserted();
}

std::vector<TapeEntry> RouteDocument::takeEntries(int row, int count)
{
    if (count <= 0)
        return {};
    emit entriesAboutToBeRemoved(row, row + count - 1);
    std::vector<TapeEntry> taken(m_tape.begin() + row, m_tape.begin() + row + count);
    m_tape.erase(m_tape.begin() + row, m_tape.begin() + row + count);
    emit entriesRemoved();
    return taken;
}

void RouteDocument::moveEntry(int from, int to)
{
    if (from == to)
        return;
    // As with stops, to is the row the entry ends up at.
    emit entryAboutToBeMoved(from, to);
    moveElement(m_tape, from, to);
    emit entryMoved();
}

void RouteDocument::setEntry(int row, const TapeEntry &entry)
{
    m_tape[std::size_t(row)] = entry;
    emit entryChanged(row);
}

} // namespace faruna
