// Where faruna-gtfs writes: the output folder checked, links in it followed only to files inside
// it, and the pair of files written under the folder's lock, so that two runs never mix them.

#include "GtfsFixture.h"

#include "common/FolderLock.h"
#include "sound/SpeechText.h"
#include "support/WriteTargets.h"

#include <QFileInfo>

using namespace faruna;
using namespace faruna::test;

namespace {

GtfsToolResult convert(const QString &feed, const QString &out, const QString &trip = "T1")
{
    return runGtfsTool({feed, "--trip", trip, "--route", "7", "--out", out});
}

// Two trips with stops of their own, so that each file tells which trip it came from.
class TwoTripFeed : public GeneratedFeed
{
public:
    TwoTripFeed()
    {
        stops({"S1,北一,Z1", "S2,北二,Z1", "S3,南一,Z1", "S4,南二,Z1", "S5,南三,Z1"});
        trip("T1", {"S1", "S2"});
        trip("T2", {"S3", "S4", "S5"});
        fares({"F1,150"}, {"F1,,Z1,Z1"});
    }
};

QString firstStop(const QString &folder)
{
    const std::vector<FareRecord> records = readHy3(folder + QStringLiteral("/7.hy3"));
    return records.empty() ? QString() : records.front().StopName;
}

QString firstAnnouncement(const QString &folder)
{
    const std::vector<TapeEntry> tape = readTape(folder + QStringLiteral("/7tp.csv"));
    return tape.empty() ? QString() : tape.front().text;
}

} // namespace

TEST(GtfsOutput, AnOutputThatIsAFileIsNotAFolderAndAMissingFolderIsMissing)
{
    TwoTripFeed feed;
    QTemporaryDir dir;
    writeFile(dir.filePath("plain"), "x");

    const GtfsToolResult file = convert(feed.path(), dir.filePath("plain"));
    EXPECT_EQ(file.exitCode, 1);
    EXPECT_TRUE(file.err.contains(
        QStringLiteral("出力先「%1」はフォルダではありません。").arg(dir.filePath("plain"))))
        << file.err.toStdString();
    EXPECT_TRUE(file.err.contains(QStringLiteral("is not a folder"))) << file.err.toStdString();
    EXPECT_EQ(readFile(dir.filePath("plain")), "x");

    const GtfsToolResult missing = convert(feed.path(), dir.filePath("gone"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(
        QStringLiteral("出力先のフォルダ「%1」がありません。").arg(dir.filePath("gone"))))
        << missing.err.toStdString();
    EXPECT_EQ(filesIn(dir.path()), QStringList{"plain"});
}

TEST(GtfsOutput, EachKindOfFileInTheOutputFolderIsWrittenOrRefusedWithNothingWritten)
{
    TwoTripFeed feed;
    for (const char *name : {"7.hy3", "7tp.csv"}) {
        SCOPED_TRACE(name);
        for (const TargetKind kind : allTargetKinds()) {
            QTemporaryDir out;
            // The links of the fixture lead into out/other/: inside the output folder.
            const WriteTarget target(kind, out.path(), QString::fromLatin1(name));
            if (!target.ready()) {
                ASSERT_TRUE(isDeviceKind(kind)); // no right to make device nodes here
                continue;
            }
            const GtfsToolResult result = convert(feed.path(), out.path());
            if (!targetMayBeWritten(kind)) {
                EXPECT_TRUE(
                    result.err.contains(QStringLiteral("%1 は普通のファイルでも").arg(name)))
                    << result.err.toStdString();
            }
            // Refused, the other file of the pair is not written either.
            const QString other = QString::fromLatin1(name) == "7.hy3" ? "7tp.csv" : "7.hy3";
            target.expectAfterWrite(result.exitCode == 0, {}, {other});
        }
    }
}

TEST(GtfsOutput, ALinkLeadingOutOfTheOutputFolderIsRefusedWithNothingWritten)
{
    TwoTripFeed feed;
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    const QString outside = dir.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(out + "/keep"));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(outside + "/mine.hy3", "someone else's file");

    struct Case
    {
        const char *name;
        QString linkName;
        QString leadsTo;
    };
    const Case cases[] = {
        {"fare data linked to a file outside", "7.hy3", outside + "/mine.hy3"},
        {"announcements linked to nowhere outside", "7tp.csv", outside + "/new.csv"},
        {"through a folder link inside that leads outside", "7.hy3", out + "/door/mine.hy3"},
    };
    ASSERT_TRUE(QFile::link(outside, out + "/door"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::link(c.leadsTo, out + u'/' + c.linkName));
        const GtfsToolResult result = convert(feed.path(), out);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(QStringLiteral("nothing was written")))
            << result.err.toStdString();
        EXPECT_EQ(readFile(outside + "/mine.hy3"), "someone else's file");
        EXPECT_FALSE(QFileInfo::exists(outside + "/new.csv"));
        EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                          QDir::NoDotAndDotDot,
                                      QDir::Name),
                  QStringList({c.linkName, "door", "keep"}));
        ASSERT_TRUE(QFile::remove(out + u'/' + c.linkName));
    }

    // A link to a file inside the folder is written through, as a user may keep versions there.
    ASSERT_TRUE(QFile::link(out + "/keep/7.hy3", out + "/7.hy3"));
    writeFile(out + "/keep/7.hy3", "old");
    const GtfsToolResult inside = convert(feed.path(), out);
    ASSERT_EQ(inside.exitCode, 0) << inside.err.toStdString();
    EXPECT_TRUE(QFileInfo(out + "/7.hy3").isSymLink());
    EXPECT_EQ(firstStop(out + "/keep"), QStringLiteral("北一"));
    EXPECT_EQ(readFile(outside + "/mine.hy3"), "someone else's file");
}

