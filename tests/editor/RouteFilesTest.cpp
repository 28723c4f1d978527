// A route's files as the editor writes and reads them: read back by the display's own readers,
// byte for byte what hy3conv writes from the same spreadsheet, and refused whole when damaged.

#include "editor/RouteFiles.h"
#include "EditorFixture.h"
#include "common/Cp932.h"
#include "operation/FareCsv.h"
#include "operation/Hy3Writer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace faruna;

namespace {

// Writes small routes into a temporary folder and checks them with readers other than the editor's
// own: FareData and readTapeFile for a saved route, convertFareFile for an imported spreadsheet.
// Data goes from a RouteDocument through saveRoute to the files and back through loadRoute, or
// starts from a CSV in importFareCsv. A load returns an optional error with its warnings kept
// apart, and a save returns a flag with a message. The tests look for fragments of those Japanese
// messages, so rewording one can fail a test.
class RouteFilesTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    // Both folders of the location are the same temporary one, so a route's .hy3, tape and extras
    // files lie side by side and path() reaches them all.
    RouteLocation here(const QString &route) const { return {dir.path(), dir.path(), route}; }

    QTemporaryDir dir;
};

TEST_F(RouteFilesTest, ASavedRouteIsWhatTheDisplayReads)
{
    RouteDocument route;
    std::vector<EditorStop> stops = test::numberedStops(4);
    // Index 2 is the third stop. Its reading has to be set before standardAnnouncements runs,
    // because that call builds its text from the stops: the announcement then says たかだばし and not
    // the written name.
    stops[2].record.StopName = QStringLiteral("髙田橋");
    stops[2].extras.reading = QStringLiteral("たかだばし");
    route.replace(stops, standardAnnouncements(stops));
    const SaveOutcome outcome = saveRoute(route, here(QStringLiteral("12")));
    ASSERT_TRUE(outcome.saved) << outcome.message.toStdString();

    FareData fare;
    fare.SectionNo = 1;
    ASSERT_EQ(fare.loadRoute(dir.path(), QStringLiteral("12")).result,
              FareData::LoadResult::Loaded);
    EXPECT_EQ(fare.DataCount, 4);
    // record() counts from 1 and the vector from 0, so record 3 is compared with stops[2].
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(*fare.record(r), stops[std::size_t(r - 1)].record) << r;

    const TapeFileResult tape = readTapeFile(path(QStringLiteral("12tp.csv")));
    ASSERT_TRUE(tape.ok());
    // Four stops give three announcements, for stops 2 to 4, since nothing has to be announced on
    // the way to the first.
    EXPECT_EQ(tape.entries,
              (std::vector<TapeEntry>{{QStringLiteral("次は、停留所2です。"), 1, 1},
                                      {QStringLiteral("次は、たかだばしです。"), 1, 1},
                                      {QStringLiteral("次は、停留所4です。"), 1, 1}}));

    // Opened again, the reading comes back from the extras file written beside the .hy3.
    EXPECT_EQ(readRouteExtrasFile(path(QStringLiteral("12.extras.json"))).extras.stop(3)->reading,
              QStringLiteral("たかだばし"));
    const LoadedRoute loaded = loadRoute(here(QStringLiteral("12")));
    ASSERT_FALSE(loaded.error);
    EXPECT_EQ(loaded.stops, stops);
    EXPECT_EQ(loaded.tape, tape.entries);
}

TEST_F(RouteFilesTest, FromASpreadsheetTheSameBytesAsHy3conv)
{
    // Shift-JIS as a Japanese spreadsheet saves it, with a column hy3conv skips.
    const QString csv = QStringLiteral("停留所名,整理券番号,運賃1,運賃2,備考,運賃150\r\n"
                                       "みなと台駅前,1,0,0,始発,2\r\n"
                                       "本町一丁目,2,180,0,,1\r\n"
                                       "\"市役所前, 北口\",3,\"1,050\",180,,1\r\n"
                                       "北山団地,0,２１０,１８０,終点,1\r\n");
    // The rows hold what two programs could easily read differently: a quoted name with a comma
    // inside, a quoted 1,050, full-width digits, and a jump from 運賃2 to 運賃150 that leaves the
    // columns between without a value.
    test::writeFile(path(QStringLiteral("route.csv")), toCp932(csv));
    // convertFareFile returns an error or nothing, so false means it worked. Its output is the
    // reference for both comparisons below.
    ASSERT_FALSE(
        convertFareFile(path(QStringLiteral("route.csv")), path(QStringLiteral("ref.hy3"))));

    const LoadedRoute imported = importFareCsv(path(QStringLiteral("route.csv")));
    ASSERT_FALSE(imported.error) << imported.error->toStdString();
    EXPECT_FALSE(imported.warnings.empty()); // 備考 is skipped, and 1,050 is past three digits
    RouteDocument route;
    route.replace(imported.stops, {});
    ASSERT_TRUE(saveRoute(route, here(QStringLiteral("7"))).saved);
    // Whole files are compared, not parsed records, so a difference in a value the spreadsheet
    // does not give, such as 運賃3, fails here too.
    EXPECT_EQ(test::readFile(path(QStringLiteral("7.hy3"))),
              test::readFile(path(QStringLiteral("ref.hy3"))));
    // Without announcements no tape file is written.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("7tp.csv"))));

    // And back to a spreadsheet that hy3conv reads into the same bytes again.
    ASSERT_TRUE(exportFareCsv(route, path(QStringLiteral("out.csv"))).saved);
    ASSERT_FALSE(
        convertFareFile(path(QStringLiteral("out.csv")), path(QStringLiteral("again.hy3"))));
    EXPECT_EQ(test::readFile(path(QStringLiteral("again.hy3"))),
              test::readFile(path(QStringLiteral("ref.hy3"))));
}

