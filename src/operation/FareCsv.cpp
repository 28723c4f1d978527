#include "FareCsv.h"

#include "common/Cp932.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <limits>

namespace faruna {

namespace {

const QString StopNameHeader = QStringLiteral("停留所名");
const QString TicketNoHeader = QStringLiteral("整理券番号");
const QString FareHeaderPrefix = QStringLiteral("運賃");

struct CsvRow
{
    int line = 0; // line the row starts on
    QStringList cells;
};

ConvertError error(int line, int column, QString japanese, QString english)
{
    return {line, column, std::move(japanese), std::move(english)};
}

// Splits CSV text into rows. Quoted cells may hold commas, doubled quotes and line breaks.
std::optional<ConvertError> splitCsv(const QString &text, std::vector<CsvRow> &rows)
{
    int line = 1;
    CsvRow row{1, {}};
    QString cell;
    bool quoted = false;      // inside a quoted cell
    bool cellStarted = false; // the current cell has characters or quotes
    int quoteLine = 0;
    const auto endCell = [&] {
        row.cells.append(cell);
        cell.clear();
        cellStarted = false;
    };
    const auto endRow = [&] {
        endCell();
        rows.push_back(row);
        row = CsvRow{line, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    cell.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                cell.append(c);
            }
            continue;
        }
        if (c == u'"' && !cellStarted) {
            quoted = true;
            cellStarted = true;
            quoteLine = line;
        } else if (c == u',') {
            endCell();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            continue; // the LF ends the row
        } else if (c == u'\n' || c == u'\r') {
            ++line;
            endRow();
        } else {
            cell.append(c);
            cellStarted = true;
        }
    }
    if (quoted) {
        return error(quoteLine, int(row.cells.size()) + 1,
                     QStringLiteral("引用符 \" で始まったセルが閉じられていません。"),
                     QStringLiteral("a cell that opens with a quote \" is never closed."));
    }
    if (cellStarted || !cell.isEmpty() || !row.cells.isEmpty())
        endRow();
    return std::nullopt;
}

bool allEmpty(const QStringList &cells)
{
    for (const QString &cell : cells) {
        if (!cell.trimmed().isEmpty())
            return false;
    }
    return true;
}

// Where each CSV column goes: 1 name, 2 ticket number, 3..152 fares, 0 ignored (empty heading).
std::optional<ConvertError> mapHeader(const CsvRow &header, std::vector<int> &columns)
{
    bool haveName = false;
    for (qsizetype i = 0; i < header.cells.size(); ++i) {
        const QString heading = header.cells.at(i).trimmed();
        const int csvColumn = int(i) + 1;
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
            const bool plainDigits = !digits.isEmpty() && digits.at(0) != u'0' &&
                                     std::all_of(digits.begin(), digits.end(),
                                                 [](QChar d) { return d >= u'0' && d <= u'9'; });
            if (ok && plainDigits && k >= 1 && k <= FareCount)
                target = FirstFareColumn + k - 1;
        }
        if (target < 0) {
            return error(header.line, csvColumn,
                         QStringLiteral("見出し「%1」は使えません。使える見出しは 停留所名、"
                                        "整理券番号、運賃1 ～ 運賃150 です。")
                             .arg(heading),
                         QStringLiteral("unknown heading \"%1\"; the headings are 停留所名 (stop "
                                        "name), 整理券番号 (ticket number) and 運賃1 to 運賃150 "
                                        "(fares).")
                             .arg(heading));
        }
        if (target > 0) {
            const auto before = std::find(columns.begin(), columns.end(), target);
            if (before != columns.end()) {
                const int first = int(before - columns.begin()) + 1;
                return error(header.line, csvColumn,
                             QStringLiteral("見出し「%1」が%2列目と重なっています。")
                                 .arg(heading)
                                 .arg(first),
                             QStringLiteral("the heading \"%1\" repeats column %2.")
                                 .arg(heading)
                                 .arg(first));
            }
        }
        haveName = haveName || target == ColumnStopName;
        columns.push_back(target);
    }
    if (!haveName) {
        return error(header.line, 0, QStringLiteral("見出しの行に「停留所名」の列がありません。"),
                     QStringLiteral("the heading row has no 停留所名 (stop name) column."));
    }
    return std::nullopt;
}

