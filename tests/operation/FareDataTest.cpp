/*
 * Checks the binary route format and the fare table it fills, at two levels. The format tests
 * encode records to bytes and read bytes back through in-memory buffers, comparing against hex
 * literals and a separate fixture writer so that encoder and reader cannot agree on a shared
 * mistake. The table tests address entries directly by record and column number. The route tests
 * write real files into a temporary folder, set SectionNo, call loadRoute and then inspect the
 * outcome and the table. SectionNo has to be set before each load, because the load checks it
 * against the file's count and derives the start position from it.
 */
#include "operation/FareData.h"
#include "Hy3Writer.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace faruna;
using faruna::test::Hy3Writer;

namespace {

FareRecord tokyo()
{
    FareRecord record;
    record.StopName = QStringLiteral("東京");
    record.TicketNo = 1;
    record.setFares(1, 210);
    return record;
}

// Mirrors the order a file is read in: the count must be taken first, since that moves the buffer
// past its two bytes to the first record. The optional flag reports whether the bytes held as many
// whole records as the count promised.
std::vector<FareRecord> readAll(const QByteArray &bytes, bool *complete = nullptr)
{
    QBuffer buffer;
    // The data has to be set before opening, because QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const int count = readHy3Count(buffer);
    return readHy3Records(buffer, count, complete);
}

} // namespace

TEST(Hy3Format, TokyoRecordIs308BytesAsTheDisplayReadsThem)
{
    const QByteArray bytes = encodeHy3Record(tokyo());
    // 308 is 2 bytes of name length, 4 of name, 2 of ticket number and 150 fares of 2 bytes each.
    ASSERT_EQ(bytes.size(), 308);
    // Low byte first: 0400 is the name length 4, 938C8B9E the two kanji, 0100 ticket 1 and D200
    // fare 210. The remaining 149 fares are the 298 zero bytes checked next.
    EXPECT_EQ(bytes.left(10), QByteArray::fromHex("0400938C8B9E0100D200"));
    EXPECT_EQ(bytes.mid(10), QByteArray(298, '\0'));
}

TEST(Hy3Format, TwoRecordsMakeA618ByteFileStartingWithTheCount)
{
    const QByteArray bytes = encodeHy3({tokyo(), tokyo()});
    // 2 bytes of count plus twice 308, with no padding between records, so the second one starts
    // at offset 310.
    ASSERT_EQ(bytes.size(), 618);
    EXPECT_EQ(bytes.left(2), QByteArray::fromHex("0200"));
    EXPECT_EQ(bytes.mid(2, 308), encodeHy3Record(tokyo()));
    EXPECT_EQ(bytes.mid(310), encodeHy3Record(tokyo()));
    // The hand-built fixture writer agrees byte for byte.
    EXPECT_EQ(bytes, Hy3Writer(2)
                         .record(QStringLiteral("東京"), 1, {{1, 210}})
                         .record(QStringLiteral("東京"), 1, {{1, 210}})
                         .bytes());
}

TEST(Hy3Format, NamesAreCountedInCodePage932Bytes)
{
    FareRecord record;
    record.StopName = QStringLiteral("市役所前駅"); // five full-width characters
    // The length prefix counts encoded bytes, not characters: five characters of two bytes each
    // give 10, stored as 0A00.
    EXPECT_EQ(encodeHy3Record(record).left(2), QByteArray::fromHex("0A00"));
    record.StopName = QStringLiteral("髙田橋"); // IBM-extension kanji as Windows encodes it
    // Offset 2 skips the length prefix, so only the first kanji is compared.
    EXPECT_EQ(encodeHy3Record(record).mid(2, 2), QByteArray::fromHex("FBFC"));
    record.StopName.clear(); // an empty name is the count alone
    EXPECT_EQ(encodeHy3Record(record).size(), Hy3RecordFixedBytes);
}

