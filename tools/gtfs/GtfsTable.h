#pragma once
// One table of a feed (stops.txt, stop_times.txt, ...): UTF-8 CSV with a heading row, read one
// record at a time. Quoted fields may hold commas, doubled quotes and line breaks; a leading
// byte-order mark, CR LF or LF line ends and blank lines are accepted, as published feeds have
// them all.

#include "GtfsFeedSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace faruna {

class GtfsTable
{
public:
    // Bounds for a table from outside: bytes read, the length of one record, fields in one
    // record. The number of records is bounded by the caller, who knows what it keeps.
    static constexpr qint64 MaxTableBytes = qint64(2) << 30;
    static constexpr qsizetype MaxRecordBytes = 1 << 20;
    static constexpr int MaxFields = 256;

    GtfsTable(GtfsByteStream &stream, QString fileName, qint64 maxRecords);

    // Reads the heading row. False when the table is empty or unreadable (see error).
    bool readHeader();
    // The column of a heading, -1 when the table lacks it.
    int column(QByteArrayView heading) const;

    // Moves to the next record; false at the end of the table or on a failure (see error).
    bool next();
    // A field of the current record; empty for column -1 or a column the record lacks.
    QByteArrayView field(int column) const;
    // The field as text. False, with error set, when it is not UTF-8 or holds a NUL.
    bool text(int column, QString &out);

    int line() const { return m_line; } // line the current record starts on
    qint64 records() const { return m_records; }
    const QString &fileName() const { return m_fileName; }

    const std::optional<ConvertError> &error() const { return m_error; }
    // Records a failure of the current record (a bad value found by the caller).
    void fail(int column, QString japanese, QString english);

private:
    bool readRecord();
    bool fill();

    GtfsByteStream &m_stream;
    QString m_fileName;
    qint64 m_maxRecords;

    std::vector<char> m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    qint64 m_bytesRead = 0;
    bool m_atEnd = false;
    bool m_skipLineFeed = false; // a CR ended the last record; an LF right after belongs to it

    QByteArray m_record; // the current record's fields, unquoted, one after the other
    std::vector<std::pair<qsizetype, qsizetype>> m_fields; // start and length in m_record
    std::vector<QByteArray> m_header;
    int m_line = 0;
    int m_nextLine = 1;
    qint64 m_records = 0;
    std::optional<ConvertError> m_error;
};

} // namespace faruna
