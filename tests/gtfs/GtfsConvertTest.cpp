// One trip of a generated feed as fare data and a tape: tickets, zone fares, readings, and
// everything that does not fit, each refused with its message and no file.

#include "GtfsFixture.h"
#include "GtfsTrip.h"

#include <functional>

using namespace faruna;
using namespace faruna::test;

namespace {

// Runs one conversion under the fixed route number 7, which is why the tests below read the
// results back as 7.hy3 and 7tp.csv. The force flag adds --force at the end of the arguments; a
// test that wants both behaviours calls this twice with the same feed.
GtfsToolResult convert(const QString &feed, const QString &out, const QString &trip = "T1",
                       bool force = false)
{
    QStringList args{feed, "--trip", trip, "--route", "7", "--out", out};
    if (force)
        args.append("--force");
    return runGtfsTool(args);
}

// fares[s] lists fares 1, 2, ... of record s + 1; later fares are 0.
void expectFares(const std::vector<FareRecord> &records, const std::vector<std::vector<int>> &fares)
{
    // A failed ASSERT leaves this helper, not the test that called it. It has to stand before the
    // loop, which runs over the size of fares and would index past the end of a shorter list of
    // records.
    ASSERT_EQ(records.size(), fares.size());
    for (std::size_t s = 0; s < fares.size(); ++s) {
        // Goes through the whole fare table of the record, so a stray fare behind the last ticket
        // fails as well. With fares[s] = {250, 200}, k = 1 expects 250, k = 2 expects 200, and k =
        // 3 up to FareCount expect 0.
        for (int k = 1; k <= FareCount; ++k) {
            const int expected = k <= int(fares[s].size()) ? fares[s][std::size_t(k - 1)] : 0;
            EXPECT_EQ(records[s].Fares(k), expected) << "record " << s + 1 << " fare " << k;
        }
    }
}

// Gathers the ticket numbers in record order, so that a trip is compared as one list and a failure
// prints both lists whole. A stop that issues no ticket stays in the list as 0, which keeps the
// positions equal to the stops.
std::vector<int> tickets(const std::vector<FareRecord> &records)
{
    std::vector<int> numbers;
    for (const FareRecord &record : records)
        numbers.push_back(record.TicketNo);
    return numbers;
}

} // namespace

