/*
 * Checks the way of a fare table from CSV text to records, on to .hy3 bytes and back, and what is
 * said when the input is bad. The first tests hand bytes straight to the parsers and the encoder;
 * the Converter tests go through convertFareFile() with files in a temporary folder, then through
 * the built hy3conv tool. A failure comes back as an optional ConvertError with line, column and a
 * text in Japanese and English, while warnings travel beside the records. The last two tests need
 * the built demo folder and take its route into the running program.
 */
#include "operation/FareCsv.h"
#include "Hy3Writer.h"
#include "app/App.h"
#include "app/Form1.h"
#include "common/Cp932.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace faruna;
using faruna::test::Hy3Writer;

namespace {

// The length is taken up to the first NUL, so inputs that need a NUL inside are put together from
// pieces instead of passing whole through here.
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
    // Skips the two bytes of the stop count. What follows is little-endian: 0400 is the length of
    // the name in bytes, 938C8B9E the name 東京 at two bytes a character in code page 932, 0100
    // ticket number 1 and D200 the first fare, 0xD2 = 210.
    EXPECT_EQ(hy3.mid(2, 10), QByteArray::fromHex("0400938C8B9E0100D200"));
}

TEST(FareCsv, HeadingsNameTheColumnsInAnyOrderAndMissingFaresAreZero)
{
    // Cells go to the field their heading names: the leading 3 becomes fare 150 and the trailing
    // -1 the ticket number. Quotes keep the comma inside the first name, while the byte-order mark
    // and the spaces around a heading or number drop away. The blank line and the row of bare
    // commas make no record, hence two.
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
        {"repeated heading", utf8("停留所名,運賃1,運賃1\n"), 1, 3, "2列目と重なっています",
         "repeats column 2"},
        {"no stop-name column", utf8("整理券番号,運賃1\n1,180\n"), 1, 0,
         "「停留所名」の列がありません", "no 停留所名"},
        {"quote never closed", utf8("停留所名,運賃1\n\"桜橋,180\n新川,200\n"), 2, 1,
         "閉じられていません", "never closed"},
        {"value without a heading", utf8("停留所名,運賃1,\n桜橋,180,7\n"), 2, 3,
         "見出しのない列に値「7」", "without a heading"},
        {"neither UTF-8 nor code page 932",
         QByteArray("停留所名\n") + QByteArray::fromHex("FF81") + "\n", 2, 0,
         "UTF-8 としてもシフトJIS", "not valid UTF-8, nor valid Shift-JIS"},
        {"NUL in a cell", QByteArray("停留所名,運賃1\n東京,2") + QByteArray(1, '\0') + "10\n", 2, 2,
         "NUL 文字", "NUL character"},
        {"NUL in the heading row", QByteArray("停留所名") + QByteArray(1, '\0') + ",運賃1\n", 1, 1,
         "NUL", "NUL"},
        {"decimal part not zero", utf8("停留所名,運賃1\n桜橋,230.5\n"), 2, 2,
         "運賃1の「230.5」は整数ではありません", "not a whole number"},
        {"separator in the wrong place", utf8("停留所名,運賃1\n桜橋,\"1,05\"\n"), 2, 2, "「1,05」",
         "not a whole number"},
        {"full-width beyond 16 bits", utf8("停留所名,運賃1\n桜橋,３２７６８\n"), 2, 2,
         "運賃1の 32768 は16ビット", "outside 16 bits"},
        {"thousands beyond 16 bits", utf8("停留所名,運賃1\n桜橋,\"1,000,000\"\n"), 2, 2,
         "1,000,000 は16ビット", "outside 16 bits"},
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

TEST(FareCsv, ReadingStopsAtTheFirstStopBeyond301)
{
    QByteArray csv = "停留所名\n";
    for (int r = 1; r <= 302; ++r)
        csv += "停留所" + QByteArray::number(r) + "\n";
    // Whatever follows is not read: not even a NUL.
    csv += QByteArray("\0\n", 2) + QByteArray(100000, '\n');
    const FareRecords parsed = parseFareCsv(csv);
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->line, 303); // the 302nd stop
    EXPECT_EQ(parsed.error->column, 0);
    EXPECT_EQ(parsed.error->japanese,
              QStringLiteral("302 件目の停留所です。1系統は最大 301 件です。"));
    EXPECT_EQ(parsed.error->english, QStringLiteral("stop number 302; a route holds at most 301."));

    // Cuts the text off before stop 302, which also takes away the NUL. That leaves exactly 301
    // stops, the most a route may hold, and the blank lines added again must not count as stops.
    csv.truncate(csv.lastIndexOf("停留所302"));
    const FareRecords full = parseFareCsv(csv + QByteArray(100000, '\n'));
    EXPECT_FALSE(full.error);
    EXPECT_EQ(full.records.size(), 301u);
}

