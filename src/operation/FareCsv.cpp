/*
 * Converts a route's fare table between CSV text and Hy3 bytes, in memory or from file to file.
 * From CSV, the bytes are decoded, split into rows by CsvReader, and read through the list of
 * column targets that mapHeader makes from the heading row, so that row must come before the
 * stops. From Hy3, the records are checked one by one and written out as text. The first error
 * ends a conversion and travels in the result, while warnings collect beside it.
 * convertFareFileReport picks the direction by the file extensions and writes nothing until the
 * whole input has been converted.
 */
#include "FareCsv.h"

#include "operation/RouteExtrasCsv.h"

#include "common/Cp932.h"
#include "common/Cp932Table.h"
#include "common/FileSystem.h"
#include "common/SafeSaveFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <sys/stat.h>

namespace faruna {

namespace {

// These headings serve both directions: mapHeader recognises them and writeFareCsv writes them, so
// a change here also changes which existing CSV files can be read.
const QString StopNameHeader = QStringLiteral("停留所名");
const QString TicketNoHeader = QStringLiteral("整理券番号");
const QString FareHeaderPrefix = QStringLiteral("運賃");

// A row as CsvReader delivers it. Quoted line breaks can stretch it over several lines of text,
// which is why it carries its own line number instead of being numbered by position.
struct CsvRow
{
    int line = 0; // line the row starts on
    QStringList cells;
};

// Line and column count from 1; a 0 means there is no such place to name, and placedText then
// leaves that part out.
ConvertError error(int line, int column, QString japanese, QString english)
{
    return {line, column, std::move(japanese), std::move(english)};
}

// At most this many characters of a cell are quoted in a message.
constexpr qsizetype QuotedCharacters = 40;

// A cell as a message quotes it: cut after 40 characters (never inside a surrogate pair).
QString quote(const QString &cell)
{
    if (cell.size() <= QuotedCharacters)
        return cell;
    qsizetype cut = QuotedCharacters;
    // If the 40th character is the first half of a surrogate pair, its other half would be the
    // 41st, so the cut moves back to 39.
    if (cell.at(cut - 1).isHighSurrogate())
        --cut;
    return cell.left(cut) + QStringLiteral("…");
}

// Reads CSV text row by row, so that rows past the limit are never kept. Quoted cells may hold
// commas, doubled quotes and line breaks.
class CsvReader
{
public:
    explicit CsvReader(const QString &text) : m_text(text) {}

    // The next row, or nothing at the end of the text or on an error (then failure() is set).
    std::optional<CsvRow> next()
    {
        // A failure is final: later calls keep returning nothing. Testing for the end here also
        // means that a closing line break adds no empty row, so "a,b" with a line break after it
        // is one row.
        if (m_error || m_at >= m_text.size())
            return std::nullopt;
        CsvRow row{m_line, {}};
        QString cell;
        bool quoted = false;      // inside a quoted cell
        bool cellStarted = false; // the current cell has characters or quotes
        int quoteLine = 0;
        while (m_at < m_text.size()) {
            // From here on m_at points one past c, so m_text.at(m_at) in the tests below is the
            // character after c.
            const QChar c = m_text.at(m_at++);
            // Tested before the quote handling, so a NUL is refused inside quoted cells as well.
            if (c == u'\0') {
                m_error = error(m_line, int(row.cells.size()) + 1,
                                QStringLiteral("NUL 文字 (0x00) があります。"),
                                QStringLiteral("a NUL character (0x00) stands here."));
                return std::nullopt;
            }
            if (quoted) {
                if (c == u'"') {
                    // A doubled quote stands for one quote character: "a""b" is read as a"b. The
                    // second quote is stepped over so that it cannot close the cell.
                    if (m_at < m_text.size() && m_text.at(m_at) == u'"') {
                        cell.append(u'"');
                        ++m_at;
                    } else {
                        // cellStarted stays true after the closing quote, so anything up to the
                        // next comma is added as it stands: "a"b"c is read as ab"c.
                        quoted = false;
                    }
                } else {
                    // Inside quotes the line is counted at the LF, so a CR LF pair counts once;
                    // both characters stay in the cell.
                    if (c == u'\n')
                        ++m_line;
                    cell.append(c);
                }
                continue;
            }
            // A quote opens a quoted cell just at the cell's very start. In 5"x the quote comes
            // after a character and is kept as text.
            if (c == u'"' && !cellStarted) {
                quoted = true;
                cellStarted = true;
                quoteLine = m_line;
            } else if (c == u',') {
                row.cells.append(cell);
                cell.clear();
                cellStarted = false;
            } else if (c == u'\r' && m_at < m_text.size() && m_text.at(m_at) == u'\n') {
                continue; // the LF ends the row
            } else if (c == u'\n' || c == u'\r') {
                // A lone CR ends a row like an LF does. The row took its line number before this
                // step, so it keeps the line it started on.
                ++m_line;
                row.cells.append(cell);
                return row;
            } else {
                cell.append(c);
                cellStarted = true;
            }
        }
        // The text ran out inside a quoted cell. By now m_line may be far below the opening quote,
        // so the message points at quoteLine, where the mistake can be found.
        if (quoted) {
            m_error = error(quoteLine, int(row.cells.size()) + 1,
                            QStringLiteral("引用符 \" で始まったセルが閉じられていません。"),
                            QStringLiteral("a cell that opens with a quote \" is never closed."));
            return std::nullopt;
        }
        // Last row of a text that does not end in a line break. The pending cell is added even
        // when empty, so "a," gives two cells.
        row.cells.append(cell);
        return row;
    }