TEST_F(RouteFilesTest, ARouteFileThatCannotBeReadOpensNothingAndSaysWhy)
{
    // An undamaged file of two stops, from which the cut case is made.
    const QByteArray good = test::Hy3Writer(2).numberedStops(2).bytes();
    struct Case
    {
        // Also the file's name: "cut" is written as cut.hy3, and the error has to mention that
        // name.
        const char *name;
        QByteArray bytes;
        const char16_t *says;
    };
    // Each case breaks one thing: the last ten bytes are gone, the header announces 400 stops
    // where two follow, a name does not decode, or a single byte is the whole file. In the name
    // case 0x82 opens a two-byte Shift-JIS character that 0xFF cannot complete. The explicit
    // length 4 is needed because the literal contains a zero byte, where the array would otherwise
    // end.
    const Case cases[] = {
        {"cut", good.left(good.size() - 10), u"途中で切れています"},
        {"count", test::Hy3Writer(400).numberedStops(2).bytes(), u"件数が 400"},
        {"name",
         test::Hy3Writer(1).raw(QByteArray("\x02\x00\x82\xFF", 4)).raw(QByteArray(302, 0)).bytes(),
         u"シフトJIS として読めません"},
        {"short", QByteArray(1, 0), u"短すぎます"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".hy3");
        test::writeFile(path(name), c.bytes);
        const LoadedRoute loaded = loadHy3(path(name), QString());
        // Stops the test when there is no error, because the lines below read the message through
        // the optional.
        ASSERT_TRUE(loaded.error) << c.name;
        EXPECT_TRUE(loaded.error->contains(name)) << loaded.error->toStdString();
        EXPECT_TRUE(loaded.error->contains(QString::fromUtf16(c.says)))
            << loaded.error->toStdString();
        EXPECT_TRUE(loaded.stops.empty());
    }

    // A folder, a FIFO and a missing file: refused without waiting on them.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("5.hy3")));
    // Opening a FIFO to read normally blocks until something opens it to write, and nothing does
    // here. A loader that opened the file before looking at its type would hang the test.
    ASSERT_EQ(mkfifo(path(QStringLiteral("6.hy3")).toLocal8Bit().constData(), 0600), 0);
    for (const char *route : {"5", "6", "404"}) {
        const LoadedRoute loaded = loadRoute(here(QString::fromLatin1(route)));
        ASSERT_TRUE(loaded.error) << route;
        EXPECT_TRUE(loaded.error->contains(QStringLiteral("通常のファイルではありません")) ||
                    loaded.error->contains(QStringLiteral("ありません")))
            << loaded.error->toStdString();
    }

    // Larger than any route can be: refused before it is read.
    QFile huge(path(QStringLiteral("8.hy3")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte past the limit is enough. Resizing sets the length without the test having to build
    // that much data.
    ASSERT_TRUE(huge.resize(MaxHy3Bytes + 1));
    huge.close();
    const LoadedRoute tooLarge = loadRoute(here(QStringLiteral("8")));
    ASSERT_TRUE(tooLarge.error);
    EXPECT_TRUE(tooLarge.error->contains(QStringLiteral("大きすぎます")));
}

TEST_F(RouteFilesTest, AnAnnouncementFileThatDoesNotReadOpensTheRouteWithAnEmptyTape)
{
    test::writeFile(path(QStringLiteral("3.hy3")), test::Hy3Writer(2).numberedStops(2).bytes());
    // The line has a text and one number where a tape entry has two, so it does not parse. The
    // upper-case name shows that the tape file is found whatever its case, and the warning gives
    // the name as it is on disk.
    test::writeFile(path(QStringLiteral("3TP.CSV")), toCp932(QStringLiteral("\"次は\",1\r\n")));
    const LoadedRoute loaded = loadRoute(here(QStringLiteral("3")));
    ASSERT_FALSE(loaded.error);
    EXPECT_EQ(loaded.stops.size(), 2u);
    EXPECT_TRUE(loaded.tape.empty());
    ASSERT_EQ(loaded.warnings.size(), 1u);
    EXPECT_TRUE(loaded.warnings[0].contains(QStringLiteral("3TP.CSV")))
        << loaded.warnings[0].toStdString();
}

TEST_F(RouteFilesTest, ASaveThatCannotBeWrittenFailsAndLeavesTheOldFiles)
{
    RouteDocument route;
    // One announcement is enough to make the save need a tape file, which the blocked case below
    // depends on.
    route.replace(test::numberedStops(3), {{QStringLiteral("次は"), 1, 0}});

    // The folder does not exist, and saveRoute is expected to report that and not create it.
    const RouteLocation missing{path(QStringLiteral("no/such")), path(QStringLiteral("no/such")),
                                QStringLiteral("9")};
    const SaveOutcome nowhere = saveRoute(route, missing);
    EXPECT_FALSE(nowhere.saved);
    EXPECT_TRUE(nowhere.message.contains(QStringLiteral("書き込めません")))
        << nowhere.message.toStdString();

    // A folder in the place of the tape file: nothing is written, the old .hy3 stays.
    const QByteArray old = test::Hy3Writer(1).numberedStops(1).bytes();
    test::writeFile(path(QStringLiteral("9.hy3")), old);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("9tp.csv")));
    const SaveOutcome blocked = saveRoute(route, here(QStringLiteral("9")));
    EXPECT_FALSE(blocked.saved);
    EXPECT_TRUE(blocked.message.contains(QStringLiteral("通常のファイルではない")));
    // A route's files belong together: a new .hy3 beside an unwritten tape would leave stops and
    // announcements that do not match. The tape's place is therefore checked before the .hy3 is
    // replaced.
    EXPECT_EQ(test::readFile(path(QStringLiteral("9.hy3"))), old);

    // A dangling link would create a file wherever it points: refused.
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("elsewhere/x.hy3")), path(QStringLiteral("4.hy3"))));
    EXPECT_FALSE(saveRoute(route, here(QStringLiteral("4"))).saved);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("elsewhere/x.hy3"))));

    // An empty name is refused before anything is written.
    std::vector<EditorStop> unnamed = test::numberedStops(3);
    // Index 1 is the second stop, and the message counts rows from 1, hence 2行目.
    unnamed[1].record.StopName.clear();
    route.replace(unnamed, {});
    const SaveOutcome refused = saveRoute(route, here(QStringLiteral("10")));
    EXPECT_FALSE(refused.saved);
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("2行目：")))
        << refused.message.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("10.hy3"))));
}