TEST(FareCsv, NumbersAsSpreadsheetsShowThem)
{
    struct Case
    {
        const char *cell; // as it stands in the CSV
        int fare;
    };
    // Full-width signs and digits, thousands commas and a decimal part of zeros are allowed, up to
    // the range ends -32768 and 32767. For "－１,２００" the sign and digits become -1,200, the comma
    // goes, and -1200 remains. An empty cell is 0.
    const Case cases[] = {
        {"\"1,050\"", 1050},
        {"0000000230", 230}, // leading zeros do not count towards the digits' limit
        {"-00000000000032768", -32768},
        {"230.0", 230},
        {"２３０", 230},
        {"-0", 0},
        {"\"1,050.00\"", 1050},
        {"\"－１,２００\"", -1200},
        {" 007 ", 7},
        {"+15", 15},
        {"\"32,767\"", 32767},
        {"-32768.000", -32768},
        {"", 0},
    };
    for (const Case &c : cases) {
        const QByteArray csv = QByteArray("停留所名,運賃1\n桜橋,") + c.cell + "\n";
        const FareRecords parsed = parseFareCsv(csv);
        ASSERT_FALSE(parsed.error) << c.cell << ": " << parsed.error->english.toStdString();
        ASSERT_EQ(parsed.records.size(), 1u) << c.cell;
        EXPECT_EQ(parsed.records[0].Fares(1), c.fare) << c.cell;
    }
}

TEST(FareCsv, FullWidthHeadingsCountAndOtherHeadingsAreSkippedWithAWarning)
{
    // 備考 is column 2 and メモ column 5, which the warnings must name. The quoted memo holds a comma;
    // even in a skipped column it must be read as one cell, or the 200 after it would miss column
    // 6, 運賃２.
    const FareRecords parsed = parseFareCsv(utf8("停留所名,備考,運賃１,整理券番号,メモ,運賃２\n"
                                                 "桜橋,始発,180,１,\"何でも, 書ける\",200\n"
                                                 "新川,,190,2,,210\n"));
    ASSERT_FALSE(parsed.error) << parsed.error->english.toStdString();
    ASSERT_EQ(parsed.records.size(), 2u);
    EXPECT_EQ(parsed.records[0].Fares(1), 180);
    EXPECT_EQ(parsed.records[0].Fares(2), 200);
    EXPECT_EQ(parsed.records[0].TicketNo, 1);
    EXPECT_EQ(parsed.records[1].Fares(2), 210);
    EXPECT_EQ(parsed.fareColumns, 2);
    ASSERT_EQ(parsed.warnings.size(), 2u);
    EXPECT_EQ(parsed.warnings[0].line, 1);
    EXPECT_EQ(parsed.warnings[0].column, 2);
    EXPECT_TRUE(parsed.warnings[0].japanese.startsWith(
        QStringLiteral("見出し「備考」の列は読み飛ばします")));
    EXPECT_TRUE(parsed.warnings[0].english.contains(QStringLiteral("\"備考\" is skipped")));
    EXPECT_EQ(parsed.warnings[1].column, 5);
    EXPECT_TRUE(parsed.warnings[1].japanese.contains(QStringLiteral("「メモ」")));
    // A fare heading out of range is skipped alike, not taken for another column.
    const FareRecords odd = parseFareCsv(utf8("停留所名,運賃151,運賃01\n桜橋,5,6\n"));
    ASSERT_FALSE(odd.error);
    // Neither 5 nor 6 may land in a fare: 運賃151 lies past the last fare, 150, and 運賃01 is not read
    // as 運賃1. The fares therefore equal those of a fresh record.
    EXPECT_EQ(odd.records[0].fares, FareRecord{}.fares);
    EXPECT_EQ(odd.warnings.size(), 2u);
}

