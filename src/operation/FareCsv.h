#pragma once
// Fare data as a spreadsheet: the UTF-8 CSV that users keep their routes in, turned into the
// .hy3 file the display reads, and back. Header row: 停留所名, 整理券番号, 運賃1 ... 運賃150 in any
// order; a fare column the header lacks is 0 at every stop.

#include "operation/FareData.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace faruna {

// Why a conversion failed, in Japanese and English, with the place it failed at.
struct ConvertError
{
    int line = 0;   // 1-based line of the input, 0 when the failure has no line
    int column = 0; // 1-based CSV column, 0 when the failure has no column
    QString japanese;
    QString english;

    // Two lines for the terminal: Japanese first, then English, each naming file, line, column.
    QString text(const QString &fileName) const;
};

struct FareRecords
{
    std::vector<FareRecord> records;
    std::optional<ConvertError> error; // records are meaningless when set
};

// Parses a UTF-8 CSV (a leading byte-order mark is allowed; quoted cells as spreadsheets write
// them; LF or CR LF). Rows whose cells are all empty are skipped.
FareRecords parseFareCsv(const QByteArray &utf8);

// Parses a whole .hy3 file strictly: a record count outside 0..301, a record that the file cuts
// off or a name that is not code page 932 is an error.
FareRecords parseHy3Strict(const QByteArray &bytes);

// Checks records for writing as .hy3: at most 301, names that code page 932 can hold and whose
// bytes fit the 16-bit count. Line numbers count records from 2, as rows under a header.
std::optional<ConvertError> checkForHy3(const std::vector<FareRecord> &records);

// The CSV of records with all 150 fare columns, UTF-8, CR LF.
QByteArray writeFareCsv(const std::vector<FareRecord> &records);

// The converter: IN.csv OUT.hy3 or IN.hy3 OUT.csv, told apart by the extensions (in any letter
// case). Nothing is written unless the whole input converts.
std::optional<ConvertError> convertFareFile(const QString &inPath, const QString &outPath);

} // namespace faruna