std::optional<ConvertError> checkName(const QString &name, int line, int column)
{
    // Walks the name by characters (surrogate pairs together) to name the first one that the
    // code page cannot hold.
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, length);
        if (!isCp932Encodable(character)) {
            const char32_t code = length == 2 ? QChar::surrogateToUcs4(name.at(i), name.at(i + 1))
                                              : name.at(i).unicode();
            const QString hex =
                QStringLiteral("U+%1").arg(qulonglong(code), 4, 16, QLatin1Char('0')).toUpper();
            QString hintJa;
            QString hintEn;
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
                                 .arg(name, character, hex) +
                             hintJa,
                         QStringLiteral("the stop name \"%1\" holds the character \"%2\" (%3), "
                                        "which Shift-JIS (code page 932) cannot encode.")
                                 .arg(name, character, hex) +
                             hintEn);
        }
        i += length;
    }
    const qsizetype bytes = toCp932(name).size();
    if (bytes > std::numeric_limits<std::uint16_t>::max()) {
        return error(
            line, column,
            QStringLiteral("停留所名が長すぎます (%1バイト、最大65535バイト)。").arg(bytes),
            QStringLiteral("the stop name is too long (%1 bytes, at most 65535).").arg(bytes));
    }
    return std::nullopt;
}

std::optional<ConvertError> parseNumber(const QString &cell, const QString &heading, int line,
                                        int column, std::int16_t &value)
{
    const QString text = cell.trimmed();
    if (text.isEmpty()) {
        value = 0;
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 10);
    if (!ok) {
        return error(line, column,
                     QStringLiteral("%1の「%2」は整数ではありません。").arg(heading, text),
                     QStringLiteral("%1: \"%2\" is not a whole number.").arg(heading, text));
    }
    if (number < std::numeric_limits<std::int16_t>::min() ||
        number > std::numeric_limits<std::int16_t>::max()) {
        return error(
            line, column,
            QStringLiteral("%1の %2 は16ビットの範囲 (-32768 ～ 32767) を超えています。")
                .arg(heading, text),
            QStringLiteral("%1: %2 is outside 16 bits (-32768 to 32767).").arg(heading, text));
    }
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
    const bool needsQuotes = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
                             text.contains(u'\r') ||
                             (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool hasExtension(const QString &path, const char *extension)
{
    return QFileInfo(path).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

} // namespace

QString ConvertError::text(const QString &fileName) const
{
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
    return QStringLiteral("エラー: %1: %2\nerror: %3: %4").arg(placeJa, japanese, placeEn, english);
}

FareRecords parseFareCsv(const QByteArray &utf8)
{
    FareRecords result;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QByteArray bytes = utf8;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        // Name the first line that does not decode.
        int line = 1;
        for (const QByteArray &raw : bytes.split('\n')) {
            QStringDecoder lineDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = lineDecoder(raw);
            Q_UNUSED(decoded);
            if (lineDecoder.hasError())
                break;
            ++line;
        }
        result.error = error(line, 0, QStringLiteral("UTF-8 として読めない文字があります。"),
                             QStringLiteral("the text is not valid UTF-8."));
        return result;
    }

    std::vector<CsvRow> rows;
    if (auto failed = splitCsv(text, rows)) {
        result.error = failed;
        return result;
    }
    auto row = rows.begin();
    while (row != rows.end() && allEmpty(row->cells))
        ++row;
    if (row == rows.end()) {
        result.error = error(0, 0, QStringLiteral("見出しの行がありません。"),
                             QStringLiteral("there is no heading row."));
        return result;
    }
    std::vector<int> columns;
    if (auto failed = mapHeader(*row, columns)) {
        result.error = failed;
        return result;
    }

    for (++row; row != rows.end(); ++row) {
        if (allEmpty(row->cells))
            continue;
        if (int(result.records.size()) == FareTableSize) {
            int count = FareTableSize;
            for (auto rest = row; rest != rows.end(); ++rest)
                count += allEmpty(rest->cells) ? 0 : 1;
            result.error = tooManyStops(count, row->line);
            return result;
        }
        FareRecord record;
        for (qsizetype i = 0; i < row->cells.size(); ++i) {
            const QString &cell = row->cells.at(i);
            const int csvColumn = int(i) + 1;
            const int target = i < qsizetype(columns.size()) ? columns[i] : 0;
            if (target == 0) {
                if (!cell.trimmed().isEmpty()) {
                    result.error = error(
                        row->line, csvColumn,
                        QStringLiteral("見出しのない列に値「%1」があります。").arg(cell.trimmed()),
                        QStringLiteral("the value \"%1\" stands in a column without a heading.")
                            .arg(cell.trimmed()));
                    return result;
                }
                continue;
            }
            if (target == ColumnStopName) {
                if (auto failed = checkName(cell, row->line, csvColumn)) {
                    result.error = failed;
                    return result;
                }
                record.StopName = cell;
                continue;
            }
            std::int16_t value = 0;
            if (auto failed = parseNumber(cell, headingOf(target), row->line, csvColumn, value)) {
                result.error = failed;
                return result;
            }
            if (target == ColumnTicketNo)
                record.TicketNo = value;
            else
                record.fares[target - FirstFareColumn] = value;
        }
        result.records.push_back(record);
    }
    return result;
}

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
        const qint64 offset = buffer.pos();
        const qint64 left = bytes.size() - offset;
        // A whole record is its fixed fields and the name its count announces.
        const qint64 nameBytes =
            left >= 2 ? qFromLittleEndian<std::uint16_t>(bytes.constData() + offset) : 0;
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
        const std::vector<FareRecord> one = readHy3Records(buffer, 1, nullptr);
        QStringDecoder decoder("windows-31j", QStringDecoder::Flag::Stateless);
        const QString name = decoder(bytes.mid(offset + 2, nameBytes));
        Q_UNUSED(name);
        if (decoder.hasError()) {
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
    if (records.size() > std::size_t(FareTableSize))
        return tooManyStops(int(records.size()), FareTableSize + 2);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (auto failed = checkName(records[i].StopName, int(i) + 2, 1))
            return failed;
    }
    return std::nullopt;
}