TEST(Hy3Format, ReadsEveryFieldSignedAndLittleEndian)
{
    const QByteArray bytes =
        Hy3Writer(2)
            .record(QStringLiteral("髙田橋"), -1, {{1, 210}, {18, -1}, {150, 3}})
            .record(QString(), 32767, {{2, -32768}})
            .bytes();
    // Starts false so that the later check proves the reader set it; the short-file test starts
    // from true for the same reason.
    bool complete = false;
    const std::vector<FareRecord> records = readAll(bytes, &complete);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(complete);
    EXPECT_EQ(records[0].StopName, QStringLiteral("髙田橋"));
    EXPECT_EQ(records[0].TicketNo, -1);
    EXPECT_EQ(records[0].Fares(1), 210);
    EXPECT_EQ(records[0].Fares(18), -1);
    EXPECT_EQ(records[0].Fares(150), 3);
    // Fares the fixture was not given are stored as zero and read back as zero.
    EXPECT_EQ(records[0].Fares(2), 0);
    EXPECT_EQ(records[1].StopName, QString());
    EXPECT_EQ(records[1].TicketNo, 32767);
    EXPECT_EQ(records[1].Fares(2), -32768);
    // Round trip: what is read encodes to the same bytes.
    EXPECT_EQ(encodeHy3(records), bytes);
}

TEST(Hy3Format, AFileShorterThanItsCountGivesEmptyRecords)
{
    // Count 3, one whole record, then half of the second (name and ticket number only).
    const QByteArray whole = Hy3Writer(3).record(QStringLiteral("桜橋"), 1, {{1, 180}}).bytes();
    // mid(2, 8) drops the fixture's own count and keeps 2 bytes of length, 4 of name and 2 of
    // ticket number, so the record breaks off just before its fares.
    const QByteArray cut = whole + Hy3Writer(0).record(QStringLiteral("新川"), 2).bytes().mid(2, 8);
    bool complete = true;
    const std::vector<FareRecord> records = readAll(cut, &complete);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FALSE(complete);
    EXPECT_EQ(records[0].StopName, QStringLiteral("桜橋"));
    EXPECT_EQ(records[0].Fares(1), 180);
    // A record that breaks off is dropped whole: the name and ticket number that were present do
    // not survive in a half-filled entry.
    EXPECT_EQ(records[1], FareRecord{});
    EXPECT_EQ(records[2], FareRecord{});
}

TEST(Hy3Format, AFileOfOneByteHasCountZero)
{
    QBuffer buffer;
    // The explicit size gives a single byte. Half a count is read as 0, not as 5.
    buffer.setData(QByteArray("\x05", 1));
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(readHy3Count(buffer), 0);
}

TEST(FareTable, SetFareFieldAddressesColumnsAndRefusesWhatIsOutOfRange)
{
    FareData data;
    // SetFareField returns a failure or nothing, so a false result here means the value was
    // stored. Record numbers start at 1 while FareTable starts at 0, which is why record 301 lands
    // in FareTable[300].
    EXPECT_FALSE(data.SetFareField(1, ColumnStopName, QStringLiteral("栄町")));
    EXPECT_FALSE(data.SetFareField(301, ColumnTicketNo, std::int16_t(7)));
    EXPECT_FALSE(data.SetFareField(2, FirstFareColumn, std::int16_t(180))); // fare 1
    EXPECT_FALSE(data.SetFareField(2, LastFareColumn, std::int16_t(2)));    // fare 150
    EXPECT_EQ(data.FareTable[0].StopName, QStringLiteral("栄町"));
    EXPECT_EQ(data.FareTable[300].TicketNo, 7);
    EXPECT_EQ(data.FareTable[1].Fares(1), 180);
    EXPECT_EQ(data.FareTable[1].Fares(150), 2);

    struct Case
    {
        int record;
        int column;
        bool text;
    };
    // Records 0, -1 and 302 and columns 0 and 153 lie just outside the table. The last three cases
    // are in range but of the wrong type: a number for the name column, then text for the ticket
    // number and for a fare.
    for (const Case c : {Case{0, 3, false}, Case{302, 3, false}, Case{-1, 1, true},
                         Case{302, 1, true}, Case{1, 153, false}, Case{1, 0, false},
                         Case{1, 1, false}, Case{1, 2, true}, Case{1, 3, true}}) {
        // Copied afresh for each case, so a refused write that still changed an entry is pinned to
        // that case.
        const FareData before = data;
        const std::optional<Failure> failed =
            c.text ? data.SetFareField(c.record, c.column, QStringLiteral("x"))
                   : data.SetFareField(c.record, c.column, std::int16_t(99));
        ASSERT_TRUE(failed) << c.record << "," << c.column;
        EXPECT_EQ(failed->code, 9);
        EXPECT_EQ(data.FareTable, before.FareTable);
    }
}

