// Reading a feed's tables: CSV as published feeds write it, whatever pieces the bytes arrive in.

#include "GtfsTable.h"
#include "GtfsFeedSource.h"
#include "GtfsFixture.h"

#include <QFile>
#include <functional>
#include <sys/stat.h>

using namespace faruna;
using namespace faruna::test;

namespace {

// Hands out the bytes at most `piece` at a time, as a zip member or a pipe may.
class PiecewiseStream : public GtfsByteStream
{
public:
    // The piece must be at least 1: with 0, read would return 0 at once, which is also its answer
    // at the end of the bytes.
    PiecewiseStream(QByteArray bytes, qint64 piece) : m_bytes(std::move(bytes)), m_piece(piece) {}
    qint64 read(char *data, qint64 maxBytes) override
    {
        // The smallest of the caller's room, the piece and the bytes left. Five bytes in pieces of
        // 2 come as 2, 2, 1 and then 0 for the end. The casts give std::min a single type.
        const qint64 n = std::min({maxBytes, m_piece, qint64(m_bytes.size()) - m_pos});
        std::memcpy(data, m_bytes.constData() + m_pos, std::size_t(n));
        m_pos += n;
        return n;
    }
    QString errorString() const override { return {}; }

private:
    QByteArray m_bytes;
    qint64 m_piece;
    // Never passes the size of m_bytes, because read adds no more than what is left.
    qint64 m_pos = 0;
};

struct Read
{
    std::vector<QStringList> records; // fields of a, b, c by heading
    // The line on which each record starts, which is not its number once there are blank lines or
    // quoted line breaks.
    std::vector<int> lines;
    // May be set beside records that were read before the failure.
    std::optional<ConvertError> error;
};

Read readAll(const QByteArray &bytes, qint64 piece, qint64 maxRecords = 1000)
{
    PiecewiseStream stream(bytes, piece);
    GtfsTable table(stream, QStringLiteral("t.txt"), maxRecords);
    Read read;
    if (table.readHeader()) {
        // Columns can be looked up only once the heading is read. A heading that the table lacks
        // still gives a value that text accepts, and the field comes out empty.
        const int columns[] = {table.column("a"), table.column("b"), table.column("c")};
        // The loop ends in the same way at the end of the table and at a failure; only error tells
        // them apart.
        while (table.next()) {
            QStringList fields;
            for (int column : columns) {
                QString text;
                table.text(column, text);
                fields.append(text);
            }
            read.records.push_back(fields);
            read.lines.push_back(table.line());
        }
    }
    // Taken last, so that a failure in readHeader, next or text is seen, as none of the calls
    // above is checked for its reason.
    read.error = table.error();
    return read;
}

} // namespace

TEST(GtfsTable, ReadsCsvAsFeedsWriteIt)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::vector<QStringList> records;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"LF, columns found by heading",
         "c,a,b\n3,1,2\n6,4,5\n",
         {{"1", "2", "3"}, {"4", "5", "6"}},
         {2, 3}},
        {"byte-order mark and CR LF",
         "\xEF\xBB\xBF"
         "a,b,c\r\n1,2,3\r\n",
         {{"1", "2", "3"}},
         {2}},
        {"a quoted comma, doubled quotes, a quoted line break",
         "a,b,c\n\"x,y\",\"say \"\"hi\"\"\",\"two\nlines\"\n9,8,7\n",
         {{"x,y", "say \"hi\"", "two\nlines"}, {"9", "8", "7"}},
         {2, 4}},
        {"blank lines and no line end at the close",
         "a,b,c\n\n1,2,3\r\n\r\n4,5,6",
         {{"1", "2", "3"}, {"4", "5", "6"}},
         {3, 5}},
        {"a heading with spaces, a missing column, a short record",
         " a , b \n1,2\n3\n",
         {{"1", "2", ""}, {"3", "", ""}},
         {2, 3}},
        {"an empty quoted field", "a,b,c\n\"\",x,\"\"\n", {{"", "x", ""}}, {2}},
        {"lone CR line ends", "a,b,c\r1,2,3\r4,5,6\r", {{"1", "2", "3"}, {"4", "5", "6"}}, {2, 3}},
    };
    for (const Case &c : cases) {
        // Pieces of 1 to 3 bytes cut through the byte-order mark, CR LF and doubled quotes, so the
        // parser must carry its state from one read to the next. The last size hands over each
        // table in one go.
        for (qint64 piece : {qint64(1), qint64(2), qint64(3), qint64(1) << 20}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            const Read read = readAll(c.bytes, piece);
            // The message is built only if the expectation fails, which is when error has a value.
            EXPECT_FALSE(read.error) << read.error->english.toStdString();
            EXPECT_EQ(read.records, c.records);
            EXPECT_EQ(read.lines, c.lines);
        }
    }
}

