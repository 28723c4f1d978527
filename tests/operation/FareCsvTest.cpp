#include "operation/FareCsv.h"
#include "Hy3Writer.h"
#include "app/App.h"
#include "app/Form1.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace faruna;
using faruna::test::Hy3Writer;

namespace {

QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

QString hy3convPath()
{
    return QStringLiteral(FARUNA_BINARY_DIR "/tools/hy3conv/hy3conv");
}

} // namespace

TEST(FareCsv, TheTokyoRowBecomesTheTokyoRecord)
{
    const FareRecords parsed = parseFareCsv(utf8("停留所名,整理券番号,運賃1\n東京,1,210\n"));
    ASSERT_FALSE(parsed.error) << parsed.error->english.toStdString();
    const QByteArray hy3 = encodeHy3(parsed.records);
    EXPECT_EQ(hy3, Hy3Writer(1).record(QStringLiteral("東京"), 1, {{1, 210}}).bytes());
    EXPECT_EQ(hy3.mid(2, 10), QByteArray::fromHex("0400938C8B9E0100D200"));
}

TEST(FareCsv, HeadingsNameTheColumnsInAnyOrderAndMissingFaresAreZero)
{
    const FareRecords parsed =
        parseFareCsv(utf8("\xEF\xBB\xBF運賃150,停留所名,運賃2, 整理券番号 \r\n"
                          "3,\"北山団地, 終点\",\" 420 \",-1\r\n"
                          "\r\n"
                          ",,,\r\n"
                          "1,\"髙田橋 \"\"東\"\"\",,\n"));
    ASSERT_FALSE(parsed.error) << parsed.error->english.toStdString();
    ASSERT_EQ(parsed.records.size(), 2u);
    const FareRecord &first = parsed.records[0];
    EXPECT_EQ(first.StopName, QStringLiteral("北山団地, 終点"));
    EXPECT_EQ(first.TicketNo, -1);
    EXPECT_EQ(first.Fares(2), 420);
    EXPECT_EQ(first.Fares(150), 3);
    EXPECT_EQ(first.Fares(1), 0);
    EXPECT_EQ(parsed.records[1].StopName, QStringLiteral("髙田橋 \"東\""));
    EXPECT_EQ(parsed.records[1].TicketNo, 0);
}

TEST(FareCsv, BadInputNamesItsLineAndColumn)
{
    struct Case
    {
        const char *what;
        QByteArray csv;
        int line;
        int column;
        const char *japanese; // a piece of the Japanese text
        const char *english;  // a piece of the English text
    };
    const Case cases[] = {
        {"name outside code page 932", utf8("停留所名,整理券番号\n桜橋,1\n緑〜丘,2\n"), 3, 1,
         "「〜」(U+301C) はシフトJIS (コードページ932) で表せません。代わりに「～」(U+FF5E)",
         "cannot encode. Use \"～\" (U+FF5E) instead."},
        {"name with an emoji", utf8("整理券番号,停留所名\n1,駅前\xF0\x9F\x98\x80\n"), 2, 2,
         "(U+1F600)", "code page 932"},
        {"fare beyond 16 bits", utf8("停留所名,運賃1,運賃2\n桜橋,180,32768\n"), 2, 3,
         "運賃2の 32768 は16ビットの範囲", "outside 16 bits"},
        {"fare below 16 bits", utf8("停留所名,運賃1\n桜橋,-32769\n"), 2, 2, "-32768 ～ 32767",
         "outside 16 bits"},
        {"fare not a number", utf8("停留所名,運賃1\n桜橋,180円\n"), 2, 2,
         "「180円」は整数ではありません", "not a whole number"},
        {"ticket number not a number", utf8("停留所名,整理券番号\n桜橋,1.5\n"), 2, 2,
         "整理券番号の「1.5」", "not a whole number"},
        {"unknown heading", utf8("停留所名,運賃151\n"), 1, 2, "見出し「運賃151」は使えません",
         "unknown heading"},
        {"leading zero in a heading", utf8("停留所名,運賃01\n"), 1, 2, "「運賃01」",
         "unknown heading"},
        {"repeated heading", utf8("停留所名,運賃1,運賃1\n"), 1, 3, "2列目と重なっています",
         "repeats column 2"},
        {"no stop-name column", utf8("整理券番号,運賃1\n1,180\n"), 1, 0,
         "「停留所名」の列がありません", "no 停留所名"},
        {"quote never closed", utf8("停留所名,運賃1\n\"桜橋,180\n新川,200\n"), 2, 1,
         "閉じられていません", "never closed"},
        {"value without a heading", utf8("停留所名,運賃1,\n桜橋,180,7\n"), 2, 3,
         "見出しのない列に値「7」", "without a heading"},
        {"not UTF-8", QByteArray("停留所名\n") + QByteArray::fromHex("8DF7") + "\n", 2, 0, "UTF-8",
         "not valid UTF-8"},
        {"no heading row", utf8("\n\n"), 0, 0, "見出しの行がありません", "no heading row"},
    };
    for (const Case &c : cases) {
        const FareRecords parsed = parseFareCsv(c.csv);
        ASSERT_TRUE(parsed.error) << c.what;
        EXPECT_EQ(parsed.error->line, c.line) << c.what;
        EXPECT_EQ(parsed.error->column, c.column) << c.what;
        EXPECT_TRUE(parsed.error->japanese.contains(QString::fromUtf8(c.japanese)))
            << c.what << ": " << parsed.error->japanese.toStdString();
        EXPECT_TRUE(parsed.error->english.contains(QString::fromUtf8(c.english)))
            << c.what << ": " << parsed.error->english.toStdString();
    }
}