// A heading row of many unknown headings names the first few and counts the rest, instead of
// a warning for each.
TEST(FareCsv, ManySkippedHeadingsAreNamedByTheFirstFewAndCounted)
{
    QByteArray csv = "停留所名";
    // Heading xN stands in column N + 1, after the stop name. So warning i, counted from 0, is
    // about x(i+1) in column i + 2, and the sixth covers the rest from x6 in column 7 on: 100000 -
    // 5 = 99995 columns.
    for (int i = 1; i <= 100000; ++i)
        csv += ",x" + QByteArray::number(i);
    csv += "\n桜橋\n";
    const FareRecords parsed = parseFareCsv(csv);
    ASSERT_FALSE(parsed.error) << parsed.error->english.toStdString();
    ASSERT_EQ(parsed.records.size(), 1u);
    ASSERT_EQ(parsed.warnings.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(parsed.warnings[i].column, i + 2);
        EXPECT_TRUE(parsed.warnings[i].japanese.startsWith(
            QStringLiteral("見出し「x%1」の列は読み飛ばします").arg(i + 1)));
    }
    const ConvertError &rest = parsed.warnings[5];
    EXPECT_EQ(rest.line, 1);
    EXPECT_EQ(rest.column, 7);
    EXPECT_EQ(rest.japanese, QStringLiteral("ほかにも使えない見出しの列が 99995 列 (この列の「x6」"
                                            "から) あり、読み飛ばします。読み飛ばす列は全部で "
                                            "100000 列です。"));
    EXPECT_EQ(rest.english, QStringLiteral("99995 more columns with headings it does not use (from "
                                           "this one, \"x6\") are skipped too; 100000 columns "
                                           "are skipped in all."));

    // Five are named one by one with nothing more; a heading "%2" is quoted as it is.
    const FareRecords five = parseFareCsv(utf8("停留所名,a,b,c,d,%2\n桜橋,1,2,3,4,5\n"));
    ASSERT_EQ(five.warnings.size(), 5u);
    EXPECT_TRUE(five.warnings[4].japanese.startsWith(QStringLiteral("見出し「%2」の列")));
    const FareRecords six = parseFareCsv(utf8("停留所名,a,b,c,d,e,%2\n桜橋\n"));
    ASSERT_EQ(six.warnings.size(), 6u);
    EXPECT_TRUE(six.warnings[5].japanese.startsWith(
        QStringLiteral("ほかにも使えない見出しの列が 1 列 (この列の「%2」から) あり")));
}

TEST(FareCsv, CodePage932InputIsReadAndSaysSo)
{
    const QByteArray text =
        toCp932(QStringLiteral("停留所名,運賃1\r\n東京駅前,210\r\n第2中学校,230\r\n"));
    QStringDecoder utf8Check(QStringDecoder::Utf8);
    // Turning the result into a QString is what runs the decoder, so hasError() has nothing to
    // tell before this line. If the text happened to be valid UTF-8, it would be read as such and
    // the test would say nothing about code page 932.
    const QString asUtf8 = utf8Check(text);
    ASSERT_TRUE(utf8Check.hasError()) << "the fixture must not be valid UTF-8";
    const FareRecords parsed = parseFareCsv(text);
    ASSERT_FALSE(parsed.error) << parsed.error->english.toStdString();
    EXPECT_EQ(parsed.encoding, CsvEncoding::Cp932);
    ASSERT_EQ(parsed.records.size(), 2u);
    EXPECT_EQ(parsed.records[0].StopName, QStringLiteral("東京駅前"));
    EXPECT_EQ(parsed.records[1].StopName, QStringLiteral("第2中学校"));
    EXPECT_EQ(parsed.records[1].Fares(1), 230);
    // Valid UTF-8 is read as UTF-8, with or without a byte-order mark.
    EXPECT_EQ(parseFareCsv(utf8("停留所名\n東京\n")).encoding, CsvEncoding::Utf8);
    EXPECT_EQ(parseFareCsv(utf8("\xEF\xBB\xBF停留所名\n東京\n")).records[0].StopName,
              QStringLiteral("東京"));
}

TEST(FareCsv, FaresTheThreeDigitWindowsCannotShowAreWarnedAbout)
{
    const FareRecords parsed = parseFareCsv(utf8("停留所名,運賃1,運賃2\n"
                                                 "桜橋,499,1000\n"
                                                 "新川,500,\"1,200\"\n"
                                                 "港,999,-1000\n"));
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(parsed.records.size(), 3u);
    ASSERT_EQ(parsed.warnings.size(), 2u);
    const ConvertError &large = parsed.warnings[0];
    EXPECT_EQ(large.line, 2);
    EXPECT_EQ(large.column, 3);
    EXPECT_EQ(large.japanese, QStringLiteral("1000 以上の運賃が 2 か所あります (最初は 1000)。3 "
                                             "桁の運賃表示には下 3 桁しか出ません。"));
    const ConvertError &doubled = parsed.warnings[1];
    EXPECT_EQ(doubled.line, 3);
    EXPECT_EQ(doubled.column, 2);
    EXPECT_TRUE(doubled.english.startsWith(
        QStringLiteral("2 fares reach 1000 or more when doubled late at night")));
    EXPECT_TRUE(parseFareCsv(utf8("停留所名,運賃1\n桜橋,499\n")).warnings.empty());
}

