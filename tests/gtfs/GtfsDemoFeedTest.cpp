// The demo feed in samples/gtfs-demo, as the README walks through it: listed, converted, and
// the output read back with the program's own readers.

#include "GtfsFixture.h"
#include "sound/SpeechText.h"

#include <QProcess>

using namespace faruna;
using namespace faruna::test;

namespace {

// The expected listing, compared character by character, so the tabs, the two heading lines and
// the order of the rows count too. A row stands for one pattern of a route: R1 has three, as its
// trips differ in headsign or direction, and their 4, 1 and 3 trips are counted apart.
const char *const DemoListing =
    "系統ID\t系統名\t系統名(長)\t行先\t方向\t始点\t終点\t停留所数\t便数\t便ID(例)\n"
    "route_id\tshort_name\tlong_name\theadsign\tdirection\tfirst_stop\tlast_stop\tstops\ttrips\t"
    "example_trip\n"
    "R1\t1\t駅前・緑台線\t緑台\t0\t中央駅\t緑台\t6\t4\t1_0700\n"
    "R1\t1\t駅前・緑台線\t県立病院\t0\t中央駅\t県立病院\t4\t1\t1_1200\n"
    "R1\t1\t駅前・緑台線\t中央駅\t1\t緑台\t中央駅\t6\t3\t1_0745\n"
    "R2\t2\t港めぐり循環\t中央駅 (循環)\t0\t中央駅\t中央駅\t7\t3\t2_0715\n";

// The expected content of one fare record. Ticket 0 means that the stop issues none; the name is
// UTF-8 text and is decoded before it is compared.
struct Stop
{
    const char *name;
    int ticket;
    std::vector<int> fares; // fares 1, 2, ...; the rest are 0
};

void expectRecords(const std::vector<FareRecord> &records, const std::vector<Stop> &expected)
{
    // Leaves the helper when the counts differ, before the loop indexes records by the size of
    // expected.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t s = 0; s < expected.size(); ++s) {
        SCOPED_TRACE(testing::Message() << "record " << s + 1);
        EXPECT_EQ(records[s].StopName, QString::fromUtf8(expected[s].name));
        EXPECT_EQ(records[s].TicketNo, expected[s].ticket);
        // Checks the fares beyond the listed ones as well, which must be 0. For {170}, fare 1 is
        // 170 and fares 2 to FareCount are 0.
        for (int k = 1; k <= FareCount; ++k) {
            const int fare =
                k <= int(expected[s].fares.size()) ? expected[s].fares[std::size_t(k - 1)] : 0;
            EXPECT_EQ(records[s].Fares(k), fare) << "fare " << k;
        }
    }
}

// Seven stops and six tickets, so the rows grow by one fare each. 港町 issues both ticket 3 and
// ticket 6; at the last stop the two pay the same 180, while ticket 4 from 水族館前 between them pays
// 230.
const std::vector<Stop> LoopRecords = {
    {"中央駅", 1, {}},
    {"市民会館", 2, {170}},
    {"港町", 3, {180, 180}}, // the loop's own rule beats the general 200
    {"水族館前", 4, {230, 230, 170}},
    {"灯台公園", 5, {230, 230, 170, 170}},
    {"港町", 6, {180, 180, 170, 170, 170}},        // passed again, boarding again
    {"中央駅", 0, {170, 170, 180, 230, 230, 180}}, // alighting only
};

// Six announcements for seven stops, as the first stop has none. 港町 is announced on both passes,
// and the words are the kana readings from the feed, not the written names.
const std::vector<TapeEntry> LoopTape = {
    {"次は、しみんかいかんです。", 1, 1},   {"次は、みなとまちです。", 1, 1},
    {"次は、すいぞくかんまえです。", 1, 1}, {"次は、とうだいこうえんです。", 1, 1},
    {"次は、みなとまちです。", 1, 1},       {"次は、終点、ちゅうおうえきです。", 1, 1},
};

} // namespace