TEST(GtfsConvert, TicketsAtBoardingStopsAndFaresByZonePair)
{
    // The strings are rows of the feed's tables. A stop is id, name and zone; an attribute is fare
    // id and price; a rule is fare id, route (empty for a general rule), boarding zone and
    // alighting zone. In a trip, "/1" after a stop id marks a stop without boarding.
    struct Case
    {
        const char *name;
        QStringList stops;
        QStringList trip;
        QStringList attributes;
        QStringList rules;
        std::vector<int> tickets;
        // One row for each stop, one column for each ticket issued before it: fares[s][k - 1] is
        // what the holder of ticket k pays on alighting at stop s + 1.
        std::vector<std::vector<int>> fares;
    };
    // S3 and S4 share Z3 on purpose: a ride between them needs the rule from a zone to itself, F1
    // at 150, and not a fare between two zones.
    const QStringList threeZones{"S1,一の橋,Z1", "S2,二の橋,Z2", "S3,三の橋,Z3", "S4,四の橋,Z3"};
    const QStringList plainFares{"F1,150", "F2,200", "F3,250"};
    const QStringList plainRules{"F1,,Z1,Z1", "F1,,Z2,Z2", "F1,,Z3,Z3",
                                 "F2,,Z1,Z2", "F2,,Z2,Z3", "F3,,Z1,Z3"};
    // In the first case S4 lies in Z3, so ticket 1 from Z1 pays F3 (250), ticket 2 from Z2 pays F2
    // (200) and ticket 3 from Z3 pays F1 (150). In the second, S2 issues nothing and ticket 2
    // belongs to S3, so S4 has two fares, 250 and 150. In the loop, the last S2 charges 200, 150
    // and 200, because tickets 1 and 3 were both issued at S1.
    const Case cases[] = {
        {"every stop boards",
         threeZones,
         {"S1", "S2", "S3", "S4"},
         plainFares,
         plainRules,
         {1, 2, 3, 4},
         {{}, {200}, {250, 200}, {250, 200, 150}}},
        {"a stop without boarding issues no ticket and the next stop takes the next number",
         threeZones,
         {"S1", "S2/1", "S3", "S4/1"},
         plainFares,
         plainRules,
         {1, 0, 2, 0},
         {{}, {200}, {250}, {250, 150}}},
        {"the trip's route rule beats the general one; another route's rule plays no part",
         threeZones,
         {"S1", "S2", "S3"},
         {"F1,150", "F2,200", "F3,250", "F4,180", "F5,999"},
         {"F2,,Z1,Z2", "F4,R1,Z1,Z2", "F5,R2,Z2,Z3", "F2,,Z2,Z3", "F3,,Z1,Z3"},
         {1, 2, 3},
         {{}, {180}, {250, 200}}},
        {"a loop passes a stop twice and issues a ticket there each time",
         {"S1,駅,Z1", "S2,浜,Z2"},
         {"S1", "S2", "S1", "S2/1"},
         {"F1,150", "F2,200"},
         {"F1,,Z1,Z1", "F1,,Z2,Z2", "F2,,Z1,Z2", "F2,,Z2,Z1"},
         {1, 2, 3, 0},
         {{}, {200}, {150, 200}, {200, 150, 200}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own feed and its own output folder, so a file left by the case before
        // can't pass for the result of this one.
        GeneratedFeed feed;
        feed.stops(c.stops);
        feed.trip("T1", c.trip);
        feed.fares(c.attributes, c.rules);
        QTemporaryDir out;
        const GtfsToolResult result = convert(feed.path(), out.path());
        // Stops the whole test, later cases included: without a successful run there is no file to
        // read back. The tool's error text goes into the failure message.
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const std::vector<FareRecord> records = readHy3(out.filePath("7.hy3"));
        EXPECT_EQ(tickets(records), c.tickets);
        expectFares(records, c.fares);
    }
}

TEST(GtfsConvert, PairsWithoutARuleAreZeroAndNamedInAWarning)
{
    GeneratedFeed feed;
    QStringList stops;
    QStringList trip;
    // Eight stops in eight zones give 8 × 7 / 2 = 28 pairs of a boarding stop and a later
    // alighting stop, no two with the same zones. One rule therefore leaves exactly 27 pairs
    // without a fare.
    for (int s = 1; s <= 8; ++s) {
        // arg() replaces every %1 in the string, so s = 3 gives "S3,停留所3,Z3".
        stops.append(QStringLiteral("S%1,停留所%1,Z%1").arg(s));
        trip.append(QStringLiteral("S%1").arg(s));
    }
    feed.stops(stops);
    feed.trip("T1", trip);
    feed.fares({"F1,300"}, {"F1,,Z1,Z8"}); // one rule for 28 pairs
    QTemporaryDir out;
    const GtfsToolResult result = convert(feed.path(), out.path());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The pairs are named in the order of the alighting stop, then of the boarding stop: stop 2
    // gives Z1→Z2, stop 3 gives Z1→Z3 and Z2→Z3, stop 4 begins with Z1→Z4 and Z2→Z4. After five
    // the list ends in an ellipsis, while the count still covers all 27.
    EXPECT_TRUE(result.err.contains(
        QStringLiteral("運賃の規則がない乗車区間 (ゾーンの組) が 27 組あり、その運賃は 0 です: "
                       "Z1→Z2, Z1→Z3, Z2→Z3, Z1→Z4, Z2→Z4, …")))
        << result.err.toStdString();
    EXPECT_TRUE(
        result.err.contains(QStringLiteral("27 zone pairs have no fare rule; their fares are 0")));
    const std::vector<FareRecord> records = readHy3(out.filePath("7.hy3"));
    ASSERT_EQ(records.size(), 8u);
    // The single rule shows up as fare 1 of the eighth record, for ticket 1 from Z1 to Z8. Tickets
    // 2 to 7 at that stop pay 0, like the pairs at the stops before it.
    expectFares(records, {{}, {}, {}, {}, {}, {}, {}, {300}});
}

TEST(GtfsConvert, ReadingsComeFromEitherTranslationsLayout)
{
    struct Case
    {
        const char *name;
        QByteArray translations; // empty: the feed has no translations.txt
        QString spoken;          // how the second stop, 二の橋 (S2), is announced
        bool warned;             // the stop is named in a warning for lacking a reading
    };
    // A reading is a translation whose language is ja-Hrkt; the rows in ja and en beside it must
    // not be spoken. Where a case expects 二の橋 itself, no row supplied a reading for that stop, and
    // the written name takes its place with a warning.
    const Case cases[] = {
        {"standard layout by record_id",
         "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
         "stops,stop_name,ja,二の橋,S2,,\nstops,stop_name,ja-Hrkt,にのはし,S2,,\n"
         "stops,stop_name,en,Second Bridge,S2,,\n",
         "にのはし", false},
        {"standard layout by field_value, language code in any case",
         "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
         "stops,stop_name,JA-HRKT,にのはし,,,二の橋\n",
         "にのはし", false},
        {"a reading by record_id wins over one by the name",
         "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
         "stops,stop_name,ja-Hrkt,ふたのはし,,,二の橋\nstops,stop_name,ja-Hrkt,にのはし,S2,,\n",
         "にのはし", false},
        {"other tables and fields are not stop names",
         "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
         "routes,route_long_name,ja-Hrkt,にのはし,,,二の橋\nstops,stop_desc,ja-Hrkt,にのはし,S2,,"
         "\n",
         "二の橋", true},
        {"older layout keyed by the name",
         "trans_id,lang,translation\n二の橋,ja,二の橋\n二の橋,ja-Hrkt,にのはし\n二の橋,en,Second "
         "Bridge\n",
         "にのはし", false},
        {"no translations.txt: the name is spoken as written", {}, "二の橋", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GeneratedFeed feed;
        feed.stops({"S1,一の橋,Z1", "S2,二の橋,Z1", "S3,三の橋,Z1"});
        feed.trip("T1", {"S1", "S2", "S3"});
        feed.fares({"F1,150"}, {"F1,,Z1,Z1"});
        // The last stop's reading is the same in every case, to show the others are kept.
        if (c.translations.startsWith("table_name")) {
            feed.table("translations.txt",
                       c.translations + "stops,stop_name,ja-Hrkt,さんのはし,S3,,\n");
        } else if (!c.translations.isEmpty()) {
            feed.table("translations.txt", c.translations + "三の橋,ja-Hrkt,さんのはし\n");
        }
        QTemporaryDir out;
        const GtfsToolResult result = convert(feed.path(), out.path());
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // Without translations.txt the last stop has no reading either and is announced by its
        // written name.
        const QString last =
            c.translations.isEmpty() ? QStringLiteral("三の橋") : QStringLiteral("さんのはし");
        // Three stops give two announcements: nothing announces the stop where the trip starts,
        // and the last one is announced as the terminus (終点). The parentheses around the vector
        // keep the macro from splitting its braces at the commas.
        EXPECT_EQ(
            readTape(out.filePath("7tp.csv")),
            (std::vector<TapeEntry>{{QStringLiteral("次は、%1です。").arg(c.spoken), 1, 1},
                                    {QStringLiteral("次は、終点、%1です。").arg(last), 1, 1}}));
        // Compares in both directions: the warning must appear when the reading is missing and
        // must stay away when there is one.
        EXPECT_EQ(result.err.contains(QStringLiteral("二の橋 (S2)")), c.warned)
            << result.err.toStdString();
        // The display shows stop_name whatever is spoken.
        EXPECT_EQ(readHy3(out.filePath("7.hy3")).at(1).StopName, QStringLiteral("二の橋"));
    }
}

TEST(GtfsConvert, AQuotedNameWithACommaInAFileWithAByteOrderMark)
{
    GeneratedFeed feed;
    // The escapes are the three bytes of the UTF-8 byte order mark. A hexadecimal escape takes in
    // as many hexadecimal digits as follow, and it ends here only because the heading begins with
    // "s". Inside a quoted field a doubled quote stands for one quote, so the third name is read
    // as "岬" 展望台 with its quotes.
    feed.table("stops.txt", "\xEF\xBB\xBFstop_id,stop_name,zone_id\r\n"
                            "S1,駅前,Z1\r\n"
                            "S2,\"港町,北口\",Z1\r\n"
                            "S3,\"\"\"岬\"\" 展望台\",Z1\r\n");
    // The key of this table is a stop name that holds a comma, so both files must be unquoted
    // before the two names can match.
    feed.table("translations.txt", "\xEF\xBB\xBFtrans_id,lang,translation\r\n\"港町,北口\",ja-Hrkt,"
                                   "\"みなとまち,きたぐち\"\r\n");
    feed.trip("T1", {"S1", "S2", "S3"});
    feed.fares({"F1,150"}, {"F1,,Z1,Z1"});
    QTemporaryDir out;
    const GtfsToolResult result = convert(feed.path(), out.path());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const std::vector<FareRecord> records = readHy3(out.filePath("7.hy3"));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].StopName, QStringLiteral("駅前")); // the mark is not part of the heading
    EXPECT_EQ(records[1].StopName, QStringLiteral("港町,北口"));
    EXPECT_EQ(records[2].StopName, QStringLiteral("\"岬\" 展望台"));
    // The tape format has no escape for a quote: the words keep everything else.
    EXPECT_EQ(readTape(out.filePath("7tp.csv")),
              (std::vector<TapeEntry>{{"次は、みなとまち,きたぐちです。", 1, 1},
                                      {"次は、終点、岬 展望台です。", 1, 1}}));
}

TEST(GtfsConvert, WhatDoesNotFitIsRefusedWithNoFileAndForcedWritesWhatFits)
{
    struct Case
    {
        const char *name;
        // Fills a fresh feed for the case. It is a function, not a list of rows, because some
        // cases need hundreds of generated stops and others leave a row out.
        std::function<void(GeneratedFeed &)> make;
        QString japanese;
        QString english;
        // Checks what the forced run wrote: the records read from 7.hy3 and the entries read from
        // 7tp.csv.
        std::function<void(const std::vector<FareRecord> &, const std::vector<TapeEntry> &)> forced;
    };
    const auto manyStops = [](int count, bool boarding) {
        // The inner function runs later, when the loop reaches its case, and the parameters of the
        // outer one are gone by then. It must therefore hold copies of count and boarding.
        return [count, boarding](GeneratedFeed &feed) {
            QStringList stops;
            QStringList trip;
            for (int s = 1; s <= count; ++s) {
                stops.append(QStringLiteral("S%1,停留所%1,Z1").arg(s));
                trip.append(QStringLiteral("S%1%2").arg(s).arg(boarding ? "" : "/1"));
            }
            feed.stops(stops);
            feed.trip("T1", trip);
            feed.fares({"F1,150"}, {"F1,,Z1,Z1"});
        };
    };
    const auto threeStops = [](const QString &secondName, const QStringList &attributes) {
        // Capturing by value copies the string and the list behind the reference parameters. A
        // capture by reference would point to temporaries that are gone before the case runs.
        return [=](GeneratedFeed &feed) {
            feed.stops({"S1,一の橋,Z1", "S2," + secondName + ",Z2", "S3,三の橋,Z2"});
            feed.trip("T1", {"S1", "S2", "S3"});
            // F1 is the fare of ticket 1 at both later stops, F2 that of ticket 2 at the last
            // stop. A case can spoil F1 and still check by F2 that the other fares come through.
            feed.fares(attributes, {"F1,,Z1,Z2", "F2,,Z2,Z2"});
        };
    };
    const Case cases[] = {
        {"more than 301 stops", manyStops(305, true),
         "便「T1」の停留所は 305 か所です。1系統は最大 301 か所です (--force では 302 "
         "か所目の「停留所302」",
         "the trip \"T1\" has 305 stops; a route holds at most 301",
         [](const std::vector<FareRecord> &records, const std::vector<TapeEntry> &tape) {
             // Records count from the first stop, announcements from the second, so 301 stops give
             // 300 entries. The cut makes stop 301 the terminus of the tape, although the trip
             // goes on to stop 305.
             ASSERT_EQ(records.size(), 301u);
             EXPECT_EQ(records.back().StopName, QStringLiteral("停留所301"));
             ASSERT_EQ(tape.size(), 300u);
             EXPECT_EQ(tape.back().text, QStringLiteral("次は、終点、停留所301です。"));
         }},
        {"more than 150 tickets", manyStops(160, true),
         "便「T1」で発行する整理券は 160 枚です。最大 150 枚です (--force では 停留所 "
         "S151「停留所151」",
         "the trip \"T1\" issues 160 tickets; at most 150 fit",
         [](const std::vector<FareRecord> &records, const std::vector<TapeEntry> &) {
             ASSERT_EQ(records.size(), 160u);
             // Index 149 is the 150th stop and takes the last ticket. From index 150 on the stops
             // remain in the data but issue none.
             EXPECT_EQ(records[149].TicketNo, 150);
             EXPECT_EQ(records[150].TicketNo, 0);
             EXPECT_EQ(records[159].TicketNo, 0);
             EXPECT_EQ(records[159].Fares(150), 150); // ticket 150 still pays
         }},
        {"a fare above 32767", threeStops("二の橋", {"F1,40000", "F2,150"}),
         "fare_id「F1」の運賃 40000 円は表示できる最大の 32767 を超えています",
         "the price 40000 of the fare_id \"F1\" is above 32767",
         [](const std::vector<FareRecord> &records, const std::vector<TapeEntry> &) {
             ASSERT_EQ(records.size(), 3u);
             // A price that does not fit is written as 0 and not lowered to the limit. F1 serves
             // ticket 1 at two stops, so both show 0.
             EXPECT_EQ(records[1].Fares(1), 0);
             EXPECT_EQ(records[2].Fares(1), 0);
             EXPECT_EQ(records[2].Fares(2), 150);
         }},
        {"a fare not in yen", threeStops("二の橋", {"F1,2.50", "F2,150"}),
         "fare_id「F1」の運賃「2.50」(通貨「JPY」) は円の整数ではありません",
         "the price \"2.50\" (currency \"JPY\") of the fare_id \"F1\" is not a whole number of yen",
         [](const std::vector<FareRecord> &records, const std::vector<TapeEntry> &) {
             EXPECT_EQ(records[1].Fares(1), 0);
             EXPECT_EQ(records[2].Fares(2), 150);
         }},
        {"a name code page 932 lacks, with the look-alike",
         threeStops("緑〜丘", {"F1,200", "F2,150"}),
         "停留所 S2 の停留所名「緑〜丘」の文字「〜」(U+301C) はシフトJIS (コードページ932) で表せ"
         "ません。代わりに「～」(U+FF5E) を使ってください",
         "the stop name \"緑〜丘\" of the stop S2 holds the character \"〜\" (U+301C)",
         [](const std::vector<FareRecord> &records, const std::vector<TapeEntry> &tape) {
             // The forced run puts in the look-alike that the message proposes, in the fare data
             // and in the tape alike.
             EXPECT_EQ(records[1].StopName, QStringLiteral("緑～丘"));
             EXPECT_EQ(tape[0].text, QStringLiteral("次は、緑～丘です。"));
         }},
        {"a name code page 932 lacks, without a look-alike",
         threeStops(QStringLiteral("駅前") + QString::fromUcs4(U"\U0001F68F"),
                    {"F1,200", "F2,150"}),
         "の文字「\U0001F68F」(U+1F68F) はシフトJIS",
         "which Shift-JIS (code page 932) cannot encode",
         [](const std::vector<FareRecord> &records, const std::vector<TapeEntry> &) {
             // With nothing to put in its place the character is left out and the rest of the name
             // stays. It lies above U+FFFF and takes two units in a QString, yet the message has
             // to name it as the one character U+1F68F.
             EXPECT_EQ(records[1].StopName, QStringLiteral("駅前"));
         }},
        {"a stop missing from stops.txt",
         [](GeneratedFeed &feed) {
             feed.stops({"S1,一の橋,Z1", "S3,三の橋,Z2"});
             feed.trip("T1", {"S1", "S2", "S3"});
             feed.fares({"F1,200"}, {"F1,,Z1,Z2"});
         },
         "stop_times.txt 3行目: stop_id「S2」が stops.txt にありません",
         "stop_times.txt, line 3: the stop_id \"S2\" is not in stops.txt",
         [](const std::vector<FareRecord> &records, const std::vector<TapeEntry> &tape) {
             // The unknown stop drops out and its neighbours become adjacent: two records, one
             // announcement, and ticket 1 from S1 pays F1 (200) at S3.
             ASSERT_EQ(records.size(), 2u);
             EXPECT_EQ(records[1].StopName, QStringLiteral("三の橋"));
             EXPECT_EQ(records[1].Fares(1), 200);
             EXPECT_EQ(tape.size(), 1u);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GeneratedFeed feed;
        c.make(feed);
        QTemporaryDir out;
        // The plain run comes first. Both runs share the output folder, and the check for an empty
        // one means something only before the forced run has written its files.
        const GtfsToolResult refused = convert(feed.path(), out.path());
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains(c.japanese)) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(c.english)) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("何も書き出していません")));
        EXPECT_EQ(filesIn(out.path()), QStringList());

        const GtfsToolResult forced = convert(feed.path(), out.path(), "T1", true);
        ASSERT_EQ(forced.exitCode, 0) << forced.err.toStdString();
        EXPECT_TRUE(forced.err.contains(QStringLiteral("切り詰め: "))) << forced.err.toStdString();
        // Forcing does not silence the message: the operator still reads the same reason, now
        // under the heading for what was cut.
        EXPECT_TRUE(forced.err.contains(c.japanese)) << forced.err.toStdString();
        EXPECT_EQ(filesIn(out.path()), QStringList({"7.hy3", "7tp.csv"}));
        c.forced(readHy3(out.filePath("7.hy3")), readTape(out.filePath("7tp.csv")));
    }
}

