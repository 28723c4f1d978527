#pragma once
// Feeds for the tests: generated ones written table by table into a temporary folder, the
// demo feed in samples/, zips of either made with libzip, and the tool's output read back
// with the program's own readers.

#include "GtfsTool.h"
#include "operation/FareCsv.h"
#include "sound/TapeFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace faruna::test {

inline QString demoFeed()
{
    return QStringLiteral(FARUNA_SOURCE_DIR "/samples/gtfs-demo");
}

// Zips the files of folder (not its subfolders) under prefix ("" or "feed/").
inline bool zipFolder(const QString &folder, const QString &zipPath, const QString &prefix = {})
{
    int code = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    std::vector<QByteArray> contents; // zip_close reads them, so they live until then
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    contents.reserve(std::size_t(names.size()));
    for (const QString &name : names) {
        contents.push_back(readFile(folder + u'/' + name));
        zip_source_t *source = zip_source_buffer(archive, contents.back().constData(),
                                                 zip_uint64_t(contents.back().size()), 0);
        if (!source || zip_file_add(archive, (prefix + name).toUtf8().constData(), source,
                                    ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// A feed written table by table: routes R1 and R2, trips T1 (R1) and T2 (R2); the test adds
// stops, the trips' stops, fares and readings.
class GeneratedFeed
{
public:
    GeneratedFeed()
    {
        table("routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\n"
                            "R1,A,1,北線,3\nR2,A,2,南線,3\n");
        table("trips.txt", "route_id,service_id,trip_id,trip_headsign,direction_id\n"
                           "R1,平日,T1,北行,0\nR2,平日,T2,南行,1\n");
    }

    QString path() const { return m_dir.path(); }

    void table(const QString &name, const QByteArray &bytes)
    {
        writeFile(m_dir.filePath(name), bytes);
    }

    // Stops as "id,name,zone" lines.
    void stops(const QStringList &rows)
    {
        table("stops.txt", ("stop_id,stop_name,zone_id\n" + rows.join(u'\n') + u'\n').toUtf8());
    }

    // A trip's stops in order; an id ending in "/1" has pickup_type 1 (no boarding). The
    // sequences go up in tens, to show that they are ordered as numbers.
    void trip(const QString &tripId, const QStringList &stopIds)
    {
        QStringList &rows = m_stopTimes[tripId];
        rows.clear();
        int sequence = 0;
        for (QString id : stopIds) {
            const bool noBoarding = id.endsWith(QLatin1String("/1"));
            if (noBoarding)
                id.chop(2);
            sequence += 10;
            rows.append(QStringLiteral("%1,%2,%3,%4")
                            .arg(tripId, id)
                            .arg(sequence)
                            .arg(noBoarding ? 1 : 0));
        }
        QString text = QStringLiteral("trip_id,stop_id,stop_sequence,pickup_type\n");
        for (const QStringList &trip : m_stopTimes)
            text += trip.join(u'\n') + u'\n';
        table("stop_times.txt", text.toUtf8());
    }

    // Fares as "fare_id,price" (in yen) and rules as "fare_id,route_id,origin_id,destination_id".
    void fares(const QStringList &attributes, const QStringList &rules)
    {
        QString text = QStringLiteral("fare_id,price,currency_type,payment_method,transfers\n");
        for (const QString &row : attributes)
            text += row + QStringLiteral(",JPY,0,0\n");
        table("fare_attributes.txt", text.toUtf8());
        table("fare_rules.txt",
              ("fare_id,route_id,origin_id,destination_id\n" + rules.join(u'\n') + u'\n').toUtf8());
    }

private:
    QTemporaryDir m_dir;
    QMap<QString, QStringList> m_stopTimes;
};

// Reads an announcement file with the program's tape reader.
inline std::vector<TapeEntry> readTape(const QString &path)
{
    const TapeFileResult read = readTapeFile(path);
    EXPECT_TRUE(read.ok()) << (read.failure ? read.failure->text().toStdString() : "");
    return read.entries;
}

// Reads fare data with the program's strict .hy3 reader.
inline std::vector<FareRecord> readHy3(const QString &path)
{
    const FareRecords parsed = parseHy3Strict(readFile(path));
    EXPECT_FALSE(parsed.error) << (parsed.error ? parsed.error->english.toStdString() : "");
    return parsed.records;
}

inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace faruna::test

namespace faruna {
inline void PrintTo(const TapeEntry &entry, std::ostream *out)
{
    *out << '"' << entry.text.toStdString() << "\"," << entry.stepFlag << ',' << entry.soundFlag;
}
} // namespace faruna
