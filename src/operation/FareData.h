#pragma once
// The fare data of the route in service: the fare table of up to 301 stops read from the route's
// fare data file (.hy3), and the route state that stepping moves through.
//
// A .hy3 file is a 16-bit record count followed by that many stop records, little-endian, no
// header beyond the count: name byte count (16-bit unsigned), the name in code page 932, the
// ticket number (16-bit signed) and 150 fares (16-bit signed each), 304 bytes plus the name.

#include "operation/Failure.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;

namespace faruna {

constexpr int FareCount = 150;     // fares per stop; 1..18 are the fare slots, the rest data
constexpr int FareTableSize = 301; // stops a route can hold
constexpr int FareSlotCount = 18;

// Columns address a record's fields: 1 the name, 2 the ticket number, 3..152 fares 1..150.
constexpr int ColumnStopName = 1;
constexpr int ColumnTicketNo = 2;
constexpr int FirstFareColumn = 3;
constexpr int LastFareColumn = FirstFareColumn + FareCount - 1;

// Bytes of a record beside its name: name count, ticket number, 150 fares.
constexpr int Hy3RecordFixedBytes = 2 + 2 + 2 * FareCount;

struct FareRecord
{
    QString StopName;
    std::int16_t TicketNo = 0;
    std::array<std::int16_t, FareCount> fares{}; // fares[k - 1] holds Fares(k)

    // Fare k, k = 1..150. A fare number outside that range (an option list with nothing
    // selected) reads as 0.
    std::int16_t Fares(int k) const;
    void setFares(int k, std::int16_t value);

    bool operator==(const FareRecord &) const = default;
};

class FareData
{
public:
    FareData();

    // Empties all 301 entries: empty names, ticket numbers and fares 0.
    void ClearFareTable();

    // record is the 1-based file record (entry record - 1). Column 1 takes the name,
    // columns 2..152 the numbers. A record outside 1..301 or a column outside its range fails
    // with an index out of range and changes nothing.
    std::optional<Failure> SetFareField(int record, int column, const QString &value);
    std::optional<Failure> SetFareField(int record, int column, std::int16_t value);

    // The entry of 1-based record n; nullptr outside 1..301.
    const FareRecord *record(int n) const;

    // What reading a route's file ended in. Every refusal leaves the table, DataCount and
    // DataPos as they were.
    enum class LoadResult
    {
        Loaded,
        NotFound,       // no such file (none is created)
        CountZero,      // the file says it holds no stops
        TooManyRecords, // more stops than the table holds
        SectionTooHigh, // SectionNo not below the count
        Failed          // the file could not be read; see failure
    };
    struct LoadOutcome
    {
        LoadResult result = LoadResult::Failed;
        Failure failure; // for Failed
        // The text of the operator's message box, empty for Loaded.
        QString message() const;
    };

    // Reads routeFile + ".hy3" from folder (folder "" is the current folder; a trailing
    // separator is optional) for the section in SectionNo. On success the whole table is
    // replaced, DataCount is the file's count and DataPos is SectionNo - 1. A file shorter than
    // its count gives empty records for the stops it lacks.
    LoadOutcome loadRoute(const QString &folder, const QString &routeFile);

    // The operator's route setting: RouteNo and SectionNo take the entry and routeFile + ".hy3"
    // is read for it. A refused setting leaves the route in service exactly as it was, its
    // route number and section included, so stepping goes on with the fares on display.
    LoadOutcome setRoute(const QString &folder, const QString &routeFile, const QString &routeNo,
                         std::int16_t sectionNo);

    // The route state, alive for the whole run.
    std::array<FareRecord, FareTableSize> FareTable;
    QString RouteNo;            // exactly as entered: list digits or keypad text
    std::int16_t SectionNo = 0; // 1..300
    std::int16_t DataCount = 0; // stops of the route in service
    std::int16_t DataPos = 0;   // entry of the stop on display, 0..DataCount - 1
    // The file the route in service was read from, as found (its letter case may differ).
    QString routeFilePath;

    // The highest ticket number the route in service issues; 0 when it issues none.
    std::int16_t highestTicket() const;
};

// The texts of the route-setting message boxes.
namespace RouteMessage {
QString countZero();
QString sectionTooHigh();
QString notFound();
QString tooManyRecords();
} // namespace RouteMessage

// .hy3 reading: the count at the start of the file (0 when the file is shorter than 2 bytes),
// then `count` records; the records the data lacks come back empty and complete is false.
std::int16_t readHy3Count(QIODevice &device);
std::vector<FareRecord> readHy3Records(QIODevice &device, int count, bool *complete = nullptr);

// .hy3 writing. Names are encoded in code page 932 as they are; callers that take names from
// users check them first (isCp932Encodable).
QByteArray encodeHy3Record(const FareRecord &record);
QByteArray encodeHy3(const std::vector<FareRecord> &records);

} // namespace faruna