TEST_F(RouteFilesTest, AnExistingFileIsReplacedUnderTheNameItHas)
{
    // Where file names are case-sensitive, writing 12.hy3 beside this file would leave two files
    // for route 12, so the save has to find the existing one and keep its spelling.
    test::writeFile(path(QStringLiteral("12.HY3")), test::Hy3Writer(1).numberedStops(1).bytes());
    RouteDocument route;
    route.replace(test::numberedStops(2), {});
    ASSERT_TRUE(saveRoute(route, here(QStringLiteral("12"))).saved);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("12.hy3"))));
    EXPECT_EQ(test::readFile(path(QStringLiteral("12.HY3"))), encodeHy3(route.records()));
}

TEST(RouteReadings, TakenFromTheAnnouncementsThatStepToEachStop)
{
    std::vector<EditorStop> stops = test::numberedStops(4);
    // The first number is how many stops the entry moves on. Starting at stop 1, the greeting
    // moves 0 and stays there, the next three reach stops 2, 3 and 4, and the last would reach a
    // fifth stop that does not exist, so its text goes nowhere.
    const std::vector<TapeEntry> tape{
        {QStringLiteral("ご乗車ありがとうございます。"), 0, 1},
        {QStringLiteral("次は、ていりゅうじょに です。"), 1, 1},
        {QStringLiteral("次は、停留所3です。お降りの方は…"), 1, 2},
        {QStringLiteral("次は、終点、ていよん です。"), 1, 1},
        {QStringLiteral("次は、あふれ です。"), 1, 1},
    };
    // Fills the stops in place. The words around the name are dropped, 次は、 and 終点、 before it and
    // です。 with what follows after it, and so is the space before です。
    takeReadings(stops, tape);
    EXPECT_EQ(stops[0].extras.reading, QString());
    EXPECT_EQ(stops[1].extras.reading, QStringLiteral("ていりゅうじょに"));
    EXPECT_EQ(stops[2].extras.reading, QString()); // said as written
    EXPECT_EQ(stops[3].extras.reading, QStringLiteral("ていよん"));
}

} // namespace
