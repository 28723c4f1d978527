#pragma once
// Every change the user makes to a route, as one undoable step on the editor's undo stack. The
// checks that need the whole route (301 stops at most) are made here, before anything changes;
// the cell checks are RouteRules'.

#include "editor/RouteDocument.h"

#include <QString>
#include <optional>
#include <vector>

class QUndoStack;

namespace faruna {

class RouteEdits
{
public:
    RouteEdits(RouteDocument &document, QUndoStack &stack);

    RouteDocument &document() { return m_document; }
    QUndoStack &stack() { return m_stack; }

    // Stops. A refused change returns its message and leaves the route as it was.
    std::optional<QString> setStopName(int row, const QString &name);
    std::optional<QString> setReading(int row, const QString &reading);
    // The stop's name in English, Chinese or Korean for the LCD display.
    std::optional<QString> setForeignName(int row, StopLanguage language, const QString &name);
    // The ticket shown as 無券, 0 for none.
    void setNoTicket(int ticket);
    void setTicketNo(int row, std::int16_t ticketNo);
    // count new stops before row (row == stopCount() appends), each named empty, issuing the
    // ticket of its place.
    std::optional<QString> insertStops(int row, int count);
    void removeStops(int row, int count);
    // Moves the stop at row to the row `to`.
    void moveStop(int row, int to);
    // Ticket numbers by place, 1 for the first stop on; the last stop, where nobody boards,
    // issues none.
    void renumberTickets();

    // Fares: the cells that differ from their value now, as one step named text.
    void setFares(std::vector<FareCell> cells, const QString &text, FareKind kind = FareKind::Cash);

    // Announcements.
    std::optional<QString> setEntryText(int row, const QString &text);
    void setEntryFlags(int row, std::int16_t stepFlag, std::int16_t soundFlag);
    void insertEntries(int row, int count);
    void removeEntries(int row, int count);
    void moveEntry(int row, int to);
    void replaceTape(std::vector<TapeEntry> tape, const QString &text);

    // The whole route at once (an import), as one step.
    std::optional<QString> replaceRoute(std::vector<EditorStop> stops, std::vector<TapeEntry> tape,
                                        int noTicket, const QString &text);

private:
    void push(const QString &text, std::function<void()> redo, std::function<void()> undo);
    void changeStop(int row, const EditorStop &after, const QString &text);

    RouteDocument &m_document;
    QUndoStack &m_stack;
};

} // namespace faruna