TEST(FareCsv, MessagesQuoteAtMost40CharactersOfACell)
{
    // 46 characters: 45 full-width nines and the 円 that makes the cell no number. The message
    // shows the first 40, already as plain digits, and an ellipsis, so the 円 itself is not seen.
    const QString longCell = QString(45, u'９') + QStringLiteral("円");
    const FareRecords parsed =
        parseFareCsv(QStringLiteral("停留所名,運賃1\n桜橋,%1\n").arg(longCell).toUtf8());
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->line, 2);
    EXPECT_EQ(parsed.error->column, 2);
    const QString shown = QString(40, u'9') + QStringLiteral("…");
    EXPECT_EQ(parsed.error->japanese,
              QStringLiteral("運賃1の「%1」は整数ではありません。").arg(shown));
    EXPECT_EQ(parsed.error->english,
              QStringLiteral("運賃1: \"%1\" is not a whole number.").arg(shown));

    const QString longName = QString(50, u'あ') + QStringLiteral("〜");
    const FareRecords name = parseFareCsv(QStringLiteral("停留所名\n%1\n").arg(longName).toUtf8());
    ASSERT_TRUE(name.error);
    EXPECT_TRUE(name.error->japanese.contains(QString(40, u'あ') + QStringLiteral("…」")));
    EXPECT_FALSE(name.error->japanese.contains(QString(41, u'あ')));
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
    // The count is a signed 16-bit number, so one byte is too short for it and -1 is reported as
    // negative. chopped(1) takes the last byte of the second record. In the last case the name is
    // one byte long, 0x81, which in Shift-JIS needs a second byte; the 302 zeros fill the ticket
    // number and 150 fares at 2 bytes each, so the record is otherwise complete.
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

// Gives a test its own temporary folder, which Qt removes with everything in it when the fixture
// goes. path() merely puts a name into that folder; it creates nothing.
class Converter : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(Converter, RoundTripsThroughCsvByteForByte)
{
    // The records hold what is easily lost on the way through CSV: a comma in a name, spaces at
    // its ends, the last of the 150 fares, and both ends of the 16-bit range. The extensions .CSV
    // and .HY3 below must count the same as small letters.
    const QByteArray hy3 = Hy3Writer(3)
                               .record(QStringLiteral("みなと台駅前"), 1, {{150, 2}})
                               .record(QStringLiteral("髙田橋, 東"), -1, {{1, 180}, {18, -1}})
                               .record(QStringLiteral(" 空白 "), 32767, {{75, -32768}})
                               .bytes();
    test::writeFile(path("12.hy3"), hy3);
    // An empty result means success, so a conversion that should work is checked with ASSERT_FALSE
    // and one that should fail with ASSERT_TRUE.
    ASSERT_FALSE(convertFareFile(path("12.hy3"), path("back.CSV")));
    const QByteArray csv = test::readFile(path("back.CSV"));
    EXPECT_TRUE(csv.startsWith("停留所名,整理券番号,運賃1,運賃2,"));
    EXPECT_EQ(csv.count("\r\n"), 4);
    // A stop name, a ticket number and 150 fares make 152 columns, parted by 151 commas.
    EXPECT_EQ(csv.left(csv.indexOf("\r\n")).count(','), 151); // all 150 fare columns
    ASSERT_FALSE(convertFareFile(path("back.CSV"), path("again.HY3")));
    EXPECT_EQ(test::readFile(path("again.HY3")), hy3);
}