TEST(GtfsConvert, WhatCannotBeConvertedIsRefusedEvenWhenForced)
{
    struct Case
    {
        const char *name;
        QStringList trip;
        QString tripId;
        QString japanese;
        QString english;
    };
    // T9 is not in the feed at all, while T2 is found but has no stops; the two must get different
    // messages. The count in the second message is that of usable stops, and fewer than two leave
    // no ride to charge for.
    const Case cases[] = {
        {"a trip that does not exist",
         {"S1", "S2"},
         "T9",
         "trips.txt: 便「T9」がありません",
         "there is no trip \"T9\""},
        {"a trip of one stop",
         {"S1"},
         "T1",
         "便「T1」の停留所が 1 か所しかありません",
         "the trip \"T1\" has 1 usable stops; a route needs at least 2"},
        {"a trip without stop times",
         {},
         "T2",
         "便「T2」の停留所が 0 か所しかありません",
         "has 0 usable stops"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GeneratedFeed feed;
        feed.stops({"S1,一の橋,Z1", "S2,二の橋,Z1"});
        feed.trip("T1", c.trip);
        // Both runs must end alike: --force cuts what is too much but can't supply a trip or a
        // stop that isn't there.
        for (bool force : {false, true}) {
            QTemporaryDir out;
            const GtfsToolResult result = convert(feed.path(), out.path(), c.tripId, force);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.err.contains(c.japanese)) << result.err.toStdString();
            EXPECT_TRUE(result.err.contains(c.english)) << result.err.toStdString();
            EXPECT_EQ(filesIn(out.path()), QStringList());
        }
    }
}

