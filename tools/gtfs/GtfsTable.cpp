/*
 * Splits a CSV byte stream into records while holding only one block of the stream and one record
 * at a time. readRecord() walks the block byte by byte and calls fill() whenever it runs dry, so a
 * record may straddle blocks. The unquoted fields lie end to end in m_record, with their offsets
 * in m_fields; a view from field() therefore lasts only until the next record is read.
 * readHeader() comes before the first next(), or the heading row would be counted as data and
 * column() would find nothing.
 */
#include "GtfsTable.h"

#include <QStringDecoder>
#include <cstring>

namespace faruna {

namespace {
// 1 MiB, the size of the block buffer; the first fill() allocates it and later ones reuse it.
constexpr qsizetype ChunkBytes = 1 << 20;
}

GtfsTable::GtfsTable(GtfsByteStream &stream, QString fileName, qint64 maxRecords)
    : m_stream(stream), m_fileName(std::move(fileName)), m_maxRecords(maxRecords)
{
}

void GtfsTable::fail(int column, QString japanese, QString english)
{
    // The first failure stays, since a later one in the same record may merely follow from it.
    if (!m_error)
        m_error = ConvertError{m_line, column, std::move(japanese), std::move(english)};
}

bool GtfsTable::fill()
{
    if (m_atEnd || m_error)
        return false;
    if (m_buffer.empty())
        m_buffer.resize(ChunkBytes);
    // Taken before m_bytesRead grows, so the byte-order mark is looked for only at the very start
    // of the table.
    const bool first = m_bytesRead == 0;
    qint64 got = m_stream.read(m_buffer.data(), qint64(m_buffer.size()));
    // A stream may hand out the first bytes one by one: the byte-order mark is looked for in
    // the first three, whatever pieces they come in.
    while (first && got > 0 && got < 3) {
        const qint64 more = m_stream.read(m_buffer.data() + got, qint64(m_buffer.size()) - got);
        if (more <= 0) {
            // An error replaces the count and is reported below; a plain end keeps the one or two
            // bytes already read, which can be a whole tiny table.
            got = more < 0 ? more : got;
            break;
        }
        got += more;
    }
    if (got < 0) {
        const QString why = m_stream.errorString();
        m_error = ConvertError{m_nextLine, 0, QStringLiteral("読み込めません (%1)。").arg(why),
                               QStringLiteral("cannot be read (%1).").arg(why)};
        return false;
    }
    if (got == 0) {
        m_atEnd = true;
        return false;
    }
    m_bytesRead += got;
    if (m_bytesRead > MaxTableBytes) {
        m_error = ConvertError{
            m_nextLine, 0, QStringLiteral("大きすぎます (最大 %1 MiB)。").arg(MaxTableBytes >> 20),
            QStringLiteral("is too large (at most %1 MiB).").arg(MaxTableBytes >> 20)};
        return false;
    }
    m_pos = 0;
    m_end = got;
    if (first && got >= 3 && std::memcmp(m_buffer.data(), "\xEF\xBB\xBF", 3) == 0)
        m_pos = 3;
    // True only when the block was the three bytes of the mark. The nested call has first ==
    // false, so it goes no deeper.
    if (m_pos == m_end)
        return fill(); // the mark was all there was so far
    return true;
}

bool GtfsTable::readRecord()
{
    m_record.clear();
    m_fields.clear();
    m_line = m_nextLine;
    qsizetype fieldStart = 0;
    bool quoted = false;     // inside quotes
    bool quoteEnded = false; // a quote inside quotes: the end, unless another quote follows
    bool anything = false;   // the record has a character, a quote or a comma
    // For a,"b,c" m_record becomes ab,c and m_fields holds (0,1) and (1,3).
    const auto endField = [&] {
        m_fields.emplace_back(fieldStart, m_record.size() - fieldStart);
        fieldStart = m_record.size();
    };
    for (;;) {
        if (m_pos == m_end && !fill()) {
            if (m_error)
                return false;
            // A closing quote as the very last byte leaves quoteEnded set, which is a proper end
            // of the field.
            if (quoted && !quoteEnded) {
                m_error =
                    ConvertError{m_line, int(m_fields.size()) + 1,
                                 QStringLiteral("引用符 \" で始まった欄が閉じられていません。"),
                                 QStringLiteral("a field that opens with a quote \" is never "
                                                "closed.")};
                return false;
            }
            // Nothing followed the last line end, so there is no empty extra record; otherwise a
            // last line without a line end still counts.
            if (!anything)
                return false;
            endField();
            return true;
        }
        const char c = m_buffer[std::size_t(m_pos++)];
        // Kept in a member because the CR has already returned its record; the LF is dropped at
        // the start of the next call, even from a new block, and not counted as a second line.
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (c == '\n')
                continue;
        }
        if (quoted) {
            if (quoteEnded) {
                quoteEnded = false;
                // A doubled quote stands for one: "a""b" gives a"b.
                if (c == '"') {
                    m_record.append('"');
                    continue;
                }
                quoted = false; // and c is read as outside the quotes
            } else if (c == '"') {
                quoteEnded = true;
                continue;
            } else {
                // Only the LF counts here, so a CR LF inside quotes moves the line number by one.
                if (c == '\n')
                    ++m_nextLine;
                m_record.append(c);
                if (m_record.size() > MaxRecordBytes)
                    break;
                continue;
            }
        }
        // A quote opens a quoted field only as its first character; in a"b it is kept as an
        // ordinary one.
        if (c == '"' && m_record.size() == fieldStart) {
            quoted = true;
            anything = true;
        } else if (c == ',') {
            anything = true;
            endField();
            // Tested at a comma, which means another field follows: 255 commas make the 256 fields
            // allowed, the 256th comma fails.
            if (int(m_fields.size()) >= MaxFields) {
                m_error = ConvertError{
                    m_line, 0, QStringLiteral("1行の欄が多すぎます (最大 %1)。").arg(MaxFields),
                    QStringLiteral("a record has too many fields (at most %1).").arg(MaxFields)};
                return false;
            }
        } else if (c == '\n' || c == '\r') {
            ++m_nextLine;
            m_skipLineFeed = c == '\r';
            if (!anything) {
                m_line = m_nextLine; // a blank line
                continue;
            }
            endField();
            return true;
        } else {
            anything = true;
            m_record.append(c);
            if (m_record.size() > MaxRecordBytes)
                break;
        }
    }
    // Reached only by the two breaks above, when m_record has outgrown its bound.
    m_error = ConvertError{
        m_line, 0, QStringLiteral("1件が長すぎます (最大 %1 KiB)。").arg(MaxRecordBytes >> 10),
        QStringLiteral("a record is too long (at most %1 KiB).").arg(MaxRecordBytes >> 10)};
    return false;
}