TEST(FareTable, ClearFareTableEmptiesAllEntries)
{
    FareData data;
    data.SetFareField(1, ColumnStopName, QStringLiteral("栄町"));
    data.SetFareField(301, LastFareColumn, std::int16_t(5));
    data.ClearFareTable();
    for (const FareRecord &record : data.FareTable)
        EXPECT_EQ(record, FareRecord{});
    // record() also counts from 1 and gives null outside 1 to 301; inside, it points into the
    // table itself, not at a copy.
    EXPECT_EQ(data.record(0), nullptr);
    EXPECT_EQ(data.record(302), nullptr);
    EXPECT_EQ(data.record(301), &data.FareTable[300]);
}

// GoogleTest builds a new fixture for each test, so every test gets its own folder and table, and
// the folder is deleted with the fixture.
class RouteFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void write(const QString &name, const QByteArray &bytes)
    {
        test::writeFile(dir.filePath(name), bytes);
    }

    // A route in service that every refusal must leave whole.
    void loadPrevious()
    {
        write(QStringLiteral("5.hy3"), Hy3Writer(4).numberedStops(4).bytes());
        data.SectionNo = 2;
        ASSERT_EQ(data.loadRoute(dir.path(), QStringLiteral("5")).result,
                  FareData::LoadResult::Loaded);
        previous = data;
    }

    // SectionNo is left out of the comparison because the tests change it themselves before the
    // refused load.
    void expectPreviousWhole() const
    {
        EXPECT_EQ(data.FareTable, previous.FareTable);
        EXPECT_EQ(data.DataCount, previous.DataCount);
        EXPECT_EQ(data.DataPos, previous.DataPos);
    }

    QTemporaryDir dir;
    FareData data;
    FareData previous;
};

TEST_F(RouteFile, LoadsTheWholeFileAndStartsAtTheSection)
{
    loadPrevious();
    write(QStringLiteral("12.hy3"), Hy3Writer(10).numberedStops(10).bytes());
    data.SectionNo = 3;
    const auto outcome = data.loadRoute(dir.path(), QStringLiteral("12"));
    EXPECT_EQ(outcome.result, FareData::LoadResult::Loaded);
    EXPECT_TRUE(outcome.message().isEmpty());
    EXPECT_EQ(data.DataCount, 10);
    // The position is the section counted from 0, so section 3 starts at index 2.
    EXPECT_EQ(data.DataPos, 2);
    EXPECT_EQ(data.FareTable[2].StopName, QStringLiteral("停留所3"));
    EXPECT_EQ(data.FareTable[9].Fares(18), 118);
    // The previous route's fourth stop is gone along with everything past the new ones.
    EXPECT_EQ(data.FareTable[10], FareRecord{});
}