TEST(GtfsConvert, StopSequencesOrderTheStopsAsNumbers)
{
    GeneratedFeed feed;
    feed.stops({"S1,一の橋,Z1", "S2,二の橋,Z1", "S3,三の橋,Z1"});
    // The rows are out of order, and sorting the numbers as text would give 10, 100, 9, that is
    // S2, S3, S1. As numbers 9, 10, 100 they give S1, S2, S3. The row of T2 between them must not
    // become a fourth record.
    feed.table("stop_times.txt", "trip_id,stop_id,stop_sequence\n"
                                 "T1,S3,100\nT2,S1,1\nT1,S1,9\nT1,S2,10\n");
    QTemporaryDir out;
    ASSERT_EQ(convert(feed.path(), out.path()).exitCode, 0);
    const std::vector<FareRecord> records = readHy3(out.filePath("7.hy3"));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].StopName, QStringLiteral("一の橋"));
    EXPECT_EQ(records[1].StopName, QStringLiteral("二の橋"));
    EXPECT_EQ(records[2].StopName, QStringLiteral("三の橋"));

    feed.table("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S2,2\nT1,S3,2\n");
    const GtfsToolResult twice = convert(feed.path(), out.path(), "T1", true);
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_TRUE(twice.err.contains(QStringLiteral(
        "stop_times.txt 4行目: 便「T1」の stop_sequence 2 が 3行目と重なっています")))
        << twice.err.toStdString();
}