TEST(GtfsDemoFeed, ListsEachRoutesPatternsFromTheFolderAndFromZips)
{
    QTemporaryDir dir;
    const QString atTop = dir.filePath("demo.zip");
    const QString oneDown = dir.filePath("demo-in-folder.zip");
    // Zips are packed in two ways, with the tables at the top of the archive or inside one folder,
    // and the tool has to find them in both.
    ASSERT_TRUE(zipFolder(demoFeed(), atTop));
    ASSERT_TRUE(zipFolder(demoFeed(), oneDown, QStringLiteral("gtfs-demo/")));
    for (const QString &feed : {demoFeed(), atTop, oneDown}) {
        SCOPED_TRACE(feed.toStdString());
        const GtfsToolResult result = runGtfsTool({feed, QStringLiteral("--list")});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, QString::fromUtf8(DemoListing));
        // Nothing may appear on the error stream, so a new warning about the demo feed fails the
        // test too.
        EXPECT_EQ(result.err, QString());
    }
}

TEST(GtfsDemoFeed, TheLoopBecomesRouteAndTapeThatReadBack)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath("demo.zip");
    ASSERT_TRUE(zipFolder(demoFeed(), zip));
    for (const QString &feed : {demoFeed(), zip}) {
        SCOPED_TRACE(feed.toStdString());
        QTemporaryDir out;
        const GtfsToolResult result =
            runGtfsTool({feed, "--trip", "2_0715", "--route", "00021", "--out", out.path()});
        // The route is given as 00021 and the files are named 21: the leading zeros are dropped,
        // and the loading below with "21" depends on it.
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // The loop's own fare and the general 200 differ for the same ride, yet no warning
        // appears: a route's rule before a general one is a matter of rank and not a conflict.
        EXPECT_EQ(result.err, QString());
        EXPECT_TRUE(result.out.contains(QStringLiteral("21.hy3 と 21tp.csv を書き出しました")));
        // With the readings of the feed's stop names for the announcer's dictionary.
        EXPECT_EQ(filesIn(out.path()), QStringList({"21.extras.json", "21.hy3", "21tp.csv", "yomi.csv"}));
        QStringList problems;
        // The dictionary is read by the program's own reader, which must find entries in it and
        // have nothing to complain of.
        EXPECT_FALSE(Readings::read(out.filePath("yomi.csv"), &problems).isEmpty());
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        expectRecords(readHy3(out.filePath("21.hy3")), LoopRecords);
        EXPECT_EQ(readTape(out.filePath("21tp.csv")), LoopTape);

        // The route setting finds both files by the route number, as the operator enters it.
        FareData data;
        data.SectionNo = 1;
        const FareData::LoadOutcome loaded = data.loadRoute(out.path(), "21");
        EXPECT_EQ(loaded.result, FareData::LoadResult::Loaded) << loaded.message().toStdString();
        EXPECT_EQ(data.DataCount, 7);
        // The index counts from 0 and the fare from 1: this is the seventh stop, 中央駅 again, and
        // ticket 4 from 水族館前.
        EXPECT_EQ(data.FareTable[6].Fares(4), 230);
        EXPECT_EQ(readTape(tapeFilePath(out.path(), "21")), LoopTape);

        // The LCD display's names in four languages and the IC fares, beside the fare data.
        const RouteExtrasRead extras = readRouteExtrasFile(routeExtrasPath(out.filePath("21.hy3")));
        // The status and then the number of stops are asserted first, because the lines after them
        // index the list.
        ASSERT_EQ(extras.status, RouteExtrasRead::Status::Loaded) << extras.error.toStdString();
        ASSERT_EQ(extras.extras.stops.size(), 7u);
        const StopExtras &first = extras.extras.stops[0];
        EXPECT_EQ(first.reading, QStringLiteral("ちゅうおうえき"));
        EXPECT_EQ(first.english, QStringLiteral("Central Station"));
        EXPECT_EQ(first.chinese, QStringLiteral("中央站"));
        EXPECT_EQ(first.korean, QStringLiteral("중앙역"));
        // Each IC fare is the ic_price of the rule that gives the cash fare.
        for (std::size_t s = 0; s < LoopRecords.size(); ++s) {
            for (std::size_t k = 0; k < LoopRecords[s].fares.size(); ++k) {
                const int cash = LoopRecords[s].fares[k];
                // In the demo feed the IC price lies 2 yen below the cash price, so 170 goes with
                // 168 and 230 with 228. k counts from 0 while icFare takes the ticket number,
                // hence the + 1.
                EXPECT_EQ(extras.extras.stops[s].icFare(int(k) + 1), cash ? cash - 2 : 0)
                    << "stop " << s + 1 << " ticket " << k + 1;
            }
        }
    }
}