QByteArray writeFareCsv(const std::vector<FareRecord> &records)
{
    QString text = StopNameHeader + u',' + TicketNoHeader;
    for (int k = 1; k <= FareCount; ++k)
        text += u',' + FareHeaderPrefix + QString::number(k);
    text += QStringLiteral("\r\n");
    for (const FareRecord &record : records) {
        text += csvCell(record.StopName) + u',' + QString::number(record.TicketNo);
        for (std::int16_t fare : record.fares)
            text += u',' + QString::number(fare);
        text += QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

std::optional<ConvertError> convertFareFile(const QString &inPath, const QString &outPath)
{
    const bool toHy3 = hasExtension(inPath, "csv") && hasExtension(outPath, "hy3");
    const bool toCsv = hasExtension(inPath, "hy3") && hasExtension(outPath, "csv");
    if (!toHy3 && !toCsv) {
        return error(0, 0,
                     QStringLiteral("変換の向きが拡張子から分かりません。"
                                    "「入力.csv 出力.hy3」か「入力.hy3 出力.csv」としてください。"),
                     QStringLiteral("the extensions do not say which way to convert; use "
                                    "IN.csv OUT.hy3 or IN.hy3 OUT.csv."));
    }
    QFile input(inPath);
    if (!input.open(QIODevice::ReadOnly)) {
        return error(0, 0,
                     QStringLiteral("入力ファイルを開けません (%1)。").arg(input.errorString()),
                     QStringLiteral("cannot open the input file (%1).").arg(input.errorString()));
    }
    const QByteArray bytes = input.readAll();
    input.close();

    QByteArray converted;
    if (toHy3) {
        FareRecords parsed = parseFareCsv(bytes);
        if (parsed.error)
            return parsed.error;
        converted = encodeHy3(parsed.records);
    } else {
        FareRecords parsed = parseHy3Strict(bytes);
        if (parsed.error)
            return parsed.error;
        converted = writeFareCsv(parsed.records);
    }

    // Written aside and renamed into place, so a failed write leaves no half file behind.
    QSaveFile output(outPath);
    if (!output.open(QIODevice::WriteOnly) || output.write(converted) != converted.size() ||
        !output.commit()) {
        return error(
            0, 0, QStringLiteral("出力ファイルを書けません (%1)。").arg(output.errorString()),
            QStringLiteral("cannot write the output file (%1).").arg(output.errorString()));
    }
    return std::nullopt;
}

} // namespace faruna