TEST_F(RouteFile, TheFolderWorksWithAndWithoutATrailingSeparator)
{
    write(QStringLiteral("12.hy3"), Hy3Writer(3).numberedStops(3).bytes());
    data.SectionNo = 1;
    for (const QString &folder : {dir.path(), dir.path() + u'/'}) {
        // Emptied between passes so that the stop name found in the second pass cannot be left
        // over from the first.
        data.ClearFareTable();
        EXPECT_EQ(data.loadRoute(folder, QStringLiteral("12")).result, FareData::LoadResult::Loaded)
            << folder.toStdString();
        EXPECT_EQ(data.FareTable[0].StopName, QStringLiteral("停留所1"));
    }
}

TEST_F(RouteFile, AnEmptyFolderIsTheCurrentFolder)
{
    write(QStringLiteral("12.hy3"), Hy3Writer(2).numberedStops(2).bytes());
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    data.SectionNo = 1;
    const auto result = data.loadRoute(QString(), QStringLiteral("12")).result;
    // The current folder belongs to the whole process, so it is restored before the result is
    // checked and later tests are not affected.
    QDir::setCurrent(before);
    EXPECT_EQ(result, FareData::LoadResult::Loaded);
}

TEST_F(RouteFile, FilesFromWindowsMatchWhateverTheirLetterCase)
{
    write(QStringLiteral("12.HY3"), Hy3Writer(2).numberedStops(2).bytes());
    data.SectionNo = 1;
    EXPECT_EQ(data.loadRoute(dir.path(), QStringLiteral("12")).result,
              FareData::LoadResult::Loaded);
}

TEST_F(RouteFile, AMissingFileIsReportedAndNotCreated)
{
    loadPrevious();
    data.SectionNo = 1;
    const auto outcome = data.loadRoute(dir.path(), QStringLiteral("12"));
    EXPECT_EQ(outcome.result, FareData::LoadResult::NotFound);
    EXPECT_EQ(outcome.message(), QStringLiteral("指定した系統のデータがありません..."));
    // Guards against an open mode that would create the file while looking for it.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("12.hy3"))));
    expectPreviousWhole();
}

TEST_F(RouteFile, AFifoOrADeviceNamedAsTheFileIsMissing)
{
    loadPrevious();
    data.SectionNo = 1;
    // A FIFO would block the reader forever, /dev/zero would be read until memory runs out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("12.hy3"))).constData(), 0600),
              0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("13.HY3"))));
    for (const QString route : {QStringLiteral("12"), QStringLiteral("13")}) {
        const auto outcome = data.loadRoute(dir.path(), route);
        EXPECT_EQ(outcome.result, FareData::LoadResult::NotFound) << route.toStdString();
        EXPECT_EQ(outcome.message(), QStringLiteral("指定した系統のデータがありません..."));
        expectPreviousWhole();
    }
}