TEST(GtfsTable, BadTablesFailWithTheirLine)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        qint64 maxRecords;
        // The line expected in the error, counted from 1 with the heading; 0 stands for a table
        // without any row.
        int line;
        const char *english;
    };
    // One byte more than the limit, so a change of MaxRecordBytes moves the test along with it.
    const QByteArray longRecord = "a\n" + QByteArray(GtfsTable::MaxRecordBytes + 1, 'x') + "\n";
    // MaxFields + 1 commas separate MaxFields + 2 fields.
    const QByteArray wideRecord = "a\n" + QByteArray(GtfsTable::MaxFields + 1, ',') + "\n";
    const Case cases[] = {
        {"an unclosed quote", "a,b\n1,2\n3,\"open\n4,5\n", 1000, 3, "never closed"},
        {"a record too long", longRecord, 1000, 2, "a record is too long"},
        {"too many fields", wideRecord, 1000, 2, "too many fields"},
        {"more records than the caller keeps", "a\n1\n2\n3\n", 2, 4,
         "too many records (at most 2)"},
        {"not UTF-8", "a\nok\n\x82\xA0\n", 1000, 3, "not valid UTF-8"},
        {"a NUL in a text", QByteArray("a\nok\nx") + '\0' + "y\n", 1000, 3, "a NUL character"},
        {"no heading at all", "", 1000, 0, "no heading row"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Pieces of 7 bytes spread the long tables over many reads, so the limits must hold across
        // them.
        const Read read = readAll(c.bytes, 7, c.maxRecords);
        // Has to stop the test here, as error is dereferenced below.
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->line, c.line);
        EXPECT_TRUE(read.error->english.contains(QLatin1String(c.english)))
            << read.error->english.toStdString();
    }
}

TEST(GtfsFeedSource, FindsTablesInFoldersAndZipsRegardlessOfCase)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    QDir().mkpath(folder);
    // The mixed case in the name is the point: the table is asked for as stops.txt below.
    writeFile(folder + "/Stops.TXT", "stop_id,stop_name\nS1,駅\n");
    writeFile(folder + "/trips.txt", "x\n");
    const QString zip = dir.filePath("feed.zip");
    const QString nested = dir.filePath("nested.zip");
    ASSERT_TRUE(zipFolder(folder, zip));
    // The prefix puts the tables two folders deep in the zip, and they must still be found by
    // their bare names.
    ASSERT_TRUE(zipFolder(folder, nested, "2026/feed/"));
    for (const QString &path : {folder, zip, nested}) {
        SCOPED_TRACE(path.toStdString());
        ConvertError error;
        const auto source = GtfsFeedSource::open(path, error);
        ASSERT_TRUE(source) << error.english.toStdString();
        EXPECT_TRUE(source->has("stops.txt"));
        EXPECT_TRUE(source->has("trips.txt"));
        EXPECT_FALSE(source->has("routes.txt"));
        QString why;
        const auto stream = source->openTable("stops.txt", why);
        ASSERT_TRUE(stream) << why.toStdString();
        // The table is 25 bytes long, so 64 leave room for it in one read; truncate then cuts the
        // buffer to the count returned.
        QByteArray bytes(64, '\0');
        bytes.truncate(stream->read(bytes.data(), bytes.size()));
        EXPECT_EQ(bytes, QByteArray("stop_id,stop_name\nS1,駅\n"));
    }
}

