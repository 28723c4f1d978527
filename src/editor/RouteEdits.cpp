/*
 * Turns each edit of a route into a step on the undo stack, so the document is changed only
 * through steps that can be reversed. An edit reads the present state, leaves early when it is
 * refused or would change nothing, and otherwise hands push a pair of closures holding the new and
 * the old values. Steps name their target by row number, which stays right because the stack
 * replays them in strict order. A change made to the document past the stack would make those rows
 * and old values stale.
 */
#include "RouteEdits.h"

#include "editor/RouteRules.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <functional>

namespace faruna {

namespace {

// A step of the undo stack that runs what it was given.
class EditCommand : public QUndoCommand
{
public:
    // Both closures must own copies of the data they need, since they run long after the edit that
    // made them has returned.
    EditCommand(const QString &text, std::function<void()> redo, std::function<void()> undo)
        : QUndoCommand(text), m_redo(std::move(redo)), m_undo(std::move(undo))
    {
    }
    void redo() override { m_redo(); }
    void undo() override { m_undo(); }

private:
    // Called in place and never moved from, so a step can be undone and redone any number of
    // times.
    std::function<void()> m_redo;
    std::function<void()> m_undo;
};

} // namespace

// Neither object is owned. The steps keep a plain pointer to the document, so it has to be alive
// whenever the stack undoes or redoes.
RouteEdits::RouteEdits(RouteDocument &document, QUndoStack &stack)
    : m_document(document), m_stack(stack)
{
}

// The document has already changed when this returns, so callers must take their old values first.
// The stack owns the command and discards any undone steps above it.
void RouteEdits::push(const QString &text, std::function<void()> redo, std::function<void()> undo)
{
    // The stack runs redo as it takes the step.
    m_stack.push(new EditCommand(text, std::move(redo), std::move(undo)));
}

// Stores the whole stop on both sides, so one function serves every single-stop edit. The row must
// exist.
void RouteEdits::changeStop(int row, const EditorStop &after, const QString &text)
{
    const EditorStop before = m_document.stop(row);
    // An equal stop adds no step, so retyping the same value neither marks the route as modified
    // nor drops the steps that could be redone.
    if (before == after)
        return;
    RouteDocument *document = &m_document;
    push(
        text, [document, row, after] { document->setStop(row, after); },
        [document, row, before] { document->setStop(row, before); });
}

// Returns the refusal text, or nothing when the name was accepted or was already the same. The
// name is kept as typed, whereas readings and foreign names are trimmed.
std::optional<QString> RouteEdits::setStopName(int row, const QString &name)
{
    if (auto problem = RouteRules::stopNameProblem(name))
        return problem;
    EditorStop after = m_document.stop(row);
    after.record.StopName = name;
    changeStop(row, after, QStringLiteral("停留所名の変更"));
    return std::nullopt;
}

std::optional<QString> RouteEdits::setReading(int row, const QString &reading)
{
    // The rule sees the text as typed; trimming comes only after it passes.
    if (auto problem = RouteRules::readingProblem(reading))
        return problem;
    EditorStop after = m_document.stop(row);
    after.extras.reading = reading.trimmed();
    changeStop(row, after, QStringLiteral("読みの変更"));
    return std::nullopt;
}

std::optional<QString> RouteEdits::setForeignName(int row, StopLanguage language,
                                                  const QString &name)
{
    if (auto problem = RouteRules::foreignNameProblem(name))
        return problem;
    EditorStop after = m_document.stop(row);
    const QString taken = name.trimmed();
    switch (language) {
    case StopLanguage::English:
        after.extras.english = taken;
        break;
    case StopLanguage::Chinese:
        after.extras.chinese = taken;
        break;
    case StopLanguage::Korean:
        after.extras.korean = taken;
        break;
    // There is no extras field to set for this language, so the call ends without a step and
    // reports no problem.
    case StopLanguage::Japanese:
        return std::nullopt;
    }
    changeStop(row, after, QStringLiteral("外国語の名前の変更"));
    return std::nullopt;
}

void RouteEdits::setNoTicket(int ticket)
{
    const int before = m_document.noTicket();
    if (ticket == before)
        return;
    RouteDocument *document = &m_document;
    push(
        QStringLiteral("無券の変更"), [document, ticket] { document->setNoTicket(ticket); },
        [document, before] { document->setNoTicket(before); });
}

void RouteEdits::setTicketNo(int row, std::int16_t ticketNo)
{
    EditorStop after = m_document.stop(row);
    after.record.TicketNo = ticketNo;
    changeStop(row, after, QStringLiteral("整理券番号の変更"));
}

std::optional<QString> RouteEdits::insertStops(int row, int count)
{
    if (count <= 0)
        return std::nullopt;
    // Checked before the new stops are built, so a refusal leaves both document and stack
    // untouched.
    if (m_document.stopCount() + count > FareTableSize)
        return RouteRules::tooManyStops();
    // New stops are numbered from their position: two inserted at row 3 get 4 and 5, capped at
    // MaxTicketNo. The stops after them keep their old numbers until renumberTickets is run.
    std::vector<EditorStop> added(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        added[std::size_t(i)].record.TicketNo =
            static_cast<std::int16_t>(std::min(row + i + 1, RouteRules::MaxTicketNo));
    RouteDocument *document = &m_document;
    push(
        QStringLiteral("停留所の挿入"),
        [document, row, added] { document->insertStops(row, added); },
        [document, row, count] { document->takeStops(row, count); });
    return std::nullopt;
}

void RouteEdits::removeStops(int row, int count)
{
    // Clips a range that runs past the end: with 10 stops, row 8 and count 5 remove 2. A row at or
    // beyond the end gives zero or less and stops below.
    count = std::min(count, m_document.stopCount() - row);
    if (row < 0 || count <= 0)
        return;
    // Copied before the push, because the undo has to put back the full stops and not just blank
    // rows.
    const std::vector<EditorStop> removed(m_document.stops().begin() + row,
                                          m_document.stops().begin() + row + count);
    RouteDocument *document = &m_document;
    push(
        QStringLiteral("停留所の削除"), [document, row, count] { document->takeStops(row, count); },
        [document, row, removed] { document->insertStops(row, removed); });
}

void RouteEdits::moveStop(int row, int to)
{
    if (row == to || row < 0 || to < 0 || row >= m_document.stopCount() ||
        to >= m_document.stopCount())
        return;
    // The undo is the same move with the rows exchanged, which works because "to" is the row where
    // the stop ends up.
    RouteDocument *document = &m_document;
    push(
        QStringLiteral("停留所の移動"), [document, row, to] { document->moveStop(row, to); },
        [document, row, to] { document->moveStop(to, row); });
}

void RouteEdits::renumberTickets()
{
    const std::vector<EditorStop> before = m_document.stops();
    std::vector<EditorStop> after = before;
    for (std::size_t i = 0; i < after.size(); ++i) {
        // The last stop gets 0 unless it is the only one: four stops become 1, 2, 3, 0, and a
        // single stop becomes 1.
        const bool last = i + 1 == after.size() && after.size() > 1;
        after[i].record.TicketNo =
            last ? 0
                 : static_cast<std::int16_t>(std::min<int>(int(i) + 1, RouteRules::MaxTicketNo));
    }
    // Without this test an unchanged route would still leave an empty macro on the stack.
    if (after == before)
        return;
    // The macro joins the single changes into one undo step; changeStop skips the stops whose
    // number is already right.
    m_stack.beginMacro(QStringLiteral("整理券番号の振り直し"));
    for (std::size_t i = 0; i < after.size(); ++i)
        changeStop(int(i), after[i], QStringLiteral("整理券番号の変更"));
    m_stack.endMacro();
}

// Writes a batch of cells in the table chosen by kind as one step. Only cells that differ are
// kept, and the old values are all read before anything is written.
void RouteEdits::setFares(std::vector<FareCell> cells, const QString &text, FareKind kind)
{
    std::vector<FareCell> before;
    std::vector<FareCell> after;
    before.reserve(cells.size());
    after.reserve(cells.size());
    for (const FareCell &cell : cells) {
        const std::int16_t now = m_document.fare(cell.row, cell.fare, kind);
        if (now == cell.value)
            continue;
        before.push_back({cell.row, cell.fare, now});
        after.push_back(cell);
    }
    if (after.empty())
        return;
    RouteDocument *document = &m_document;
    push(
        text, [document, after = std::move(after), kind] { document->setFares(after, kind); },
        [document, before = std::move(before), kind] { document->setFares(before, kind); });
}

std::optional<QString> RouteEdits::setEntryText(int row, const QString &text)
{
    if (auto problem = RouteRules::announcementProblem(text))
        return problem;
    // The row is not checked here, so it must be an existing entry.
    TapeEntry after = m_document.tape()[std::size_t(row)];
    const TapeEntry before = after;
    after.text = text;
    if (after == before)
        return std::nullopt;
    RouteDocument *document = &m_document;
    push(
        QStringLiteral("放送文の変更"), [document, row, after] { document->setEntry(row, after); },
        [document, row, before] { document->setEntry(row, before); });
    return std::nullopt;
}

// Sets both flags in one step, so a single undo restores the pair.
void RouteEdits::setEntryFlags(int row, std::int16_t stepFlag, std::int16_t soundFlag)
{
    const TapeEntry before = m_document.tape()[std::size_t(row)];
    TapeEntry after = before;
    after.stepFlag = stepFlag;
    after.soundFlag = soundFlag;
    if (after == before)
        return;
    RouteDocument *document = &m_document;
    push(
        QStringLiteral("放送の設定の変更"),
        [document, row, after] { document->setEntry(row, after); },
        [document, row, before] { document->setEntry(row, before); });
}

void RouteEdits::insertEntries(int row, int count)
{
    // Going over MaxTapeEntries does nothing and reports nothing, unlike insertStops, so a caller
    // that wants a message must check the limit itself.
    if (count <= 0 || m_document.entryCount() + count > MaxTapeEntries)
        return;
    const std::vector<TapeEntry> added(std::size_t(count), TapeEntry{QString(), 1, 0});
    RouteDocument *document = &m_document;
    push(
        QStringLiteral("放送の挿入"),
        [document, row, added] { document->insertEntries(row, added); },
        [document, row, count] { document->takeEntries(row, count); });
}

void RouteEdits::removeEntries(int row, int count)
{
    // The same clipping as in removeStops.
    count = std::min(count, m_document.entryCount() - row);
    if (row < 0 || count <= 0)
        return;
    const std::vector<TapeEntry> removed(m_document.tape().begin() + row,
                                         m_document.tape().begin() + row + count);
    RouteDocument *document = &m_document;
    push(
        QStringLiteral("放送の削除"), [document, row, count] { document->takeEntries(row, count); },
        [document, row, removed] { document->insertEntries(row, removed); });
}

void RouteEdits::moveEntry(int row, int to)
{
    if (row == to || row < 0 || to < 0 || row >= m_document.entryCount() ||
        to >= m_document.entryCount())
        return;
    RouteDocument *document = &m_document;
    push(
        QStringLiteral("放送の移動"), [document, row, to] { document->moveEntry(row, to); },
        [document, row, to] { document->moveEntry(to, row); });
}

// Swaps the whole list in one step and keeps a full copy of both lists for as long as the step
// stays on the stack.
void RouteEdits::replaceTape(std::vector<TapeEntry> tape, const QString &text)
{
    const std::vector<TapeEntry> before = m_document.tape();
    if (before == tape)
        return;
    RouteDocument *document = &m_document;
    push(
        text, [document, tape] { document->replaceTape(tape); },
        [document, before] { document->replaceTape(before); });
}

// Replaces stops, entries and the no-ticket value together, so one undo brings back the entire
// former route. Only the number of stops is checked, not their contents, and a step is added even
// when nothing differs.
std::optional<QString> RouteEdits::replaceRoute(std::vector<EditorStop> stops,
                                                std::vector<TapeEntry> tape, int noTicket,
                                                const QString &text)
{
    if (stops.size() > std::size_t(FareTableSize))
        return RouteRules::tooManyStops();
    const std::vector<EditorStop> stopsBefore = m_document.stops();
    const std::vector<TapeEntry> tapeBefore = m_document.tape();
    const int noTicketBefore = m_document.noTicket();
    RouteDocument *document = &m_document;
    push(
        text, [document, stops, tape, noTicket] { document->replace(stops, tape, noTicket); },
        [document, stopsBefore, tapeBefore, noTicketBefore] {
            document->replace(stopsBefore, tapeBefore, noTicketBefore);
        });
    return std::nullopt;
}

} // namespace faruna