TEST(GtfsOutput, ASecondRunIntoTheSameFolderWaitsForThePairOfTheFirst)
{
    TwoTripFeed feed;
    QTemporaryDir out;
    InstantWait waits;
    GtfsToolResult second;
    int calls = 0;
    // The second run comes while the first has put its fare data in place and not yet its
    // announcements: without the lock it would write both of its own in between.
    setGtfsWriteHook([&] {
        if (++calls == 1)
            second = convert(feed.path(), out.path(), "T2");
    });
    const GtfsToolResult first = convert(feed.path(), out.path(), "T1");
    setGtfsWriteHook({});

    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(calls, 1); // the second run never reached its writing
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains(QStringLiteral("ほかの faruna-gtfs が書き出し中です")))
        << second.err.toStdString();
    EXPECT_FALSE(waits.waits().empty()); // it waited before it gave up
    EXPECT_EQ(firstStop(out.path()), QStringLiteral("北一"));
    EXPECT_EQ(firstAnnouncement(out.path()), QStringLiteral("次は、終点、北二です。"));
    EXPECT_EQ(filesIn(out.path()), QStringList({"7.hy3", "7tp.csv"})); // no lock file left

    // Once the first is done, the next run writes its own pair whole.
    ASSERT_EQ(convert(feed.path(), out.path(), "T2").exitCode, 0);
    EXPECT_EQ(firstStop(out.path()), QStringLiteral("南一"));
    EXPECT_EQ(firstAnnouncement(out.path()), QStringLiteral("次は、南二です。"));
}

TEST(GtfsOutput, ARunFindingTheFolderLockedByAnotherWritesNothing)
{
    TwoTripFeed feed;
    QTemporaryDir out;
    InstantWait waits;
    const FolderLock held(out.path(), QStringLiteral(".faruna-gtfs.lock"), 1, 0);
    ASSERT_TRUE(held.locked());
    const GtfsToolResult result = convert(feed.path(), out.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("another faruna-gtfs is writing there")))
        << result.err.toStdString();
    EXPECT_EQ(filesIn(out.path()), QStringList{".faruna-gtfs.lock"});
}

TEST(GtfsOutput, ALockFileThatIsNoRegularFileRefusesTheRun)
{
    TwoTripFeed feed;
    QTemporaryDir out;
    const WriteTarget fifo(TargetKind::Fifo, out.path(), QStringLiteral(".faruna-gtfs.lock"));
    ASSERT_TRUE(fifo.ready());
    const GtfsToolResult result = convert(feed.path(), out.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(
        result.err.contains(QStringLiteral("ロック用のファイルが普通のファイルではありません")))
        << result.err.toStdString();
    fifo.expectAfterWrite(false);
}

TEST(GtfsOutput, TheFeedsReadingsGoIntoTheFoldersReadingsDictionary)
{
    TwoTripFeed feed;
    feed.table("translations.txt",
               "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
               "stops,stop_name,ja-Hrkt,きたに,S2,,\nstops,stop_name,ja-Hrkt,みなみいち,S3,,\n"
               "stops,stop_name,ja-Hrkt,みなみに,S4,,\n");
    QTemporaryDir dir;
    // The user's own pair stays as it is; the feed's new ones are added.
    writeFile(dir.filePath("yomi.csv"), QStringLiteral("表記,読み\r\n南二,なんに\r\n").toUtf8());
    const GtfsToolResult first = convert(feed.path(), dir.path(), "T1");
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    const GtfsToolResult second = convert(feed.path(), dir.path(), "T2");
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    QStringList problems;
    const Readings readings = Readings::read(dir.filePath("yomi.csv"), &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_EQ(readings.entries(),
              (std::vector<std::pair<QString, QString>>{
                  {"南二", "なんに"}, {"北二", "きたに"}, {"南一", "みなみいち"}}));

    // A trip without readings leaves no dictionary behind.
    QTemporaryDir none;
    TwoTripFeed plain;
    EXPECT_EQ(convert(plain.path(), none.path(), "T1").exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(none.filePath("yomi.csv")));
}
