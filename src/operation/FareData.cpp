/*
 * Reads .hy3 route files into an in-memory fare table and encodes records back to the same byte
 * layout. loadRoute finds and opens the file, checks its record count against the table size and
 * the current SectionNo, and only then replaces the table, DataCount, DataPos and routeFilePath.
 * setRoute is the step above it and must store the new section first, because loadRoute takes it
 * from the member. The free functions at the end work on any QIODevice or byte array and do not
 * touch FareData's state.
 */
#include "FareData.h"

#include "common/Cp932.h"
#include "common/FileSystem.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>

namespace faruna {

namespace {

void appendInt16(QByteArray &bytes, std::int16_t value)
{
    // Going through unsigned keeps the bit pattern of negative values: -2 becomes 0xFFFE and is
    // stored as FE FF, low byte first, the order readUInt16 expects.
    const auto raw = static_cast<std::uint16_t>(value);
    bytes.append(static_cast<char>(raw & 0xFF));
    bytes.append(static_cast<char>(raw >> 8));
}

// Reads one little-endian 16-bit value; false when the data ends first.
bool readUInt16(QIODevice &device, std::uint16_t &value)
{
    char raw[2];
    if (device.read(raw, 2) != 2)
        return false;
    value = qFromLittleEndian<std::uint16_t>(raw);
    return true;
}

// One record; a field the data cuts off stays empty, and so does everything after it.
bool readRecord(QIODevice &device, FareRecord &record)
{
    std::uint16_t nameBytes = 0;
    if (!readUInt16(device, nameBytes))
        return false;
    const QByteArray name = device.read(nameBytes);
    // A read near the end of the data returns fewer bytes than asked for, so the size comparison
    // is what detects a name that is cut off.
    if (name.size() != nameBytes)
        return false;
    record.StopName = fromCp932(name);
    std::uint16_t value = 0;
    if (!readUInt16(device, value))
        return false;
    record.TicketNo = static_cast<std::int16_t>(value);
    for (std::int16_t &fare : record.fares) {
        if (!readUInt16(device, value))
            return false;
        fare = static_cast<std::int16_t>(value);
    }
    return true;
}

} // namespace

// k counts from 1, so k = 1 reads fares[0]. An index outside the range gives 0, which a caller
// cannot tell from a stored fare of 0.
std::int16_t FareRecord::Fares(int k) const
{
    if (k < 1 || k > FareCount)
        return 0;
    return fares[k - 1];
}

void FareRecord::setFares(int k, std::int16_t value)
{
    if (k >= 1 && k <= FareCount)
        fares[k - 1] = value;
}

FareData::FareData() = default;

void FareData::ClearFareTable()
{
    FareTable.fill(FareRecord{});
}

std::optional<Failure> FareData::SetFareField(int record, int column, const QString &value)
{
    if (record < 1 || record > FareTableSize || column != ColumnStopName)
        return Failure::indexOutOfRange();
    FareTable[record - 1].StopName = value;
    return std::nullopt;
}

// Takes the numeric columns, while the QString overload takes only the stop name. The range check
// admits every column from ColumnTicketNo to LastFareColumn, so FirstFareColumn must directly
// follow ColumnTicketNo or the subtraction below would go negative.
std::optional<Failure> FareData::SetFareField(int record, int column, std::int16_t value)
{
    if (record < 1 || record > FareTableSize || column < ColumnTicketNo || column > LastFareColumn)
        return Failure::indexOutOfRange();
    FareRecord &entry = FareTable[record - 1];
    if (column == ColumnTicketNo)
        entry.TicketNo = value;
    else
        entry.fares[column - FirstFareColumn] = value;
    return std::nullopt;
}

const FareRecord *FareData::record(int n) const
{
    if (n < 1 || n > FareTableSize)
        return nullptr;
    return &FareTable[n - 1];
}

// Looks only at the rows in use. The search starts from 0, so an empty table or one with only
// negative tickets gives 0.
std::int16_t FareData::highestTicket() const
{
    std::int16_t highest = 0;
    for (int r = 0; r < DataCount && r < FareTableSize; ++r)
        highest = std::max(highest, FareTable[size_t(r)].TicketNo);
    return highest;
}

QString FareData::LoadOutcome::message() const
{
    switch (result) {
    case LoadResult::Loaded:
        return {};
    case LoadResult::NotFound:
        return RouteMessage::notFound();
    case LoadResult::CountZero:
        return RouteMessage::countZero();
    case LoadResult::TooManyRecords:
        return RouteMessage::tooManyRecords();
    case LoadResult::SectionTooHigh:
        return RouteMessage::sectionTooHigh();
    case LoadResult::Failed:
        break;
    }
    // Only Failed gets here; the other results have fixed texts, so NotFound does not show the
    // description of the failure it carries.
    return failure.description;
}

FareData::LoadOutcome FareData::loadRoute(const QString &folder, const QString &routeFile)
{
    // Only an existing file is opened: opening a missing one for byte access would create it.
    const QString path = findDataFile(folder, routeFile + QStringLiteral(".hy3"));
    if (!FileExists(path))
        return {LoadResult::NotFound, Failure::fileNotFound()};
    QFile file(path);
    if (!openRegularFile(file))
        return {LoadResult::Failed, Failure::fileAccess()};

    const std::int16_t count = readHy3Count(file);
    if (count == 0)
        return {LoadResult::CountZero, {}};
    // The count is checked against the table before anything changes, so a refused file
    // leaves the route in service whole.
    if (count > FareTableSize)
        return {LoadResult::TooManyRecords, {}};
    // The count read as 16-bit signed: from 32768 up it is negative and below every section;
    // -32768 cannot have 1 taken from it.
    if (count == INT16_MIN)
        return {LoadResult::Failed, Failure::overflow()};
    // Sections run up to count - 1: with 20 records section 19 is accepted and section 20 refused.
    if (count - 1 < SectionNo)
        return {LoadResult::SectionTooHigh, {}};

    // The vector has count entries even when the file ends early, so the loop below can index it
    // up to count - 1; the records that could not be read are blank.
    const std::vector<FareRecord> records = readHy3Records(file, count);
    file.close();

    // Clearing first removes rows of a longer previous route: going from 50 stops to 20 would
    // otherwise leave rows 21 to 50 filled.
    ClearFareTable();
    for (int r = 1; r <= count; ++r) {
        const FareRecord &source = records[r - 1];
        SetFareField(r, ColumnStopName, source.StopName);
        SetFareField(r, ColumnTicketNo, source.TicketNo);
        for (int c = FirstFareColumn; c <= LastFareColumn; ++c)
            SetFareField(r, c, source.fares[c - FirstFareColumn]);
    }
    DataCount = count;
    // DataPos is zero-based, so section 1 starts at position 0.
    DataPos = static_cast<std::int16_t>(SectionNo - 1);
    routeFilePath = path;
    return {LoadResult::Loaded, {}};
}

FareData::LoadOutcome FareData::setRoute(const QString &folder, const QString &routeFile,
                                         const QString &routeNo, std::int16_t sectionNo)
{
    const QString previousRoute = RouteNo;
    const std::int16_t previousSection = SectionNo;
    RouteNo = routeNo;
    SectionNo = sectionNo;
    // loadRoute checks the count against SectionNo and derives DataPos from it, so both members
    // are set before the call and put back if it does not load.
    const LoadOutcome outcome = loadRoute(folder, routeFile);
    if (outcome.result != LoadResult::Loaded) {
        RouteNo = previousRoute;
        SectionNo = previousSection;
    }
    return outcome;
}

namespace RouteMessage {

QString countZero()
{
    return QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
}

QString sectionTooHigh()
{
    return QStringLiteral("指定した区間はデータの数よりも多いです...\r\n"
                          "  解決法：正しい区間を入力して下さい.");
}

QString notFound()
{
    return QStringLiteral("指定した系統のデータがありません...");
}

QString tooManyRecords()
{
    return QStringLiteral("指定した系統はデータの数が301を超えています...\r\n"
                          "  解決法：停留所を301以下にしたデータを用意して下さい.");
}

} // namespace RouteMessage

// Data shorter than two bytes gives 0, the same as a stored count of zero, so loadRoute reports an
// empty file as CountZero.
std::int16_t readHy3Count(QIODevice &device)
{
    std::uint16_t count = 0;
    if (!readUInt16(device, count))
        return 0;
    return static_cast<std::int16_t>(count);
}

std::vector<FareRecord> readHy3Records(QIODevice &device, int count, bool *complete)
{
    std::vector<FareRecord> records(count > 0 ? count : 0);
    bool whole = true;
    for (FareRecord &record : records) {
        if (!readRecord(device, record)) {
            // Drops the fields already read, so a record is either whole or blank; the ones after
            // it keep their default values.
            record = FareRecord{};
            whole = false;
            break;
        }
    }
    if (complete)
        *complete = whole;
    return records;
}

QByteArray encodeHy3Record(const FareRecord &record)
{
    const QByteArray name = toCp932(record.StopName);
    QByteArray bytes;
    bytes.reserve(Hy3RecordFixedBytes + name.size());
    // The length prefix counts code page 932 bytes, not characters, and holds at most 65535;
    // checkForHy3 tests for this before writing.
    appendInt16(bytes, static_cast<std::int16_t>(static_cast<std::uint16_t>(name.size())));
    bytes.append(name);
    appendInt16(bytes, record.TicketNo);
    for (std::int16_t fare : record.fares)
        appendInt16(bytes, fare);
    return bytes;
}

QByteArray encodeHy3(const std::vector<FareRecord> &records)
{
    QByteArray bytes;
    // The count is stored in 16 bits without a check here, so the caller must limit the number of
    // records.
    appendInt16(bytes, static_cast<std::int16_t>(records.size()));
    for (const FareRecord &record : records)
        bytes.append(encodeHy3Record(record));
    return bytes;
}

} // namespace faruna