TEST(GtfsFeedSource, WhatIsNeitherAZipNorAFolderIsRefused)
{
    QTemporaryDir dir;
    // The name says zip but the content is plain text, so the refusal must come from the content.
    writeFile(dir.filePath("not.zip"), "stop_id,stop_name\n");
    const QString fifo = dir.filePath("pipe.zip");
    // Opening a pipe that has no writer would block, so the kind of file has to be checked first.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case
    {
        QString path;
        const char *english;
    };
    const Case cases[] = {
        {dir.filePath("missing.zip"), "does not exist"},
        {fifo, "is neither a zip file nor a folder"},
        {dir.filePath("not.zip"), "cannot open the feed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ConvertError error;
        EXPECT_FALSE(GtfsFeedSource::open(c.path, error));
        EXPECT_TRUE(error.english.contains(QLatin1String(c.english)))
            << error.english.toStdString();
        EXPECT_FALSE(error.japanese.isEmpty());
    }
}

TEST(GtfsFeedSource, AnEncryptedTableIsRefusedWithItsName)
{
    QTemporaryDir dir;
    GeneratedFeed feed;
    feed.stops({"S1,一の橋,Z1", "S2,二の橋,Z1"});
    feed.trip("T1", {"S1", "S2"});
    const QString zipPath = dir.filePath("locked.zip");
    ASSERT_TRUE(zipFolder(feed.path(), zipPath));
    int code = 0;
    // Flag 0 opens the zip just written for changes; ZIP_TRUNCATE, as in zipFolder, would empty
    // it.
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), 0, &code);
    ASSERT_TRUE(archive);
    // Gives -1 if the name is not there, hence the check before the cast to unsigned below.
    const zip_int64_t index = zip_name_locate(archive, "stops.txt", 0);
    ASSERT_GE(index, 0);
    // This only marks the entry; libzip encrypts it in zip_close. A libzip built without
    // encryption fails here, and then the archive is discarded and the test skipped.
    if (zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "secret") != 0) {
        zip_discard(archive);
        GTEST_SKIP() << "this libzip cannot write encrypted entries";
    }
    ASSERT_EQ(zip_close(archive), 0);

    QTemporaryDir out;
    const GtfsToolResult result =
        runGtfsTool({zipPath, "--trip", "T1", "--route", "7", "--out", out.path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("エラー: stops.txt: 開けません (encrypted)")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("error: stops.txt: cannot be opened")));
    // The stops cannot be read, so neither file of the pair may appear.
    EXPECT_EQ(filesIn(out.path()), QStringList());
}

TEST(GtfsFeedSource, ATableThatIsNotARegularFileIsNeverOpened)
{
    GeneratedFeed feed;
    // The stops are left out on purpose: with a regular stops.txt in place, mkfifo would fail
    // because the name is taken.
    feed.trip("T1", {"S1", "S2"});
    // A reader that opened the pipe would wait for a writer for ever.
    ASSERT_EQ(mkfifo(QFile::encodeName(feed.path() + "/stops.txt").constData(), 0600), 0);
    QTemporaryDir out;
    const GtfsToolResult result =
        runGtfsTool({feed.path(), "--trip", "T1", "--route", "7", "--out", out.path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("stops.txt: 開けません (not a regular file)")))
        << result.err.toStdString();
    EXPECT_EQ(filesIn(out.path()), QStringList());
}

// An optional table that is there but no regular file is not passed over as if the feed had
// none: the readings would be lost without a word.
TEST(GtfsFeedSource, AnOptionalTableThatIsNotARegularFileIsRefusedWithItsName)
{
    struct Case
    {
        const char *name;
        // Returns whether the entry was made, so that a failed setup is not mistaken for a refusal
        // by the tool.
        std::function<bool(const QString &)> make;
    };
    // The dangling link is the subtle case: a check that follows links reports that nothing exists
    // there, and the table would pass for absent.
    const Case cases[] = {
        {"a FIFO",
         [](const QString &path) {
             return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
         }},
        {"a folder", [](const QString &path) { return QDir().mkdir(path); }},
        {"a dangling link",
         [](const QString &path) { return QFile::link(path + ".missing", path); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GeneratedFeed feed;
        // The stops and the trip are complete, so the translations table is the only thing left to
        // refuse.
        feed.stops({"S1,一の橋,Z1", "S2,二の橋,Z1"});
        feed.trip("T1", {"S1", "S2"});
        // The capital T shows that the lookup ignores case here too; the error gives the
        // lower-case name.
        ASSERT_TRUE(c.make(feed.path() + "/Translations.txt"));
        QTemporaryDir out;
        const GtfsToolResult result =
            runGtfsTool({feed.path(), "--trip", "T1", "--route", "7", "--out", out.path()});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(
            QStringLiteral("translations.txt: 開けません (not a regular file)")))
            << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(
            QStringLiteral("translations.txt: cannot be opened (not a regular file)")))
            << result.err.toStdString();
        EXPECT_EQ(filesIn(out.path()), QStringList());
    }
}