TEST(FareCsv, MoreThan301StopsIsRefusedWithTheCount)
{
    QByteArray csv = "停留所名\n";
    for (int r = 1; r <= 303; ++r)
        csv += "停留所" + QByteArray::number(r) + "\n";
    const FareRecords parsed = parseFareCsv(csv);
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->line, 303); // the 302nd stop
    EXPECT_TRUE(parsed.error->japanese.contains(QStringLiteral("303 件")));
    EXPECT_TRUE(parsed.error->english.contains(QStringLiteral("303 stops")));

    csv.truncate(csv.lastIndexOf("停留所302"));
    EXPECT_FALSE(parseFareCsv(csv).error);
}

TEST(FareCsv, ErrorTextGivesJapaneseThenEnglishWithThePlace)
{
    const ConvertError failed{3, 2, QStringLiteral("だめ"), QStringLiteral("bad")};
    EXPECT_EQ(
        failed.text(QStringLiteral("r.csv")),
        QStringLiteral("エラー: r.csv 3行目 2列目: だめ\nerror: r.csv, line 3, column 2: bad"));
}

TEST(Hy3Strict, RefusesWhatTheConverterCannotTrust)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *english;
    };
    const Case cases[] = {
        {"one byte", QByteArray(1, '\0'), "too short"},
        {"count above 301", Hy3Writer(302).numberedStops(302).bytes(), "count at the start is 302"},
        {"negative count", Hy3Writer(-1).bytes(), "count at the start is -1"},
        {"record cut off", Hy3Writer(2).numberedStops(2).bytes().chopped(1),
         "record 2 (from byte 313)"},
        {"name not Shift-JIS",
         Hy3Writer(1).raw(QByteArray::fromHex("010081")).raw(QByteArray(302, '\0')).bytes(),
         "stop name of record 1"},
    };
    for (const Case &c : cases) {
        const FareRecords parsed = parseHy3Strict(c.bytes);
        ASSERT_TRUE(parsed.error) << c.what;
        EXPECT_TRUE(parsed.error->english.contains(QString::fromUtf8(c.english)))
            << c.what << ": " << parsed.error->english.toStdString();
    }
    EXPECT_EQ(parseHy3Strict(Hy3Writer(0).bytes()).records.size(), 0u);
}

class Converter : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(Converter, RoundTripsThroughCsvByteForByte)
{
    const QByteArray hy3 = Hy3Writer(3)
                               .record(QStringLiteral("みなと台駅前"), 1, {{150, 2}})
                               .record(QStringLiteral("髙田橋, 東"), -1, {{1, 180}, {18, -1}})
                               .record(QStringLiteral(" 空白 "), 32767, {{75, -32768}})
                               .bytes();
    test::writeFile(path("12.hy3"), hy3);
    ASSERT_FALSE(convertFareFile(path("12.hy3"), path("back.CSV")));
    const QByteArray csv = test::readFile(path("back.CSV"));
    EXPECT_TRUE(csv.startsWith("停留所名,整理券番号,運賃1,運賃2,"));
    EXPECT_EQ(csv.count("\r\n"), 4);
    EXPECT_EQ(csv.left(csv.indexOf("\r\n")).count(','), 151); // all 150 fare columns
    ASSERT_FALSE(convertFareFile(path("back.CSV"), path("again.HY3")));
    EXPECT_EQ(test::readFile(path("again.HY3")), hy3);
}

