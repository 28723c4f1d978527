#include "TapeFile.h"

#include "common/Cp932.h"
#include "common/Cp932Table.h"
#include "common/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

namespace faruna {

namespace {

constexpr char16_t Quote = u'"';
// Ctrl-Z: the end of a text file as DOS wrote it, and as a Basic program's Input # still reads.
constexpr char EndOfFile = '\x1A';

TapeFileResult failed(TapeFileError error, int line = 0)
{
    return {{}, TapeFileFailure{error, line}, {}};
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// A flag field: an optional sign and decimal digits that fit 16 bits, blanks around allowed,
// the whole perhaps in double quotes.
std::optional<qint16> parseFlag(QStringView field)
{
    QStringView text = trimmed(field);
    if (text.size() >= 2 && text.front() == Quote && text.back() == Quote)
        text = trimmed(text.sliced(1, text.size() - 2));
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint32 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > 32768) // stops the sum before it could overflow
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(value);
}

std::optional<TapeEntry> parseLine(QStringView line)
{
    qsizetype pos = 0;
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    TapeEntry entry;
    if (pos < line.size() && line[pos] == Quote) {
        const qsizetype close = line.indexOf(Quote, pos + 1);
        if (close < 0)
            return std::nullopt;
        entry.text = line.sliced(pos + 1, close - pos - 1).toString();
        pos = close + 1;
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        if (pos >= line.size() || line[pos] != u',')
            return std::nullopt;
    } else {
        const qsizetype comma = line.indexOf(u',', pos);
        if (comma < 0)
            return std::nullopt;
        entry.text = trimmed(line.sliced(pos, comma - pos)).toString();
        pos = comma;
    }
    // pos is at the comma after the text: exactly two flag fields follow.
    const QStringView rest = line.sliced(pos + 1);
    const qsizetype comma = rest.indexOf(u',');
    if (comma < 0 || rest.indexOf(u',', comma + 1) >= 0)
        return std::nullopt;
    const auto step = parseFlag(rest.first(comma));
    const auto sound = parseFlag(rest.sliced(comma + 1));
    if (!step || !sound)
        return std::nullopt;
    entry.stepFlag = *step;
    entry.soundFlag = *sound;
    return entry;
}

} // namespace

QString TapeFileFailure::text() const
{
    QString reason;
    switch (error) {
    case TapeFileError::Missing:
        reason = QStringLiteral("放送用データが見つかりません。");
        break;
    case TapeFileError::TooLarge:
        reason = QStringLiteral("放送用データが大きすぎます。");
        break;
    case TapeFileError::Unreadable:
        reason = QStringLiteral("放送用データを読み込めません。");
        break;
    case TapeFileError::BadEncoding:
        reason = QStringLiteral("シフトJISで読めない文字があります。");
        break;
    case TapeFileError::NoLines:
        reason = QStringLiteral("放送用データに行がありません。");
        break;
    case TapeFileError::EmptyLine:
        reason = QStringLiteral("空の行があります。");
        break;
    case TapeFileError::BadLine:
        reason = QStringLiteral("文章、送りフラグ、サウンドフラグの3項目として読めません。");
        break;
    }
    if (line > 0)
        return QStringLiteral("%1行目：%2").arg(line).arg(reason);
    return reason;
}

QString TapeFileResult::reason() const
{
    if (!failure)
        return {};
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        return failure->text();
    // "12tp.csv 3行目：…" as the line's text has it, "12tp.csv：…" for the whole file.
    return name + (failure->line > 0 ? QStringLiteral(" ") : QStringLiteral("：")) +
           failure->text();
}

TapeFileResult parseTapeFile(const QByteArray &file)
{
    if (file.size() > MaxTapeFileBytes)
        return failed(TapeFileError::TooLarge);
    // Code page 932 never has 0x1A inside a two-byte character: the first one ends the text.
    const qsizetype end = file.indexOf(EndOfFile);
    const QByteArrayView bytes = end < 0 ? QByteArrayView(file) : QByteArrayView(file).first(end);
    if (bytes.isEmpty())
        return failed(TapeFileError::NoLines);

    // Lines are counted first, as the tape is sized from them; a line end is CR LF, or a lone
    // LF or CR from another editor. A last line without a line end still counts.
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.emplace_back(bytes.constData() + start, i - start);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
        if (static_cast<int>(lines.size()) > MaxTapeEntries)
            return failed(TapeFileError::TooLarge);
    }
    if (start < bytes.size())
        lines.emplace_back(bytes.constData() + start, bytes.size() - start);
    if (static_cast<int>(lines.size()) > MaxTapeEntries)
        return failed(TapeFileError::TooLarge);

    TapeFileResult result;
    result.entries.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        if (lines[i].isEmpty())
            return failed(TapeFileError::EmptyLine, lineNo);
        // Each line is decoded on its own so that a bad byte names its line; code page 932
        // never puts CR or LF inside a two-byte character, so lines split cleanly.
        bool badBytes = false;
        const QString text = cp932::decode(lines[i], &badBytes);
        if (badBytes)
            return failed(TapeFileError::BadEncoding, lineNo);
        auto entry = parseLine(text);
        if (!entry)
            return failed(TapeFileError::BadLine, lineNo);
        result.entries.push_back(std::move(*entry));
    }
    return result;
}

TapeFileResult readTapeFile(const QString &path)
{
    const QFileInfo info(path);
    const auto refused = [&path](TapeFileError error) {
        TapeFileResult result = failed(error);
        result.path = path;
        return result;
    };
    if (path.isEmpty() || !info.isFile())
        return refused(TapeFileError::Missing);
    if (info.size() > MaxTapeFileBytes)
        return refused(TapeFileError::TooLarge);
    QFile file(path);
    if (!openRegularFile(file))
        return refused(TapeFileError::Unreadable);
    // The file may have grown since it was looked at: read one byte past the limit to know.
    const QByteArray bytes = file.read(MaxTapeFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refused(TapeFileError::Unreadable);
    TapeFileResult result = parseTapeFile(bytes);
    result.path = path;
    return result;
}

QString tapeFilePath(const QString &folder, const QString &route)
{
    // Folder texts come from Windows habits: a backslash separates folders as "/" does.
    QString unixFolder = folder;
    unixFolder.replace(u'\\', u'/');
    return findDataFile(unixFolder, route + QStringLiteral("tp.csv"));
}

std::optional<QByteArray> writeTapeFile(const std::vector<TapeEntry> &entries)
{
    if (entries.empty())
        return std::nullopt; // the reader refuses a file without lines
    QByteArray bytes;
    for (const TapeEntry &entry : entries) {
        if (entry.text.contains(Quote) || entry.text.contains(u'\r') ||
            entry.text.contains(u'\n') || entry.text.contains(QChar(EndOfFile)) ||
            !isCp932Encodable(entry.text))
            return std::nullopt;
        bytes += '"';
        bytes += toCp932(entry.text);
        bytes += '"';
        bytes +=
            ',' + QByteArray::number(entry.stepFlag) + ',' + QByteArray::number(entry.soundFlag);
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace faruna