TEST_F(Converter, WritesNothingWhenTheInputIsBad)
{
    test::writeFile(path("bad.csv"), "停留所名,運賃1\n桜橋,abc\n");
    // Nothing may reach the output's name until the whole input has been accepted; a write begun
    // earlier would leave half a file here and destroy the old one below.
    const auto failed = convertFareFile(path("bad.csv"), path("bad.hy3"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->line, 2);
    EXPECT_FALSE(QFile::exists(path("bad.hy3")));

    // A bad file does not replace a good one either.
    test::writeFile(path("keep.hy3"), "old");
    ASSERT_TRUE(convertFareFile(path("bad.csv"), path("keep.hy3")));
    EXPECT_EQ(test::readFile(path("keep.hy3")), QByteArray("old"));
}

// The length 3 given to fromUtf16() keeps the NUL in the name, where a search for the end would
// stop at "a". Both stops are valid .hy3 data, so the refusal must come from the way to the CSV,
// and it counts stops from 1.
TEST_F(Converter, AStopNameWithANulIsNotWrittenToACsvThatCouldNotComeBack)
{
    // The name of stop 2 is "a", NUL, "b": valid in a .hy3 file, but the CSV reader refuses NUL.
    const QByteArray hy3 = Hy3Writer(2)
                               .record(QStringLiteral("桜橋"), 1, {})
                               .record(QString::fromUtf16(u"a\u0000b", 3), 2, {})
                               .bytes();
    test::writeFile(path("nul.hy3"), hy3);
    const auto failed = convertFareFile(path("nul.hy3"), path("nul.csv"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->english,
              QStringLiteral("the name of stop 2 holds a NUL character (0x00), which a CSV cannot "
                             "carry."));
    EXPECT_FALSE(QFile::exists(path("nul.csv")));
}

TEST_F(Converter, TheExtensionsChooseTheDirection)
{
    test::writeFile(path("a.csv"), "停留所名\n桜橋\n");
    // a.txt is never written, yet the answer is the one about extensions: they are checked before
    // the input is opened. The last call below has the right extensions and so gets as far as the
    // missing file.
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

TEST_F(Converter, ANameThatStartsWithAQuoteRoundTripsByteForByte)
{
    // A name that begins with a quote would be read as a quoted cell if written bare. It is
    // wrapped in quotes with its own doubled, so a name of a single quote becomes four: one to
    // open, two for the quote, one to close.
    const QByteArray hy3 = Hy3Writer(2)
                               .record(QStringLiteral("\"本町\" 入口"), 1, {{1, 180}})
                               .record(QStringLiteral("\""), 2, {{2, 190}})
                               .bytes();
    test::writeFile(path("q.hy3"), hy3);
    ASSERT_FALSE(convertFareFile(path("q.hy3"), path("q.csv")));
    const QByteArray csv = test::readFile(path("q.csv"));
    EXPECT_TRUE(csv.contains("\r\n\"\"\"本町\"\" 入口\",1,180,")) << csv.left(200).toStdString();
    EXPECT_TRUE(csv.contains("\r\n\"\"\"\",2,0,190,"));
    ASSERT_FALSE(convertFareFile(path("q.csv"), path("q2.hy3")));
    EXPECT_EQ(test::readFile(path("q2.hy3")), hy3);
}

TEST_F(Converter, RefusesInputsItShouldNotReadAndOutputsOverTheInput)
{
    // Larger than 64 MB: refused before reading (the file is sparse).
    {
        // The block closes the file before the converter looks at it. resize() sets the length to
        // one byte over the limit without writing the bytes between.
        QFile big(path("big.csv"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("停留所名\n");
        ASSERT_TRUE(big.resize(MaxConvertInputBytes + 1));
    }
    const auto tooLarge = convertFareFile(path("big.csv"), path("big.hy3"));
    ASSERT_TRUE(tooLarge);
    EXPECT_TRUE(tooLarge->english.contains(QStringLiteral("too large")))
        << tooLarge->english.toStdString();
    EXPECT_FALSE(QFile::exists(path("big.hy3")));

    // A FIFO neither blocks nor counts as a file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.csv")).constData(), 0600), 0);
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // does here. The converter must turn it away first, or this call would hang.
    const auto fifo = convertFareFile(path("pipe.csv"), path("pipe.hy3"));
    ASSERT_TRUE(fifo);
    EXPECT_TRUE(fifo->english.contains(QStringLiteral("cannot open the input file")));

    // An output that is a link to the input would overwrite it.
    const QByteArray route = "停留所名,運賃1\n桜橋,180\n";
    test::writeFile(path("route.csv"), route);
    ASSERT_TRUE(QFile::link(path("route.csv"), path("route.hy3")));
    // Both extensions are right and the names differ, so the converter has to follow the link to
    // see that they lead to one file. aboutOutput marks the error as one about the output rather
    // than the input's contents.
    const auto linked = convertFareFile(path("route.csv"), path("route.hy3"));
    ASSERT_TRUE(linked);
    EXPECT_TRUE(linked->aboutOutput);
    EXPECT_TRUE(linked->english.contains(QStringLiteral("leads to the input file")));
    EXPECT_EQ(test::readFile(path("route.csv")), route);
}

TEST_F(Converter, TheToolPrintsAFewLinesForManySkippedHeadings)
{
    ASSERT_TRUE(QFile::exists(hy3convPath())) << "build hy3conv first";
    QByteArray csv = "停留所名";
    for (int i = 1; i <= 100000; ++i)
        csv += ",x" + QByteArray::number(i);
    test::writeFile(path("wide.csv"), csv + "\n桜橋\n");
    QProcess tool;
    tool.start(hy3convPath(), {path("wide.csv"), path("wide.hy3")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    const QString warnings = QString::fromUtf8(tool.readAllStandardError());
    // Six warnings, each in Japanese and in English.
    EXPECT_EQ(warnings.count(u'\n'), 12) << warnings.left(2000).toStdString();
    EXPECT_TRUE(
        warnings.contains(QStringLiteral("警告: wide.csv 1行目 7列目: ほかにも使えない見出し"
                                         "の列が 99995 列")))
        << warnings.left(2000).toStdString();
}

TEST_F(Converter, TheToolSumsUpWarnsAndNamesTheOutputWhenWritingFails)
{
    ASSERT_TRUE(QFile::exists(hy3convPath())) << "build hy3conv first";
    // One QProcess serves three runs. start() needs the previous run to be over, which
    // waitForFinished() sees to; the exit code and output are likewise read after it.
    QProcess tool;
    test::writeFile(path("route.csv"),
                    "停留所名,整理券番号,運賃1,運賃2,備考\n東京,1,210,1050,x\n品川,2,,,\n");
    tool.start(hy3convPath(), {path("route.csv"), path("route.hy3")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()),
              QStringLiteral("route.hy3: 停留所 2 件、運賃 2 列を書きました (入力は UTF-8)。 / "
                             "route.hy3: wrote 2 stops, 2 fare columns (input read as UTF-8).\n"));
    const QString warnings = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_TRUE(warnings.contains(QStringLiteral("警告: route.csv 1行目 5列目: 見出し「備考」")))
        << warnings.toStdString();
    EXPECT_TRUE(
        warnings.contains(QStringLiteral("warning: route.csv, line 2, column 4: 1 fares of 1000")));
    EXPECT_EQ(test::readFile(path("route.hy3")).left(2), QByteArray::fromHex("0200"));

    test::writeFile(path("sjis.csv"), toCp932(QStringLiteral("停留所名\n東京\n")));
    tool.start(hy3convPath(), {path("sjis.csv"), path("sjis.hy3")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardOutput())
                    .contains(QStringLiteral("(input read as Shift-JIS, code page 932)")));

    // The folder for the output does not exist: the message names the output file.
    tool.start(hy3convPath(), {path("route.csv"), path("none/out.hy3")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    // Exit code 1 goes with a failed conversion, 2 with a wrong call. Here the input was good, so
    // the message must name out.hy3 and leave route.csv out.
    EXPECT_EQ(tool.exitCode(), 1);
    const QString failure = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_TRUE(failure.startsWith(QStringLiteral("エラー: out.hy3: 出力ファイルを書けません")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("error: out.hy3: cannot write the output file")));
    EXPECT_FALSE(failure.contains(QStringLiteral("route.csv")));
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
    // Two bytes of count and two records of 308: 2 for the name's length, 4 for 東京, 2 for the
    // ticket number and 150 × 2 = 300 for the fares. 2 + 2 × 308 = 618. The repeated stop is kept
    // as a record of its own.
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
    // Starts at 1 because a row is compared with the one before it. At row r no ticket above r is
    // compared, so row 3 looks at tickets 1, 2 and 3.
    for (std::size_t r = 1; r < stops.size(); ++r) {
        // Every ticket already issued pays at least as much one stop further on.
        for (int k = 1; k <= 18 && k <= int(r); ++k)
            EXPECT_GE(stops[r].Fares(k), stops[r - 1].Fares(k)) << r << " " << k;
        // Fares(150) stands apart from the rising fares; it holds 1, 2 or 3 in the rows after the
        // first.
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
    // The working folder belongs to the whole process. It is put back at the end, after the block
    // has destroyed the App that runs in the demo folder.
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
        // The first stop is already on show, so counting starts at 1. The loop ends when DataPos
        // reaches DataCount - 1, the last stop, and relies on the click moving DataPos on; the
        // count afterwards shows that it went one stop at a time.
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