// hy3conv refuses a stop name holding a NUL; the fare data made from a feed must not hold one
// either, nor the tape a reading with one. Refused with the row it stands in, forced or not.
TEST(GtfsConvert, ANulInANameOrReadingIsRefusedWithItsRow)
{
    struct Case
    {
        const char *name;
        QByteArray stops;
        QByteArray translations;
        QString japanese;
        QString english;
    };
    // The NUL is added as a single char. Inside a plain literal it would end the text at that
    // point when the literal becomes a QByteArray, and the rest of the table would be lost.
    const Case cases[] = {
        {"in a stop name",
         QByteArray("stop_id,stop_name,zone_id\nS1,一の橋,Z1\nS2,二の") + '\0' + "橋,Z1\n",
         {},
         "stops.txt 3行目: NUL 文字 (0x00) があります。",
         "stops.txt, line 3: a NUL character (0x00) stands here."},
        {"in a reading", "stop_id,stop_name,zone_id\nS1,一の橋,Z1\nS2,二の橋,Z1\n",
         QByteArray("table_name,field_name,language,translation,record_id\n"
                    "stops,stop_name,ja-Hrkt,にの") +
             '\0' + "はし,S2\n",
         "translations.txt 2行目: NUL 文字 (0x00) があります。",
         "translations.txt, line 2: a NUL character (0x00) stands here."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Makes sure the table really holds the NUL, so that a slip in building it is reported as
        // such and not as a fault of the tool.
        ASSERT_TRUE(c.stops.contains('\0') || c.translations.contains('\0'));
        GeneratedFeed feed;
        feed.table("stops.txt", c.stops);
        if (!c.translations.isEmpty())
            feed.table("translations.txt", c.translations);
        feed.trip("T1", {"S1", "S2"});
        for (bool force : {false, true}) {
            QTemporaryDir out;
            const GtfsToolResult result = convert(feed.path(), out.path(), "T1", force);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.err.contains(c.japanese)) << result.err.toStdString();
            EXPECT_TRUE(result.err.contains(c.english)) << result.err.toStdString();
            EXPECT_EQ(filesIn(out.path()), QStringList());
        }
    }
}

