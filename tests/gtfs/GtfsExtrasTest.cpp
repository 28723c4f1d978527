// faruna-gtfs fills the LCD display's extras file: names from translations.txt in English,
// Simplified Chinese and Korean, readings, and IC fares from GTFS-JP's ic_price.

#include "GtfsFixture.h"

using namespace faruna;
using namespace faruna::test;

namespace {

// Each test starts from a feed of two stops, adds the tables it is about, and has convert run the
// tool on the feed's folder and read the extras file back. The tables must be written before
// convert, as the tool reads them during that call. Tests own the output folder, so they can also
// list what was left in it. A read that finds no file is an ordinary result, which the last test
// relies on.
GeneratedFeed twoStops()
{
    GeneratedFeed feed;
    // Each stop has a zone of its own, so a fare rule from Z1 to Z2 fits the ride from S1 to S2
    // and not the way back.
    feed.stops({"S1,駅前,Z1", "S2,本町,Z2"});
    feed.trip("T1", {"S1", "S2"});
    return feed;
}

RouteExtrasRead convert(const GeneratedFeed &feed, QTemporaryDir &out)
{
    const GtfsToolResult result =
        runGtfsTool({feed.path(), "--trip", "T1", "--route", "5", "--out", out.path()});
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return readRouteExtrasFile(out.filePath("5.extras.json"));
}

} // namespace

TEST(GtfsExtras, LanguagesOfBothLayoutsAndOnlySimplifiedChinese)
{
    // The standard rows find a stop by record_id or, where that is empty, by its text in
    // field_value; the older rows carry the text as trans_id. In both, zh-TW comes before the
    // Simplified row, so taking the first Chinese row would give 車站 instead of 车站. The upper-case
    // EN shows that the case of a language code does not matter.
    const struct
    {
        const char *layout;
        QByteArray table;
    } cases[] = {
        {"standard", "table_name,field_name,language,translation,record_id,field_value\n"
                     "stops,stop_name,en,Station,S1,\n"
                     "stops,stop_name,zh-TW,車站,S1,\n"
                     "stops,stop_name,zh-Hans,车站,S1,\n"
                     "stops,stop_name,ko,역 앞,,駅前\n"
                     "stops,stop_name,ja-Hrkt,えきまえ,S1,\n"
                     "stops,stop_name,EN,Honmachi,,本町\n"},
        {"older", "trans_id,lang,translation\n"
                  "駅前,en,Station\n"
                  "駅前,zh-TW,車站\n"
                  "駅前,zh,车站\n"
                  "駅前,ko,역 앞\n"
                  "駅前,ja-Hrkt,えきまえ\n"
                  "本町,en,Honmachi\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        GeneratedFeed feed = twoStops();
        feed.table("translations.txt", c.table);
        QTemporaryDir out;
        const RouteExtrasRead read = convert(feed, out);
        ASSERT_EQ(read.status, RouteExtrasRead::Status::Loaded) << read.error.toStdString();
        // Must stop the test on failure, since both elements are indexed below.
        ASSERT_EQ(read.extras.stops.size(), 2u);
        EXPECT_EQ(read.extras.stops[0], (StopExtras{QStringLiteral("えきまえ"),
                                                    QStringLiteral("Station"),
                                                    QStringLiteral("车站"),
                                                    QStringLiteral("역 앞"),
                                                    {}}));
        EXPECT_EQ(read.extras.stops[1].english, QStringLiteral("Honmachi"));
        EXPECT_FALSE(read.extras.hasIcFares());
    }
}

TEST(GtfsExtras, IcPricesBesideTheCashFares)
{
    GeneratedFeed feed = twoStops();
    // Written with table because fares has no ic_price column. Cash 220 and IC 217 differ, so a
    // mix-up would show.
    feed.table("fare_attributes.txt",
               "fare_id,price,currency_type,payment_method,transfers,ic_price\n"
               "F1,220,JPY,0,0,217\nF2,1020,JPY,0,0,\n");
    feed.table("fare_rules.txt", "fare_id,route_id,origin_id,destination_id\nF1,,Z1,Z2\n");
    QTemporaryDir out;
    const RouteExtrasRead read = convert(feed, out);
    ASSERT_EQ(read.status, RouteExtrasRead::Status::Loaded);
    // The fare stands on S2, where the ride of the rule ends; S1 gives 0 for the same argument.
    EXPECT_EQ(read.extras.stops[1].icFare(1), 217);
    EXPECT_EQ(read.extras.stops[0].icFare(1), 0);
}

TEST(GtfsExtras, AFeedWithNothingForTheLcdWritesNoExtrasFile)
{
    GeneratedFeed feed = twoStops();
    // These fares are cash only and there is no translations.txt, so the extras would be empty.
    feed.fares({"F1,220"}, {"F1,,Z1,Z2"});
    QTemporaryDir out;
    EXPECT_EQ(convert(feed, out).status, RouteExtrasRead::Status::Missing);
    // Hidden files are listed too, so a lock file left behind would fail this.
    EXPECT_EQ(filesIn(out.path()), QStringList({"5.hy3", "5tp.csv"}));
}