    const std::optional<ConvertError> &failure() const { return m_error; }

private:
    // Held by reference: the string must outlive the reader and stay unchanged while rows are
    // read.
    const QString &m_text;
    qsizetype m_at = 0;
    int m_line = 1;
    std::optional<ConvertError> m_error;
};

// Blank means nothing but white space in the cells, so an empty line and a row of bare commas such
// as ",,," both count as empty.
bool allEmpty(const QStringList &cells)
{
    for (const QString &cell : cells) {
        if (!cell.trimmed().isEmpty())
            return false;
    }
    return true;
}

// Skipped headings get a warning each up to this many; the rest are counted in one more.
constexpr int SkippedHeadingsNamed = 5;

// Where each CSV column goes: 1 name, 2 ticket number, 3..152 fares, 0 ignored (an empty
// heading, or one the converter does not know, which gets a warning).
std::optional<ConvertError> mapHeader(const CsvRow &header, std::vector<int> &columns,
                                      std::vector<ConvertError> &warnings)
{
    // Unless an error ends it early, the loop adds exactly one entry to columns per heading. That
    // keeps columns[i] the target of cell i in the rows that follow.
    bool haveName = false;
    int skipped = 0;
    int firstUnnamedColumn = 0; // the first skipped heading beyond those named
    QString firstUnnamed;
    for (qsizetype i = 0; i < header.cells.size(); ++i) {
        // Full-width digits and letters as typed in a Japanese spreadsheet: 運賃１ is 運賃1.
        const QString heading =
            header.cells.at(i).normalized(QString::NormalizationForm_KC).trimmed();
        const int csvColumn = int(i) + 1;
        // Stays -1 until one of the tests below claims the heading; 0 is already taken by the
        // empty heading.
        int target = -1;
        if (heading.isEmpty()) {
            target = 0;
        } else if (heading == StopNameHeader) {
            target = ColumnStopName;
        } else if (heading == TicketNoHeader) {
            target = ColumnTicketNo;
        } else if (heading.startsWith(FareHeaderPrefix)) {
            const QString digits = heading.mid(FareHeaderPrefix.size());
            bool ok = false;
            const int k = digits.toInt(&ok);
            // toInt alone would also accept a sign or leading zeros. Requiring plain digits
            // without a leading 0 leaves one spelling per fare number, so 運賃+5 and 運賃05 are not
            // taken for 運賃5.
            const bool plainDigits = !digits.isEmpty() && digits.at(0) != u'0' &&
                                     std::all_of(digits.begin(), digits.end(),
                                                 [](QChar d) { return d >= u'0' && d <= u'9'; });
            // With fares starting at column 3, 運賃1 gives 3 and 運賃150 gives 152. 運賃0 and 運賃151 fall
            // outside the range and leave target at -1.
            if (ok && plainDigits && k >= 1 && k <= FareCount)
                target = FirstFareColumn + k - 1;
        }
        // Headings not claimed so far are looked up among the extras. A zero result there means no
        // match and is turned into -1, because 0 would mark an empty heading here.
        if (target < 0)
            target = extrascsv::targetOf(heading) ? extrascsv::targetOf(heading) : -1;
        if (target < 0) {
            // -1 and 0 are treated differently later: cells under a skipped heading are passed
            // over whatever they hold, while a value under an empty heading is an error.
            columns.push_back(-1);
            if (++skipped > SkippedHeadingsNamed) {
                // The count has already gone up, so this is true once, at the sixth skipped
                // heading; its column and text become the place and example of the closing
                // warning.
                if (skipped == SkippedHeadingsNamed + 1) {
                    firstUnnamedColumn = csvColumn;
                    firstUnnamed = quote(heading);
                }
                continue;
            }
            warnings.push_back(error(
                header.line, csvColumn,
                QStringLiteral("見出し「%1」の列は読み飛ばします。使える見出しは 停留所名、"
                               "整理券番号、運賃1 ～ 運賃150 と、液晶表示器の 読み、英語、"
                               "中国語、韓国語、無券、IC運賃1 ～ IC運賃150 です。")
                    .arg(quote(heading)),
                QStringLiteral("the column headed \"%1\" is skipped; the headings are 停留所名 "
                               "(stop name), 整理券番号 (ticket number), 運賃1 to 運賃150 "
                               "(fares) and, for the LCD display, 読み, 英語, 中国語, 韓国語, "
                               "無券 and IC運賃1 to IC運賃150.")
                    .arg(quote(heading))));
            continue;
        }
        if (target > 0) {
            // A field may come from one column only, otherwise the later cell would overwrite the
            // earlier. As headings are compared after normalization, 運賃１ and 運賃1 clash too.
            // Ignored columns, at 0 or -1, may repeat freely.
            const auto before = std::find(columns.begin(), columns.end(), target);
            if (before != columns.end()) {
                // Entries in columns line up with the headings read so far, so the position found
                // plus 1 is the CSV column that had the heading first.
                const int first = int(before - columns.begin()) + 1;
                return error(header.line, csvColumn,
                             QStringLiteral("見出し「%1」が%2列目と重なっています。")
                                 .arg(quote(heading))
                                 .arg(first),
                             QStringLiteral("the heading \"%1\" repeats column %2.")
                                 .arg(quote(heading))
                                 .arg(first));
            }
        }
        haveName = haveName || target == ColumnStopName;
        columns.push_back(target);
    }
    if (skipped > SkippedHeadingsNamed) {
        // With 8 skipped headings, five have their own warning and this one reports 3 more, 8 in
        // all, placed at the sixth.
        const int more = skipped - SkippedHeadingsNamed;
        warnings.push_back(error(
            header.line, firstUnnamedColumn,
            QStringLiteral("ほかにも使えない見出しの列が %1 列 (この列の「%2」から) あり、読み飛ば"
                           "します。読み飛ばす列は全部で %3 列です。")
                .arg(QString::number(more), firstUnnamed, QString::number(skipped)),
            QStringLiteral("%1 more columns with headings it does not use (from this one, \"%2\") "
                           "are skipped too; %3 columns are skipped in all.")
                .arg(QString::number(more), firstUnnamed, QString::number(skipped))));
    }
    // The stop name is the one column that must be there. Without a ticket or fare column, those
    // fields keep the values a new FareRecord has.
    if (!haveName) {
        return error(header.line, 0, QStringLiteral("見出しの行に「停留所名」の列がありません。"),
                     QStringLiteral("the heading row has no 停留所名 (stop name) column."));
    }
    return std::nullopt;
}

// Returns nothing when the name can be stored in a Hy3 record. Characters are checked first and
// the length last, so the byte count is taken from a name known to be encodable. An empty name
// passes.
std::optional<ConvertError> checkName(const QString &name, int line, int column)
{
    // Walks the name by characters (surrogate pairs together) to name the first one that the
    // code page cannot hold.
    for (qsizetype i = 0; i < name.size();) {
        // A high surrogate at the very end has no partner and is taken as a single unit, which
        // keeps the look at i + 1 inside the string.
        const qsizetype length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, length);
        if (!isCp932Encodable(character)) {
            const char32_t code = length == 2 ? QChar::surrogateToUcs4(name.at(i), name.at(i + 1))
                                              : name.at(i).unicode();
            // Padded to at least four hexadecimal digits, so the value e9 is shown as U+00E9;
            // characters beyond the 16-bit range show five or six.
            const QString hex =
                QStringLiteral("U+%1").arg(qulonglong(code), 4, 16, QLatin1Char('0')).toUpper();
            QString hintJa;
            QString hintEn;
            // Zero means there is no look-alike to offer; both hints then stay empty and the
            // message ends after the complaint.
            if (const char32_t alike = cp932LookAlike(code); alike != 0) {
                const QString use = QString::fromUcs4(&alike, 1);
                const QString useHex = QStringLiteral("U+%1")
                                           .arg(qulonglong(alike), 4, 16, QLatin1Char('0'))
                                           .toUpper();
                hintJa = QStringLiteral("代わりに「%1」(%2) を使ってください。").arg(use, useHex);
                hintEn = QStringLiteral(" Use \"%1\" (%2) instead.").arg(use, useHex);
            }
            return error(line, column,
                         QStringLiteral("停留所名「%1」の文字「%2」(%3) はシフトJIS (コードページ"
                                        "932) で表せません。")
                                 .arg(quote(name), character, hex) +
                             hintJa,
                         QStringLiteral("the stop name \"%1\" holds the character \"%2\" (%3), "
                                        "which Shift-JIS (code page 932) cannot encode.")
                                 .arg(quote(name), character, hex) +
                             hintEn);
        }
        i += length;
    }
    // The limit is in encoded bytes, not characters, because a Hy3 record announces its name with
    // a 16-bit byte count. Kanji take two bytes each, so 32767 of them fit (65534 bytes) and 32768
    // do not.
    const qsizetype bytes = toCp932(name).size();
    if (bytes > std::numeric_limits<std::uint16_t>::max()) {
        return error(
            line, column,
            QStringLiteral("停留所名が長すぎます (%1バイト、最大65535バイト)。").arg(bytes),
            QStringLiteral("the stop name is too long (%1 bytes, at most 65535).").arg(bytes));
    }
    return std::nullopt;
}

// A whole number as a spreadsheet may show it: digits in any width, an optional sign,
// thousands separators ("1,050") and a decimal part of zeros ("230.0").
std::optional<ConvertError> parseNumber(const QString &cell, const QString &heading, int line,
                                        int column, std::int16_t &value)
{
    // NFKC turns full-width digits, commas, points and signs into their ASCII forms, so "１，０５０"
    // goes on as "1,050".
    const QString text = cell.normalized(QString::NormalizationForm_KC).trimmed();
    // A blank cell is a valid 0, not an error, so fares that do not apply can be left empty.
    if (text.isEmpty()) {
        value = 0;
        return std::nullopt;
    }
    // Separators must stand before full groups of three: "1,050" matches, "10,50" does not. After
    // a point only zeros may follow, so "230.0" passes and "230.5" is refused rather than rounded.
    static const QRegularExpression wholeNumber(
        QStringLiteral(R"(^([+-]?)(\d{1,3}(?:,\d{3})+|\d+)(?:\.0+)?$)"));
    const QRegularExpressionMatch match = wholeNumber.match(text);
    if (!match.hasMatch()) {
        return error(line, column,
                     QStringLiteral("%1の「%2」は整数ではありません。").arg(heading, quote(text)),
                     QStringLiteral("%1: \"%2\" is not a whole number.").arg(heading, quote(text)));
    }
    QString digits = match.captured(2);
    digits.remove(u',');
    // Leading zeros go so that the number of digits tells the size below: "0000230" becomes "230".
    // One digit is always kept, so "000" ends as "0".
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    // \d also matches other scripts' digits, which NFKC leaves alone; only 0-9 are numbers here.
    const bool ascii =
        std::all_of(digits.begin(), digits.end(), [](QChar d) { return d >= u'0' && d <= u'9'; });
    if (!ascii) {
        return error(line, column,
                     QStringLiteral("%1の「%2」は整数ではありません。").arg(heading, quote(text)),
                     QStringLiteral("%1: \"%2\" is not a whole number.").arg(heading, quote(text)));
    }
    const qlonglong magnitude =
        digits.size() > 6 ? std::numeric_limits<qlonglong>::max() : digits.toLongLong();
    // The sign is applied before the range test because the range is lopsided: -32768 is accepted,
    // 32768 is not.
    const qlonglong number = match.captured(1) == u"-" ? -magnitude : magnitude;
    if (number < std::numeric_limits<std::int16_t>::min() ||
        number > std::numeric_limits<std::int16_t>::max()) {
        return error(line, column,
                     QStringLiteral("%1の %2 は16ビットの範囲 (-32768 ～ 32767) を超えています。")
                         .arg(heading, quote(text)),
                     QStringLiteral("%1: %2 is outside 16 bits (-32768 to 32767).")
                         .arg(heading, quote(text)));
    }
    // The range test above makes this narrowing exact.
    value = static_cast<std::int16_t>(number);
    return std::nullopt;
}

ConvertError tooManyStops(int count, int line)
{
    return error(
        line, 0,
        QStringLiteral("停留所が %1 件あります。1系統は最大 %2 件です。")
            .arg(count)
            .arg(FareTableSize),
        QStringLiteral("%1 stops; a route holds at most %2.").arg(count).arg(FareTableSize));
}

// The reverse of mapHeader for the ticket, name and fare columns: target 5 gives 5 - 3 + 1, so
// 運賃3. Targets of the extras have names of their own in extrascsv::headingOf and must not be
// passed here.
QString headingOf(int target)
{
    if (target == ColumnStopName)
        return StopNameHeader;
    if (target == ColumnTicketNo)
        return TicketNoHeader;
    return FareHeaderPrefix + QString::number(target - FirstFareColumn + 1);
}

QString csvCell(const QString &text)
{
    // Without quotes a comma or a line break would split the cell when CsvReader reads it back.
    // The test for empty text comes before front() and back(), which need at least one character.
    const bool needsQuotes = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
                             text.contains(u'\r') ||
                             (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!needsQuotes)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, so a"b becomes "a""b", the form
    // CsvReader turns back into a"b.
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Looks at what follows the last dot, in either case: "line.2.CSV" counts as csv.
bool hasExtension(const QString &path, const char *extension)
{
    return QFileInfo(path).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

// The first line of `bytes` that `decoder` cannot read (1-based).
int firstBadLine(const QByteArray &bytes, const char *encoding)
{
    int line = 1;
    // Splitting raw bytes at LF cannot cut a UTF-8 character in two, since the bytes of a
    // multi-byte character are all 0x80 or above.
    for (const QByteArray &raw : bytes.split('\n')) {
        // A new decoder per line keeps an error in one line from showing in the next. If no line
        // fails, the result is one more than the number of lines.
        QStringDecoder lineDecoder(encoding, QStringDecoder::Flag::Stateless);
        const QString decoded = lineDecoder(raw);
        Q_UNUSED(decoded);
        if (lineDecoder.hasError())
            break;
        ++line;
    }
    return line;
}

// Fares that the display's three-digit windows cannot show: the panel would show the last
// three digits. Late-night service doubles the fare, so 500 and above is too much then.
constexpr int ThreeDigitLimit = 1000;

// Counts matching fares but remembers the place and value of the first one, so a table full of
// large fares leads to one warning instead of hundreds.
struct FareTally
{
    int count = 0;
    int line = 0;
    int column = 0;
    int value = 0;

    void add(int atLine, int atColumn, int fare)
    {
        // The count is compared before it goes up, so the place is stored on the first call and
        // left alone afterwards.
        if (count++ == 0) {
            line = atLine;
            column = atColumn;
            value = fare;
        }
    }
};

// Adds at most two warnings. The caller puts a fare in one tally or the other, so none is reported
// twice.
void warnAboutLargeFares(const FareTally &large, const FareTally &doubled,
                         std::vector<ConvertError> &warnings)
{
    if (large.count > 0) {
        warnings.push_back(
            error(large.line, large.column,
                  QStringLiteral("1000 以上の運賃が %1 か所あります (最初は %2)。3 桁の運賃表示には"
                                 "下 3 桁しか出ません。")
                      .arg(large.count)
                      .arg(large.value),
                  QStringLiteral("%1 fares of 1000 or more (the first is %2); the three-digit fare "
                                 "windows show only their last three digits.")
                      .arg(large.count)
                      .arg(large.value)));
    }
    if (doubled.count > 0) {
        warnings.push_back(error(
            doubled.line, doubled.column,
            QStringLiteral("深夜の 2 倍運賃で 1000 以上になる運賃 (500 以上) が %1 か所あります "
                           "(最初は %2)。3 桁の運賃表示には下 3 桁しか出ません。")
                .arg(doubled.count)
                .arg(doubled.value),
            QStringLiteral("%1 fares reach 1000 or more when doubled late at night (500 or "
                           "more; the first is %2); the three-digit fare windows show only "
                           "their last three digits.")
                .arg(doubled.count)
                .arg(doubled.value)));
    }
}

// True when both paths lead to one file (a link, or the same name written twice).
bool sameFile(const QString &a, const QString &b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    // stat follows links, and device plus inode identify a file whatever its path. If either path
    // cannot be examined, as with an output that does not exist yet, the answer is false; the
    // chain then stops before comparing fields that were never filled.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

QString encodingName(CsvEncoding encoding, bool japanese)
{
    if (encoding == CsvEncoding::Utf8)
        return QStringLiteral("UTF-8");
    return japanese ? QStringLiteral("シフトJIS・コードページ932")
                    : QStringLiteral("Shift-JIS, code page 932");
}

} // namespace

namespace {

QString placedText(const ConvertError &e, const QString &fileName, const char *ja, const char *en)
{
    const int line = e.line;
    const int column = e.column;
    QString placeJa = fileName;
    QString placeEn = fileName;
    if (line > 0) {
        placeJa += QStringLiteral(" %1行目").arg(line);
        placeEn += QStringLiteral(", line %1").arg(line);
    }
    if (column > 0) {
        placeJa += QStringLiteral(" %1列目").arg(column);
        placeEn += QStringLiteral(", column %1").arg(column);
    }
    // All six strings go into a single arg call, which replaces the markers in one pass. A file
    // name or cell text that itself contains "%2" is therefore left as it is.
    return QStringLiteral("%1: %2: %3\n%4: %5: %6")
        .arg(QString::fromUtf8(ja), placeJa, e.japanese, QString::fromUtf8(en), placeEn, e.english);
}

} // namespace

QString ConvertError::text(const QString &fileName) const
{
    return placedText(*this, fileName, "エラー", "error");
}

QString ConvertError::warningText(const QString &fileName) const
{
    return placedText(*this, fileName, "警告", "warning");
}

// Takes UTF-8 or code page 932, whatever the parameter's name suggests. Stops at the first error,
// with the records read up to then still in the result, so callers must look at error before using
// them.
FareRecords parseFareCsv(const QByteArray &utf8)
{
    FareRecords result;
    QByteArray bytes = utf8;
    // These three bytes are the UTF-8 byte order mark, which is no part of the first heading.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text;
    {
        // UTF-8 has to be tried first: Japanese text in code page 932 hardly ever happens to be
        // valid UTF-8, so a failure here is a good sign of the other encoding. Plain ASCII reads
        // the same in both and passes as UTF-8.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder(bytes);
        if (decoder.hasError()) {
            // Not UTF-8: a Japanese spreadsheet saves its CSV in code page 932.
            bool badBytes = false;
            text = cp932::decode(bytes, &badBytes);
            if (badBytes) {
                // Both encodings failed; the line given is the first that cannot be read as UTF-8.
                result.error =
                    error(firstBadLine(bytes, "UTF-8"), 0,
                          QStringLiteral("UTF-8 としてもシフトJIS (コードページ932) としても"
                                         "読めない文字があります。"),
                          QStringLiteral("the text is not valid UTF-8, nor valid Shift-JIS (code "
                                         "page 932)."));
                return result;
            }
            result.encoding = CsvEncoding::Cp932;
        }
    }
    bytes.clear();

    CsvReader reader(text);
    std::optional<CsvRow> header;
    // Blank rows above the headings are passed over. The loop leaves the first row with any
    // content in header, or nothing at the end of the text or on a reader error.
    while ((header = reader.next()) && allEmpty(header->cells)) {
    }
    // Must come before the test for a missing header, because header is empty after a reader error
    // too and the real cause would be lost.
    if (reader.failure()) {
        result.error = reader.failure();
        return result;
    }
    if (!header) {
        result.error = error(0, 0, QStringLiteral("見出しの行がありません。"),
                             QStringLiteral("there is no heading row."));
        return result;
    }
    std::vector<int> columns;
    if (auto failed = mapHeader(*header, columns, result.warnings)) {
        result.error = failed;
        return result;
    }
    result.fareColumns = int(
        std::count_if(columns.begin(), columns.end(), [](int c) { return c >= FirstFareColumn; }));

    FareTally large;
    FareTally doubled;
    while (const std::optional<CsvRow> row = reader.next()) {
        // Blank rows are dropped without using up a stop, so the stops are numbered without gaps.
        if (allEmpty(row->cells))
            continue;
        // Tested after the blank-row check, so empty rows below a full table do no harm; one more
        // row with content is an error.
        if (int(result.records.size()) == FareTableSize) {
            // The rest is not read: a route holds no more.
            result.error = error(row->line, 0,
                                 QStringLiteral("%1 件目の停留所です。1系統は最大 %2 件です。")
                                     .arg(FareTableSize + 1)
                                     .arg(FareTableSize),
                                 QStringLiteral("stop number %1; a route holds at most %2.")
                                     .arg(FareTableSize + 1)
                                     .arg(FareTableSize));
            return result;
        }
        FareRecord record;
        bool noTicketHere = false;
        for (qsizetype i = 0; i < row->cells.size(); ++i) {
            const QString &cell = row->cells.at(i);
            const int csvColumn = int(i) + 1;
            // Cells to the right of the last heading are treated as if under an empty heading. A
            // row shorter than the headings simply leaves its remaining fields as they started.
            const int target = i < qsizetype(columns.size()) ? columns[i] : 0;
            if (target < 0)
                continue; // a skipped heading's column
            if (target == 0) {
                // Blank cells here are common padding and pass. A value has no field to go to, so
                // it is reported instead of being dropped silently.
                if (!cell.trimmed().isEmpty()) {
                    result.error =
                        error(row->line, csvColumn,
                              QStringLiteral("見出しのない列に値「%1」があります。")
                                  .arg(quote(cell.trimmed())),
                              QStringLiteral("the value \"%1\" stands in a column without a "
                                             "heading.")
                                  .arg(quote(cell.trimmed())));
                    return result;
                }
                continue;
            }
            if (target >= extrascsv::FirstTarget) {
                // The record is appended after its row is finished, so records.size() is still the
                // index of the stop being read, and the extras are filed under it.
                const auto failed = extrascsv::put(result.extras, int(result.records.size()),
                                                   target, cell, &noTicketHere);
                if (failed) {
                    const QString heading = extrascsv::headingOf(target);
                    result.error = error(row->line, csvColumn,
                                         QStringLiteral("「%1」の値「%2」: %3")
                                             .arg(heading, quote(cell.trimmed()), failed->japanese),
                                         QStringLiteral("%1 value \"%2\": %3")
                                             .arg(heading, quote(cell.trimmed()), failed->english));
                    return result;
                }
                continue;
            }
            if (target == ColumnStopName) {
                if (auto failed = checkName(cell, row->line, csvColumn)) {
                    result.error = failed;
                    return result;
                }
                // The name is stored as it stands in the cell, outer spaces included.
                record.StopName = cell;
                continue;
            }
            std::int16_t value = 0;
            if (auto failed = parseNumber(cell, headingOf(target), row->line, csvColumn, value)) {
                result.error = failed;
                return result;
            }
            if (target == ColumnTicketNo) {
                record.TicketNo = value;
            } else {
                // Column 3 fills fares[0] and column 152 fills fares[149].
                record.fares[target - FirstFareColumn] = value;
                // A fare of 1000 or more counts as large and is not looked at for doubling. Of the
                // rest, 499 doubles to 998 and stays quiet, while 500 doubles to 1000 and is
                // counted. The product is computed as int, so it cannot overflow 16 bits.
                if (value >= ThreeDigitLimit)
                    large.add(row->line, csvColumn, value);
                else if (value * 2 >= ThreeDigitLimit)
                    doubled.add(row->line, csvColumn, value);
            }
        }
        // Done after the whole row, since the ticket number may stand to the right of the cell
        // that set the flag. The number is clamped to 0 to MaxTickets, and if several rows set the
        // flag the last one counts.
        if (noTicketHere)
            result.extras.noTicket = std::clamp<int>(record.TicketNo, 0, RouteExtras::MaxTickets);
        result.records.push_back(record);
    }
    // Extras only for the stops there are.
    if (result.extras.stops.size() > result.records.size())
        result.extras.stops.resize(result.records.size());
    // The row loop ends in the same way at the end of the text and on a reader error; this tells
    // the two apart.
    if (reader.failure()) {
        result.error = reader.failure();
        return result;
    }
    // Comes after the last chance of an error, so fare warnings appear for complete tables and
    // follow those about headings.
    warnAboutLargeFares(large, doubled, result.warnings);
    return result;
}

// Checks the count and the length of each record before reading it, so a file that is cut off
// gives an error with record number and byte offset instead of made-up fields. Bytes after the
// last counted record are not looked at.
FareRecords parseHy3Strict(const QByteArray &bytes)
{
    FareRecords result;
    if (bytes.size() < 2) {
        result.error = error(
            0, 0, QStringLiteral("運賃データとしては短すぎます (%1バイト)。").arg(bytes.size()),
            QStringLiteral("too short for fare data (%1 bytes).").arg(bytes.size()));
        return result;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const int count = readHy3Count(buffer);
    // The count comes from the file and drives the loop below, so it is held to the size of the
    // fare table first.
    if (count < 0 || count > FareTableSize) {
        result.error = error(0, 0,
                             QStringLiteral("先頭の件数が %1 です (0 ～ %2 のはずです)。")
                                 .arg(count)
                                 .arg(FareTableSize),
                             QStringLiteral("the record count at the start is %1 (0 to %2 "
                                            "expected).")
                                 .arg(count)
                                 .arg(FareTableSize));
        return result;
    }
    for (int r = 1; r <= count; ++r) {
        // Taken before the record is read, because reading moves the buffer on; the length check,
        // the name check and the message all need the record's start.
        const qint64 offset = buffer.pos();
        const qint64 left = bytes.size() - offset;
        // A whole record is its fixed fields and the name its count announces.
        const qint64 nameBytes =
            left >= 2 ? qFromLittleEndian<std::uint16_t>(bytes.constData() + offset) : 0;
        // With fewer than two bytes left even the name's length cannot be read, and nameBytes is
        // then 0. Otherwise the fixed part and the announced name must both fit: a 6-byte name
        // needs Hy3RecordFixedBytes + 6.
        if (left < 2 || left < Hy3RecordFixedBytes + nameBytes) {
            result.error = error(0, 0,
                                 QStringLiteral("%1件目の記録 (%2バイト目から) が途中で切れてい"
                                                "ます。件数は %3 です。")
                                     .arg(r)
                                     .arg(offset)
                                     .arg(count),
                                 QStringLiteral("record %1 (from byte %2) is cut off; the count "
                                                "says %3.")
                                     .arg(r)
                                     .arg(offset)
                                     .arg(count));
            return result;
        }
        // Reads one record per call so that each can be checked at a known offset. The length
        // check above must come first, as front() below needs a record to be there.
        const std::vector<FareRecord> one = readHy3Records(buffer, 1, nullptr);
        bool badName = false;
        // Decodes the raw name a second time just for the error flag; the text is dropped. The 2
        // skips the length field in front of the name.
        cp932::decode(bytes.mid(offset + 2, nameBytes), &badName);
        if (badName) {
            result.error =
                error(0, 0, QStringLiteral("%1件目の停留所名がシフトJIS として読めません。").arg(r),
                      QStringLiteral("the stop name of record %1 is not valid "
                                     "Shift-JIS.")
                          .arg(r));
            return result;
        }
        result.records.push_back(one.front());
    }
    return result;
}

std::optional<ConvertError> checkForHy3(const std::vector<FareRecord> &records)
{
    // The first stop too many has index FareTableSize, and index i stands on line i + 2, hence
    // FareTableSize + 2.
    if (records.size() > std::size_t(FareTableSize))
        return tooManyStops(int(records.size()), FareTableSize + 2);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (auto failed = checkName(records[i].StopName, int(i) + 2, 1))
            return failed;
    }
    return std::nullopt;
}

// Writes UTF-8 without a byte order mark, rows ending in CR LF. The fare columns are all written
// even where they hold zeros; the extras decide which further columns follow.
QByteArray writeFareCsv(const std::vector<FareRecord> &records, const RouteExtras &extras)
{
    QString text = StopNameHeader + u',' + TicketNoHeader;
    for (int k = 1; k <= FareCount; ++k)
        text += u',' + FareHeaderPrefix + QString::number(k);
    for (const QString &heading : extrascsv::headings(extras))
        text += u',' + heading;
    text += QStringLiteral("\r\n");
    for (size_t i = 0; i < records.size(); ++i) {
        const FareRecord &record = records[i];
        text += csvCell(record.StopName) + u',' + QString::number(record.TicketNo);
        for (std::int16_t fare : record.fares)
            text += u',' + QString::number(fare);
        // cells must give as many values as headings did, in the same order. A surplus value would
        // stand in a column without a heading, which parseFareCsv refuses.
        for (const QString &cell : extrascsv::cells(extras, int(i), record.TicketNo))
            text += u',' + csvCell(cell);
        text += QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QString ConvertReport::summary(const QString &outputName) const
{
    QString japanese = QStringLiteral("%1: 停留所 %2 件、運賃 %3 列を書きました")
                           .arg(outputName)
                           .arg(stops)
                           .arg(fareColumns);
    QString english =
        QStringLiteral("%1: wrote %2 %3, %4 fare %5")
            .arg(outputName)
            .arg(stops)
            .arg(stops == 1 ? QStringLiteral("stop") : QStringLiteral("stops"))
            .arg(fareColumns)
            .arg(fareColumns == 1 ? QStringLiteral("column") : QStringLiteral("columns"));
    // Set for CSV input alone; a conversion from Hy3 has no encoding to report and leaves this
    // part out.
    if (encoding) {
        japanese += QStringLiteral(" (入力は %1)").arg(encodingName(*encoding, true));
        english += QStringLiteral(" (input read as %1)").arg(encodingName(*encoding, false));
    }
    return japanese + QStringLiteral("。 / ") + english + u'.';
}

// Runs as a chain of checks that returns at the first failure with error set. Errors about the
// target carry aboutOutput, so a caller can tell which of the two files a message is about.
ConvertReport convertFareFileReport(const QString &inPath, const QString &outPath)
{
    ConvertReport report;
    // Both extensions must fit: a.csv to b.hy3 is accepted, a.csv to b.csv is refused, and no
    // guess is made from the contents.
    const bool toHy3 = hasExtension(inPath, "csv") && hasExtension(outPath, "hy3");
    const bool toCsv = hasExtension(inPath, "hy3") && hasExtension(outPath, "csv");
    if (!toHy3 && !toCsv) {
        report.error =
            error(0, 0,
                  QStringLiteral("変換の向きが拡張子から分かりません。"
                                 "「入力.csv 出力.hy3」か「入力.hy3 出力.csv」としてください。"),
                  QStringLiteral("the extensions do not say which way to convert; use "
                                 "IN.csv OUT.hy3 or IN.hy3 OUT.csv."));
        return report;
    }
    QFile input(inPath);
    if (!openRegularFile(input)) {
        // The system's own message is used for a regular or missing file. A path that exists but
        // is something else, such as a folder, gets a fixed reason instead.
        const QString reason = isRegularFile(inPath) || !QFileInfo::exists(inPath)
                                   ? input.errorString()
                                   : QStringLiteral("not a regular file");
        report.error = error(0, 0, QStringLiteral("入力ファイルを開けません (%1)。").arg(reason),
                             QStringLiteral("cannot open the input file (%1).").arg(reason));
        return report;
    }
    // A file of exactly the limit is still accepted.
    if (input.size() > MaxConvertInputBytes) {
        report.error =
            error(0, 0,
                  QStringLiteral("入力ファイルが大きすぎます (%1バイト、最大 %2バイト)。")
                      .arg(input.size())
                      .arg(MaxConvertInputBytes),
                  QStringLiteral("the input file is too large (%1 bytes, at most %2).")
                      .arg(input.size())
                      .arg(MaxConvertInputBytes));
        return report;
    }
    // Read no more than the limit, even should the file grow meanwhile.
    const QByteArray bytes = input.read(MaxConvertInputBytes);
    input.close();
    // The extensions differ, yet b.hy3 may be a link to a.csv. Saving could then replace the input
    // with its own conversion, so this is settled before anything is written.
    if (sameFile(inPath, outPath)) {
        ConvertError refused =
            error(0, 0, QStringLiteral("出力ファイルが入力ファイルそのものを指しています。"),
                  QStringLiteral("the output file leads to the input file itself."));
        refused.aboutOutput = true;
        report.error = refused;
        return report;
    }

    QByteArray converted;
    // Filled from CSV input only. In the other direction the extras become columns of the CSV, so
    // this stays empty and no separate file is written at the end.
    RouteExtras extras;
    if (toHy3) {
        FareRecords parsed = parseFareCsv(bytes);
        if (parsed.error) {
            report.error = parsed.error;
            return report;
        }
        // parseFareCsv has already limited the number of stops and checked the names, so the
        // records can be encoded without going through checkForHy3.
        converted = encodeHy3(parsed.records);
        report.stops = int(parsed.records.size());
        report.fareColumns = parsed.fareColumns;
        report.encoding = parsed.encoding;
        report.warnings = std::move(parsed.warnings);
        extras = std::move(parsed.extras);
    } else {
        FareRecords parsed = parseHy3Strict(bytes);
        if (parsed.error) {
            report.error = parsed.error;
            return report;
        }
        // The CSV reader refuses a NUL anywhere, so a name holding one could not come back.
        for (std::size_t i = 0; i < parsed.records.size(); ++i) {
            if (parsed.records[i].StopName.contains(QChar(u'\0'))) {
                const int stop = int(i) + 1;
                report.error = error(
                    0, 0,
                    QStringLiteral("%1 件目の停留所名に NUL 文字 (0x00) があり、CSV に書けません。")
                        .arg(stop),
                    QStringLiteral("the name of stop %1 holds a NUL character (0x00), which a CSV "
                                   "cannot carry.")
                        .arg(stop));
                return report;
            }
        }
        const RouteExtrasRead beside = readRouteExtrasFile(routeExtrasPath(inPath));
        // Refused ends the conversion, since going on would give a CSV that lacks the route's
        // extras without saying so.
        if (beside.status == RouteExtrasRead::Status::Refused) {
            report.error = error(0, 0, beside.error,
                                 QStringLiteral("the route's extras file beside it cannot be "
                                                "read."));
            return report;
        }
        converted = writeFareCsv(parsed.records, beside.extras);
        report.stops = int(parsed.records.size());
        // writeFareCsv puts out the full set of fare columns, so the number is fixed and not taken
        // from the input.
        report.fareColumns = FareCount;
    }

    // Written aside and renamed into place, so a failed write leaves no half file behind.
    bool refused = false;
    QString why;
    if (!saveWholeFile(outPath, converted, {}, &refused, &why)) {
        ConvertError failed =
            refused
                ? error(0, 0,
                        QStringLiteral("出力先が普通のファイルではないため (フォルダ、デバイス、"
                                       "FIFO、ソケット、行き先のないリンク)、書けません。"),
                        QStringLiteral("the output is no regular file (a folder, device, "
                                       "FIFO, socket or dangling link); nothing was written."))
                : error(0, 0, QStringLiteral("出力ファイルを書けません (%1)。").arg(why),
                        QStringLiteral("cannot write the output file (%1).").arg(why));
        failed.aboutOutput = true;
        report.error = failed;
        // The warnings describe a result that was never written, so they are dropped and the error
        // stands alone.
        report.warnings.clear();
        return report;
    }
    // Comes after the main file is in place. If this second save fails, the report holds an error
    // although the Hy3 file has been written, and the warnings about it are kept.
    if (!extras.empty()) {
        const QFileInfo out(outPath);
        // completeBaseName removes only the last extension, so line.12.hy3 gets
        // line.12.extras.json in the same folder.
        const QString extrasPath =
            out.dir().filePath(out.completeBaseName() + QStringLiteral(".extras.json"));
        QString failed;
        if (!saveRouteExtras(extrasPath, extras, &failed)) {
            ConvertError e = error(0, 0, failed,
                                   QStringLiteral("cannot write the route's extras file %1.")
                                       .arg(QDir::toNativeSeparators(extrasPath)));
            e.aboutOutput = true;
            report.error = e;
            return report;
        }
        // Set after a successful save, so a path here means the extras file was written.
        report.extrasFile = extrasPath;
    }
    return report;
}

// For callers that need just success or failure: no value means the files were written. Warnings
// and counts are dropped here; use convertFareFileReport to see them.
std::optional<ConvertError> convertFareFile(const QString &inPath, const QString &outPath)
{
    return convertFareFileReport(inPath, outPath).error;
}

} // namespace faruna
