#pragma once
// A route as the editor holds it while the user works on it: the stops (name, ticket number,
// the 150 fares of each and what the LCD display shows beyond the .hy3) and the announcement
// tape. The three tables of the editor
// are views of one document; every change goes through the mutators below, which tell the views
// what changed. Undo commands call the mutators; nothing else does.

#include "operation/FareData.h"
#include "operation/RouteExtras.h"
#include "sound/TapeFile.h"

#include <QObject>
#include <QString>
#include <vector>

namespace faruna {

struct EditorStop
{
    FareRecord record;
    // The stop's share of the route's extras file: its reading (shown over the name on the LCD
    // display, and said by the announcements made from the names; empty: read as written), its
    // names in English, Chinese and Korean, and the IC-card fare of each ticket. It moves with
    // the stop.
    StopExtras extras;

    bool operator==(const EditorStop &) const = default;
};

// Which fare of a cell: the cash fare of the .hy3 or the IC-card fare of the extras.
enum class FareKind
{
    Cash,
    Ic
};

// One fare cell of the grid: stop row (0-based), fare number k (1..150), the value.
struct FareCell
{
    int row = 0;
    int fare = 1;
    std::int16_t value = 0;
};

class RouteDocument : public QObject
{
    Q_OBJECT

public:
    // The stepping-sound column the options dialog uses unless told otherwise.
    static constexpr int DefaultSoundColumn = FareCount;

    explicit RouteDocument(QObject *parent = nullptr);

    const std::vector<EditorStop> &stops() const { return m_stops; }
    const EditorStop &stop(int row) const { return m_stops[std::size_t(row)]; }
    int stopCount() const { return int(m_stops.size()); }
    const std::vector<TapeEntry> &tape() const { return m_tape; }
    int entryCount() const { return int(m_tape.size()); }

    // The fare number (1..150) whose value chooses the stepping sound of a stop.
    int soundColumn() const { return m_soundColumn; }
    void setSoundColumn(int fare);

    // The fare records in stop order, as the .hy3 holds them.
    std::vector<FareRecord> records() const;
    // The route's extras file as it would be written: the stops' extras and the 無券 ticket.
    RouteExtras extras() const;
    std::int16_t fare(int row, int fare, FareKind kind) const;

    // The ticket shown as 無券 on the LCD display (boarded where no ticket is issued); 0: none.
    // It names a fare column, so it stays with its ticket number as the fares do.
    int noTicket() const { return m_noTicket; }

    // Mutators; rows are 0-based and in range (the commands check before they are made).
    void replace(std::vector<EditorStop> stops, std::vector<TapeEntry> tape, int noTicket = 0);
    void insertStops(int row, const std::vector<EditorStop> &stops);
    std::vector<EditorStop> takeStops(int row, int count);
    void moveStop(int from, int to);
    void setStop(int row, const EditorStop &stop);
    // Cells of any rows and fares; views hear of the rectangle that holds them.
    void setFares(const std::vector<FareCell> &cells, FareKind kind = FareKind::Cash);
    void setNoTicket(int ticket);
    void replaceTape(std::vector<TapeEntry> tape);
    void insertEntries(int row, const std::vector<TapeEntry> &entries);
    std::vector<TapeEntry> takeEntries(int row, int count);
    void moveEntry(int from, int to);
    void setEntry(int row, const TapeEntry &entry);

signals:
    void stopsAboutToBeReset();
    void stopsReset();
    void stopsAboutToBeInserted(int first, int last);
    void stopsInserted();
    void stopsAboutToBeRemoved(int first, int last);
    void stopsRemoved();
    // to: the row the stop has after the move.
    void stopAboutToBeMoved(int from, int to);
    void stopMoved();
    void stopChanged(int row);
    void faresChanged(int firstRow, int lastRow, int firstFare, int lastFare, FareKind kind);
    void noTicketChanged();
    void soundColumnChanged();

    void tapeAboutToBeReset();
    void tapeReset();
    void entriesAboutToBeInserted(int first, int last);
    void entriesInserted();
    void entriesAboutToBeRemoved(int first, int last);
    void entriesRemoved();
    void entryAboutToBeMoved(int from, int to);
    void entryMoved();
    void entryChanged(int row);

private:
    std::vector<EditorStop> m_stops;
    std::vector<TapeEntry> m_tape;
    int m_soundColumn = DefaultSoundColumn;
    int m_noTicket = 0;
};

} // namespace faruna