TEST_F(RouteFile, RefusalsLeaveTheRouteInServiceWhole)
{
    loadPrevious();
    struct Case
    {
        const char *what;
        QByteArray bytes;
        std::int16_t section;
        FareData::LoadResult result;
        QString message;
    };
    const QString sectionMessage = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n"
                                                  "  解決法：正しい区間を入力して下さい.");
    // Sections 10 and 300 are refused for a count of 10. A count of -2 is stored as 65534
    // unsigned, yet is read as signed, so even section 1 is too high. At -32768, one less no
    // longer fits in 16 bits, and the outcome is an overflow failure instead. An empty file reads
    // as count 0.
    const Case cases[] = {
        {"count 0", Hy3Writer(0).bytes(), 1, FareData::LoadResult::CountZero,
         QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...")},
        {"empty file", QByteArray(), 1, FareData::LoadResult::CountZero,
         QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...")},
        {"section equal to the count", Hy3Writer(10).numberedStops(10).bytes(), 10,
         FareData::LoadResult::SectionTooHigh, sectionMessage},
        {"section 300 of 10", Hy3Writer(10).numberedStops(10).bytes(), 300,
         FareData::LoadResult::SectionTooHigh, sectionMessage},
        {"count from 32768 up reads negative", Hy3Writer(-2).numberedStops(2).bytes(), 1,
         FareData::LoadResult::SectionTooHigh, sectionMessage},
        {"count -32768", Hy3Writer(-32768).bytes(), 1, FareData::LoadResult::Failed,
         QStringLiteral("オーバーフローしました。")},
        {"302 records", Hy3Writer(302).numberedStops(302).bytes(), 1,
         FareData::LoadResult::TooManyRecords, RouteMessage::tooManyRecords()},
    };
    for (const Case &c : cases) {
        write(QStringLiteral("12.hy3"), c.bytes);
        data.SectionNo = c.section;
        const auto outcome = data.loadRoute(dir.path(), QStringLiteral("12"));
        EXPECT_EQ(outcome.result, c.result) << c.what;
        EXPECT_EQ(outcome.message(), c.message) << c.what;
        // Checked after every case against the same first load, so damage from one refusal would
        // also show in the cases after it.
        expectPreviousWhole();
    }
    EXPECT_TRUE(RouteMessage::tooManyRecords().contains(QStringLiteral("301")));
}

// Section 9 of 10 is accepted and gives position 8, while the refusal test shows section 10 of 10
// turned away. The same edge holds for a full table, where 300 is the highest section for 301
// records.
TEST_F(RouteFile, TheLastAcceptedSectionIsOneBelowTheCount)
{
    write(QStringLiteral("12.hy3"), Hy3Writer(10).numberedStops(10).bytes());
    data.SectionNo = 9;
    EXPECT_EQ(data.loadRoute(dir.path(), QStringLiteral("12")).result,
              FareData::LoadResult::Loaded);
    EXPECT_EQ(data.DataPos, 8);
    // A full table takes section 300.
    write(QStringLiteral("12.hy3"), Hy3Writer(301).numberedStops(301).bytes());
    data.SectionNo = 300;
    EXPECT_EQ(data.loadRoute(dir.path(), QStringLiteral("12")).result,
              FareData::LoadResult::Loaded);
    EXPECT_EQ(data.DataCount, 301);
    EXPECT_EQ(data.FareTable[300].StopName, QStringLiteral("停留所301"));
}

TEST_F(RouteFile, AFileShorterThanItsCountLoadsWithEmptyStops)
{
    // The header promises five stops but only two follow. The load still succeeds and DataCount
    // keeps the promised five, so indexes 2 to 4 are empty stops that count as part of the route.
    write(QStringLiteral("12.hy3"), Hy3Writer(5).numberedStops(2).bytes());
    data.SectionNo = 1;
    const auto outcome = data.loadRoute(dir.path(), QStringLiteral("12"));
    EXPECT_EQ(outcome.result, FareData::LoadResult::Loaded);
    EXPECT_EQ(data.DataCount, 5);
    EXPECT_EQ(data.FareTable[1].StopName, QStringLiteral("停留所2"));
    EXPECT_EQ(data.FareTable[2], FareRecord{});
    EXPECT_EQ(data.FareTable[4], FareRecord{});
}

TEST_F(RouteFile, AnUnreadableFileReportsItsFailure)
{
    // Root bypasses permission bits, so the read would succeed and the failure could not be
    // provoked.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    write(QStringLiteral("12.hy3"), Hy3Writer(2).numberedStops(2).bytes());
    // Leaves the owner write access only. The file is still found by name, so the outcome is
    // Failed with an access message rather than NotFound.
    QFile::setPermissions(dir.filePath(QStringLiteral("12.hy3")), QFileDevice::WriteOwner);
    data.SectionNo = 1;
    const auto outcome = data.loadRoute(dir.path(), QStringLiteral("12"));
    EXPECT_EQ(outcome.result, FareData::LoadResult::Failed);
    EXPECT_EQ(outcome.message(), QStringLiteral("パス/ファイル アクセス エラーです。"));
}