TEST_F(Converter, WritesNothingWhenTheInputIsBad)
{
    test::writeFile(path("bad.csv"), "停留所名,運賃1\n桜橋,abc\n");
    const auto failed = convertFareFile(path("bad.csv"), path("bad.hy3"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->line, 2);
    EXPECT_FALSE(QFile::exists(path("bad.hy3")));

    // A bad file does not replace a good one either.
    test::writeFile(path("keep.hy3"), "old");
    ASSERT_TRUE(convertFareFile(path("bad.csv"), path("keep.hy3")));
    EXPECT_EQ(test::readFile(path("keep.hy3")), QByteArray("old"));
}

TEST_F(Converter, TheExtensionsChooseTheDirection)
{
    test::writeFile(path("a.csv"), "停留所名\n桜橋\n");
    for (const auto &[in, out] :
         {std::pair{"a.csv", "b.csv"}, std::pair{"a.csv", "b.txt"}, std::pair{"a.txt", "b.hy3"}}) {
        const auto failed = convertFareFile(path(in), path(out));
        ASSERT_TRUE(failed) << in << " " << out;
        EXPECT_TRUE(failed->english.contains(QStringLiteral("IN.csv OUT.hy3")));
        EXPECT_FALSE(QFile::exists(path(out)));
    }
    const auto missing = convertFareFile(path("none.csv"), path("b.hy3"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->english.contains(QStringLiteral("cannot open the input file")));
}

TEST_F(Converter, TheToolExitsNonZeroAndExplainsInBothLanguages)
{
    ASSERT_TRUE(QFile::exists(hy3convPath())) << "build hy3conv first";
    test::writeFile(path("route.csv"), "停留所名,整理券番号,運賃1\n東京,1,210\n品川,2,99999\n");
    QProcess tool;
    tool.start(hy3convPath(), {path("route.csv"), path("route.hy3")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_NE(tool.exitCode(), 0);
    const QString message = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_TRUE(message.contains(QStringLiteral("route.csv 3行目 3列目"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("route.csv, line 3, column 3")));
    EXPECT_FALSE(QFile::exists(path("route.hy3")));

    test::writeFile(path("route.csv"), "停留所名,整理券番号,運賃1\n東京,1,210\n東京,1,210\n");
    tool.start(hy3convPath(), {path("route.csv"), path("route.hy3")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QByteArray hy3 = test::readFile(path("route.hy3"));
    EXPECT_EQ(hy3.size(), 618);
    EXPECT_EQ(hy3.left(2), QByteArray::fromHex("0200"));

    tool.start(hy3convPath(), {path("route.csv")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 2);
    EXPECT_TRUE(tool.readAllStandardError().contains("usage: hy3conv IN.csv OUT.hy3"));
}

TEST(DemoRoute, TheCommittedSpreadsheetMakesRoute12)
{
    const QByteArray csv = test::readFile(QStringLiteral(FARUNA_SOURCE_DIR "/samples/route12.csv"));
    const FareRecords parsed = parseFareCsv(csv);
    ASSERT_FALSE(parsed.error) << parsed.error->english.toStdString();
    const auto &stops = parsed.records;
    ASSERT_GE(stops.size(), 18u);
    for (std::size_t r = 1; r < stops.size(); ++r) {
        // Every ticket already issued pays at least as much one stop further on.
        for (int k = 1; k <= 18 && k <= int(r); ++k)
            EXPECT_GE(stops[r].Fares(k), stops[r - 1].Fares(k)) << r << " " << k;
        const int flag = stops[r].Fares(150);
        EXPECT_TRUE(flag >= 1 && flag <= 3) << r;
    }
    // The demo folder holds the file the program reads.
    EXPECT_EQ(test::readFile(QStringLiteral(FARUNA_BINARY_DIR "/demo/12.hy3")), encodeHy3(stops));
}

TEST(DemoRoute, ANewUserStepsThroughRoute12InTheDemoFolder)
{
    test::MessageRecorder messages;
    test::InstantWait waits;
    QTemporaryDir programFolder;
    const QString before = QDir::currentPath();
    // The program runs inside the demo folder, where an empty fare folder finds 12.hy3.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral(FARUNA_BINARY_DIR "/demo")));
    {
        App app(QStringLiteral("faruna"), programFolder.path());
        app.start();
        frmCtl &ctl = app.controlPanel();
        ctl.setSoundPlayer([](const QString &, const QString &, std::int16_t, std::int16_t) {});
        ASSERT_TRUE(app.options().Text2[0]->text().isEmpty());
        ctl.Frame1_DblClick(0);
        for (int key : {10, 1, 2, 11, 1})
            ctl.CommandButton1[key]->click();
        ctl.Command1[1]->click();
        EXPECT_TRUE(messages.messages().empty());
        EXPECT_EQ(waits.waits(), std::vector<int>{3000});
        EXPECT_EQ(app.panel().ChimeiCtl->chimei(), QStringLiteral("みなと台駅前"));
        int stops = 1;
        while (ctl.fareData().DataPos < ctl.fareData().DataCount - 1) {
            ctl.Command2[1]->click();
            ++stops;
        }
        EXPECT_EQ(stops, ctl.fareData().DataCount);
        EXPECT_EQ(app.panel().ChimeiCtl->chimei(), QStringLiteral("北山団地"));
        EXPECT_GT(app.panel().Degit[1]->Value().toInt(), 180);
    }
    QDir::setCurrent(before);
}
