#pragma once
// Fare data as a spreadsheet: the CSV that users keep their routes in (UTF-8, or code page 932
// as a Japanese spreadsheet saves it), turned into the .hy3 file the display reads, and back.
// Header row: 停留所名, 整理券番号, 運賃1 ... 運賃150 in any order (full-width digits too); a fare
// column the header lacks is 0 at every stop, a column of another heading is skipped.

#include "operation/FareData.h"
#include "operation/RouteExtras.h"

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
    bool aboutOutput = false; // the output file failed, not the input

    // Two lines for the terminal: Japanese first, then English, each naming file, line, column.
    QString text(const QString &fileName) const;
    // The same for a warning, which does not stop the conversion.
    QString warningText(const QString &fileName) const;
};

// How the bytes of a CSV were read.
enum class CsvEncoding
{
    Utf8,
    Cp932,
};

struct FareRecords
{
    std::vector<FareRecord> records;
    std::optional<ConvertError> error; // records are meaningless when set
    // Things the display will not show as the spreadsheet means them; the records are good.
    std::vector<ConvertError> warnings;
    CsvEncoding encoding = CsvEncoding::Utf8;
    int fareColumns = 0; // fare columns the heading row names
    // What the extra columns (読み, 英語, 中国語, 韓国語, 無券, IC運賃k) hold, for the
    // route's extras file; empty without them.
    RouteExtras extras;
};

// Parses a CSV (a leading byte-order mark is allowed; quoted cells as spreadsheets write them;
// LF or CR LF). The bytes are UTF-8 when they are valid UTF-8, else code page 932 when they are
// valid as that. Rows whose cells are all empty are skipped; reading stops at the first stop
// beyond the 301 a route holds. Numbers may be written as spreadsheets show them: 1,050, 230.0,
// full-width digits.
FareRecords parseFareCsv(const QByteArray &utf8);

// Parses a whole .hy3 file strictly: a record count outside 0..301, a record that the file cuts
// off or a name that is not code page 932 is an error.
FareRecords parseHy3Strict(const QByteArray &bytes);

// Checks records for writing as .hy3: at most 301, names that code page 932 can hold and whose
// bytes fit the 16-bit count. Line numbers count records from 2, as rows under a header.
std::optional<ConvertError> checkForHy3(const std::vector<FareRecord> &records);

// The CSV of records with all 150 fare columns, UTF-8, CR LF, and the extra columns of extras
// when it holds anything.
QByteArray writeFareCsv(const std::vector<FareRecord> &records, const RouteExtras &extras = {});

// What a conversion did.
struct ConvertReport
{
    std::optional<ConvertError> error; // nothing was written when set
    std::vector<ConvertError> warnings;
    int stops = 0;
    int fareColumns = 0;
    std::optional<CsvEncoding> encoding; // of a CSV input
    QString extrasFile;                  // the route's extras file written beside the .hy3

    // One line for the terminal on success: stops, fare columns, output file (and how a CSV
    // was read), in Japanese and English.
    QString summary(const QString &outputName) const;
};

// Inputs larger than this are refused before they are read.
constexpr qint64 MaxConvertInputBytes = qint64(64) << 20;

// The converter: IN.csv OUT.hy3 or IN.hy3 OUT.csv, told apart by the extensions (in any letter
// case). Nothing is written unless the whole input converts, and never over the input itself.
// The route's extras go along: a CSV with extra columns writes the extras file beside the .hy3
// too, and the extras file beside an input .hy3 comes back as extra columns.
ConvertReport convertFareFileReport(const QString &inPath, const QString &outPath);
// The same, reporting only the failure.
std::optional<ConvertError> convertFareFile(const QString &inPath, const QString &outPath);

} // namespace faruna