// Two rules for one zone pair are a conflict only when their fares differ.
TEST(GtfsConvert, RulesOfDifferentFaresForOnePairWarnEqualOnesDoNot)
{
    struct Case
    {
        const char *name;
        QStringList attributes;
        QStringList rules;
        bool warned;
    };
    // Prices are compared by value: 200 and 200.0 are the same number of yen, so two fare ids with
    // them don't conflict. The last case shows that rules naming the trip's own route are checked
    // against each other too.
    const Case cases[] = {
        {"two fare ids of one price", {"F1,200", "F2,200.0"}, {"F1,,Z1,Z2", "F2,,Z1,Z2"}, false},
        {"the same rule twice", {"F1,200"}, {"F1,,Z1,Z2", "F1,,Z1,Z2"}, false},
        {"two prices", {"F1,200", "F2,250"}, {"F1,,Z1,Z2", "F2,,Z1,Z2"}, true},
        {"two prices in the route's own rules",
         {"F1,200", "F2,250"},
         {"F1,R1,Z1,Z2", "F2,R1,Z1,Z2"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GeneratedFeed feed;
        feed.stops({"S1,一の橋,Z1", "S2,二の橋,Z2"});
        feed.trip("T1", {"S1", "S2"});
        feed.fares(c.attributes, c.rules);
        QTemporaryDir out;
        const GtfsToolResult result = convert(feed.path(), out.path());
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.err.contains(QStringLiteral(
                      "同じ乗車区間に運賃の違う規則が 1 件あり、先の規則を使いました: Z1→Z2")),
                  c.warned)
            << result.err.toStdString();
        // The expected fare is 200 in each case, also where 250 competes, because the rule that
        // comes first in the table is the one used.
        expectFares(readHy3(out.filePath("7.hy3")), {{}, {200}});
    }
}

// The largest fare the data holds converts; one yen more does not fit.
TEST(GtfsConvert, AFareOfExactly32767Converts)
{
    for (const int price : {32767, 32768}) {
        SCOPED_TRACE(price);
        GeneratedFeed feed;
        feed.stops({"S1,一の橋,Z1", "S2,二の橋,Z2"});
        feed.trip("T1", {"S1", "S2"});
        feed.fares({QStringLiteral("F1,%1").arg(price)}, {"F1,,Z1,Z2"});
        QTemporaryDir out;
        const GtfsToolResult result = convert(feed.path(), out.path());
        // The branch goes by the program's constant while the prices are written out. If MaxFare
        // changes, one of the two prices lands in the wrong branch and the test fails.
        if (price == MaxFare) {
            ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
            expectFares(readHy3(out.filePath("7.hy3")), {{}, {32767}});
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(
                result.err.contains(QStringLiteral("運賃 32768 円は表示できる最大の 32767")))
                << result.err.toStdString();
        }
    }
}