TEST(GtfsDemoFeed, TheHospitalStopIssuesNoTicket)
{
    QTemporaryDir out;
    const GtfsToolResult result =
        runGtfsTool({demoFeed(), "--trip", "1_0800", "--route", "1", "--out", out.path()});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // 県立病院 stands fourth but has ticket 0, and 桜ヶ丘 after it takes number 4. 緑台 therefore has four
    // fares for the five stops before it.
    expectRecords(readHy3(out.filePath("1.hy3")), {
                                                      {"中央駅", 1, {}},
                                                      {"市役所前", 2, {170}},
                                                      {"本町三丁目", 3, {210, 210}},
                                                      {"県立病院", 0, {210, 210, 170}},
                                                      {"桜ヶ丘", 4, {250, 250, 210}},
                                                      {"緑台", 0, {250, 250, 210, 170}},
                                                  });
    EXPECT_EQ(readTape(out.filePath("1tp.csv")).back(),
              (TapeEntry{"次は、終点、みどりだいです。", 1, 1}));
}

TEST(GtfsDemoFeed, TheOlderTranslationsLayoutGivesTheSameReadings)
{
    QTemporaryDir feed;
    for (const QString &name : filesIn(demoFeed()))
        writeFile(feed.filePath(name), readFile(demoFeed() + u'/' + name));
    // Must follow the copying, which brings over the demo feed's own translations.txt; in the
    // other order that one would replace the older layout again.
    writeFile(feed.filePath("translations.txt"),
              readFile(demoFeed() + QStringLiteral("/older-layout/translations.txt")));
    QTemporaryDir out;
    const GtfsToolResult result =
        runGtfsTool({feed.path(), "--trip", "2_0915", "--route", "21", "--out", out.path()});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QString());
    // Trip 2_0915 runs the same loop as 2_0715, so the tape must equal LoopTape word for word,
    // whichever layout the readings came from.
    EXPECT_EQ(readTape(out.filePath("21tp.csv")), LoopTape);
}

TEST(GtfsDemoFeed, TheProgramExitsWithTheToolsCodeAndKeepsItsStreamsApart)
{
    // Starts the built executable, where the other tests call runGtfsTool, because the exit code
    // and the two streams of a real process are checked here. The build has to define
    // FARUNA_BINARY_DIR as a string literal.
    const QString program = QStringLiteral(FARUNA_BINARY_DIR "/tools/gtfs/faruna-gtfs");
    QProcess listing;
    listing.start(program, {demoFeed(), "--list"});
    // waitForFinished is false when the program could not be started or takes longer than 30
    // seconds; the exit code says nothing then, so the test stops here.
    ASSERT_TRUE(listing.waitForFinished(30000));
    EXPECT_EQ(listing.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(listing.readAllStandardOutput()), QString::fromUtf8(DemoListing));

    QTemporaryDir out;
    QProcess missing;
    missing.start(program, {demoFeed(), "--trip", "9_9999", "--route", "21", "--out", out.path()});
    ASSERT_TRUE(missing.waitForFinished(30000));
    EXPECT_EQ(missing.exitCode(), 1);
    // A refusal leaves standard output empty and puts both languages on standard error, so a
    // caller that reads the output never takes a message for data.
    EXPECT_EQ(missing.readAllStandardOutput(), QByteArray());
    const QString err = QString::fromUtf8(missing.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("便「9_9999」がありません"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("there is no trip \"9_9999\""))) << err.toStdString();
    EXPECT_EQ(filesIn(out.path()), QStringList());
}