bool GtfsTable::readHeader()
{
    if (!readRecord()) {
        // readRecord() gives false without an error for a table that is empty or holds only blank
        // lines; the caller still needs a reason.
        if (!m_error) {
            m_error = ConvertError{0, 0, QStringLiteral("見出しの行がありません。"),
                                   QStringLiteral("there is no heading row.")};
        }
        return false;
    }
    m_header.clear();
    // Copied, because the next record overwrites m_record. Blanks around a heading are dropped,
    // since column() compares exactly.
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_header.push_back(field(i).trimmed().toByteArray());
    return true;
}

int GtfsTable::column(QByteArrayView heading) const
{
    for (int i = 0; i < int(m_header.size()); ++i) {
        if (m_header[std::size_t(i)] == heading)
            return i;
    }
    return -1;
}

bool GtfsTable::next()
{
    if (!readRecord())
        return false;
    // Counts data records only, as readHeader() goes to readRecord() directly.
    if (++m_records > m_maxRecords) {
        m_error = ConvertError{
            m_line, 0, QStringLiteral("行が多すぎます (最大 %1 行)。").arg(m_maxRecords),
            QStringLiteral("has too many records (at most %1).").arg(m_maxRecords)};
        return false;
    }
    return true;
}

QByteArrayView GtfsTable::field(int column) const
{
    // A record shorter than the heading is no error: a missing field reads the same as an empty
    // one.
    if (column < 0 || column >= int(m_fields.size()))
        return {};
    const auto &[start, length] = m_fields[std::size_t(column)];
    return QByteArrayView(m_record.constData() + start, length);
}

bool GtfsTable::text(int column, QString &out)
{
    const QByteArrayView bytes = field(column);
    // A NUL is valid UTF-8, but the fare data and the tape made from a feed could not carry it
    // (hy3conv refuses a name holding one): refused here as hy3conv refuses it in a CSV.
    if (bytes.contains('\0')) {
        out.clear();
        fail(column + 1, QStringLiteral("NUL 文字 (0x00) があります。"),
             QStringLiteral("a NUL character (0x00) stands here."));
        return false;
    }
    // Stateless makes a character cut off at the end of the field an error, instead of leaving it
    // waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = decoder(bytes);
    if (!decoder.hasError())
        return true;
    out.clear();
    fail(column + 1, QStringLiteral("UTF-8 として読めない文字があります。"),
         QStringLiteral("the text is not valid UTF-8."));
    return false;
}

} // namespace faruna
