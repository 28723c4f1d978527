// The routes of a generated feed and their trip patterns.

#include "GtfsFixture.h"
#include "GtfsPatterns.h"

using namespace faruna;
using namespace faruna::test;

// The first test calls listPatterns on an opened feed and compares its patterns and warnings as
// plain strings. The other two run the whole tool and look at its exit code and its two output
// texts. Code 1 means that the feed or the output folder cannot be used, code 2 that the command
// line itself is wrong. In both cases nothing may appear in the normal output.
TEST(GtfsList, TripsRunningTheSameStopsAreOnePattern)
{
    GeneratedFeed feed;
    feed.stops({"S1,一の橋,Z1", "S2,二の橋,Z1", "S3,三の橋,Z1"});
    // Replaces the table that the constructor wrote. R3 has no trips, and its quoted name holds a
    // comma that must not split the field.
    feed.table("routes.txt", "route_id,route_short_name,route_long_name\n"
                             "R1,1,北線\nR2,2,南線\nR3,3,\"休止線, 冬季\"\n");
    feed.table("trips.txt", "route_id,trip_id,trip_headsign,direction_id\n"
                            "R1,A1,北行,0\nR1,A2,北行,0\nR1,A3,北行,0\nR1,B1,南行,1\n"
                            "R1,C1,北行,0\nR2,D1,,\nR9,E1,臨時,0\n");
    // Z1 in the last row is a trip id that trips.txt lacks, not the zone of the same name. S9 is
    // likewise missing from stops.txt.
    feed.table("stop_times.txt", "trip_id,stop_id,stop_sequence\n"
                                 "A1,S1,1\nA1,S2,2\nA1,S3,3\n"
                                 "A2,S2,2\nA2,S1,1\nA2,S3,3\n" // the same stops, rows out of order
                                 "A3,S1,1\nA3,S2,2\nA3,S3,3\n"
                                 "B1,S3,1\nB1,S2,2\nB1,S1,3\n"
                                 "C1,S1,1\nC1,S3,2\n" // skips a stop: a pattern of its own
                                 "D1,S1,1\nD1,S9,2\n"
                                 "E1,S2,1\nE1,S3,2\n"
                                 "Z1,S1,1\n");
    ConvertError error;
    const auto source = GtfsFeedSource::open(feed.path(), error);
    ASSERT_TRUE(source);
    const GtfsListing listing = listPatterns(*source);
    // Unknown stops, routes and trips give warnings; they must not make the listing fail.
    ASSERT_FALSE(listing.failure);
    QStringList lines;
    for (const GtfsPattern &p : listing.patterns) {
        lines.append(QStringList{QString::fromUtf8(p.routeId), p.shortName, p.longName, p.headsign,
                                 p.direction, p.firstStop, p.lastStop, QString::number(p.stops),
                                 QString::number(p.trips), QString::fromUtf8(p.exampleTrip)}
                         .join(u'|'));
    }
    // A1, A2 and A3 fold into one row with 3 trips and A1 as the example. C1 has the same
    // headsign, direction and end stops but 2 stops instead of 3, so it stays apart. R3 is listed
    // with 0 trips, S9 shows its id in brackets for want of a name, and R9 keeps its trips with
    // the route names empty.
    EXPECT_EQ(lines, QStringList({
                         "R1|1|北線|北行|0|一の橋|三の橋|3|3|A1",
                         "R1|1|北線|南行|1|三の橋|一の橋|3|1|B1",
                         "R1|1|北線|北行|0|一の橋|三の橋|2|1|C1",
                         "R2|2|南線|||一の橋|[S9]|2|1|D1",
                         "R3|3|休止線, 冬季|||||0|0|",
                         "R9|||臨時|0|二の橋|三の橋|2|1|E1",
                     }));
    QStringList warnings;
    for (const GtfsProblem &w : listing.warnings)
        warnings.append(w.fileName + ": " + w.error.english);
    EXPECT_EQ(warnings, QStringList({
                            "stop_times.txt: 1 stop ids are not in stops.txt: S9",
                            "trips.txt: 1 route ids are not in routes.txt: R9",
                            "stop_times.txt: 1 stop times belong to trips that trips.txt lacks.",
                        }));
}

TEST(GtfsList, AFeedMissingATableIsRefused)
{
    GeneratedFeed feed;
    // The constructor has written routes.txt and trips.txt, and trip is never called, so
    // stop_times.txt is the table that is lacking.
    feed.stops({"S1,一の橋,Z1"});
    const GtfsToolResult result = runGtfsTool({feed.path(), "--list"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, QString());
    EXPECT_TRUE(
        result.err.contains(QStringLiteral("エラー: フィードに stop_times.txt がありません。")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("error: the feed has no stop_times.txt.")));
}

TEST(GtfsTool, CommandLinesItCannotUseAreRefusedWithTheUsage)
{
    QTemporaryDir out;
    const QString feed = demoFeed();
    struct Case
    {
        QStringList args;
        const char *english;
    };
    // The value -5 is taken as the route and then refused as a number, not read as an option. In
    // the value after it the second digit is full-width, so a test for any Unicode digit would let
    // it through. The second feed path in the last case is a stray argument.
    const Case cases[] = {
        {{}, "no feed given"},
        {{feed}, "give either --list or --trip"},
        {{feed, "--list", "--trip", "1_0700"}, "give either --list or --trip"},
        {{feed, "--list", "--force"}, "--list takes no --route, --out or --force"},
        {{feed, "--trip", "1_0700"}, "--trip needs --route"},
        {{feed, "--trip", "1_0700", "--route", "123456", "--out", out.path()},
         "is not 1 to 5 digits"},
        {{feed, "--trip", "1_0700", "--route", "-5", "--out", out.path()}, "is not 1 to 5 digits"},
        {{feed, "--trip", "1_0700", "--route", "1２", "--out", out.path()}, "is not 1 to 5 digits"},
        {{feed, "--trip"}, "--trip lacks its value or is given twice"},
        {{feed, "--trip", "a", "--trip", "b", "--route", "1"},
         "--trip lacks its value or is given twice"},
        {{feed, "--verbose"}, "\"--verbose\" is not understood"},
        {{feed, feed, "--list"}, "is not understood"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const GtfsToolResult result = runGtfsTool(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, QString());
        EXPECT_TRUE(result.err.contains(QLatin1String(c.english))) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("使い方: faruna-gtfs")));
    }
    // Only the three cases with a bad route number name this folder, and they must be refused
    // before anything is written to it.
    EXPECT_EQ(filesIn(out.path()), QStringList());

    // This command line is well formed, so the missing folder gives exit code 1 and not 2.
    const GtfsToolResult missingFolder =
        runGtfsTool({feed, "--trip", "1_0700", "--route", "1", "--out", out.filePath("nowhere")});
    EXPECT_EQ(missingFolder.exitCode, 1);
    EXPECT_TRUE(missingFolder.err.contains(QStringLiteral("がありません")));
    EXPECT_TRUE(missingFolder.err.contains(QStringLiteral("does not exist")));
}
