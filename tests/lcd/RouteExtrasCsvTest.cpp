// hy3conv carries the route's extras: extra columns of the spreadsheet become the extras file
// beside the .hy3, and come back as columns.

#include "operation/FareCsv.h"
#include "operation/RouteExtras.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

const char *const Route =
    "停留所名,整理券番号,運賃1,運賃2,読み,英語,中国語,韓国語,無券,IC運賃1,IC運賃2\r\n"
    "みなと台,1,0,0,みなとだい,Minatodai,港台,미나토다이,1,,\r\n"
    "本町,2,210,0,ほんまち,\"Honmachi, 1-chome\",,,,206,\r\n"
    "北山,3,1020,180,,Kitayama,北山,,,1015,177\r\n";

// An unopenable file gives the same empty bytes as an empty one, so callers assert that the
// conversion succeeded before they read its output.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(RouteExtrasCsv, ExtraColumnsRoundTripThroughTheExtrasFile)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("12.csv"));
    test::writeFile(csv, Route);
    const QString hy3 = dir.filePath(QStringLiteral("12.hy3"));
    const ConvertReport made = convertFareFileReport(csv, hy3);
    // The message may dereference the error because gtest evaluates it only when the assertion
    // fails.
    ASSERT_FALSE(made.error) << made.error->japanese.toStdString();
    // Only the four-digit fare is warned about, for the LED panel's three-digit windows.
    ASSERT_EQ(made.warnings.size(), 1u);
    EXPECT_EQ(made.warnings[0].line, 4);
    EXPECT_EQ(made.extrasFile, dir.filePath(QStringLiteral("12.extras.json")));

    // Looked up from the .hy3 path instead of taken from the report, so the lookup and the writer
    // have to agree on the name.
    const RouteExtrasRead read = readRouteExtrasFile(routeExtrasPath(hy3));
    ASSERT_EQ(read.status, RouteExtrasRead::Status::Loaded) << read.error.toStdString();
    const RouteExtras &extras = read.extras;
    // Only the first row fills 無券, yet the value belongs to the whole route and not to a stop.
    EXPECT_EQ(extras.noTicket, 1);
    ASSERT_EQ(extras.stops.size(), 3u);
    EXPECT_EQ(extras.stops[0].chinese, QStringLiteral("港台"));
    EXPECT_EQ(extras.stops[1].english, QStringLiteral("Honmachi, 1-chome"));
    // The blank IC運賃2 cell leaves the list one entry long instead of adding a 0.
    EXPECT_EQ(extras.stops[1].icFares, std::vector<std::int16_t>{206});
    EXPECT_EQ(extras.stops[2].icFares, (std::vector<std::int16_t>{1015, 177}));
    EXPECT_TRUE(extras.stops[2].reading.isEmpty());

    // And back: the same columns, which make the same files again.
    const QString back = dir.filePath(QStringLiteral("back.csv"));
    // Only the .hy3 is named as the source: the extras must be picked up from the file beside it.
    ASSERT_FALSE(convertFareFileReport(hy3, back).error);
    const FareRecords again = parseFareCsv(readAll(back));
    ASSERT_FALSE(again.error);
    EXPECT_EQ(again.extras, extras);
    // Records count from 0 and fares from 1, so this is 運賃1 of 北山: the warned fare is still
    // carried both ways.
    EXPECT_EQ(again.records.at(2).Fares(1), 1020);
}

TEST(RouteExtrasCsv, AFareSheetWithoutExtraColumnsWritesNoExtrasFile)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("12.csv"));
    test::writeFile(csv, "停留所名,整理券番号,運賃1\r\nみなと台,1,0\r\n");
    const ConvertReport made = convertFareFileReport(csv, dir.filePath(QStringLiteral("12.hy3")));
    ASSERT_FALSE(made.error);
    EXPECT_TRUE(made.extrasFile.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("12.extras.json"))));
    // Back to a sheet without them.
    const QString back = dir.filePath(QStringLiteral("back.csv"));
    ASSERT_FALSE(convertFareFileReport(dir.filePath(QStringLiteral("12.hy3")), back).error);
    EXPECT_FALSE(readAll(back).contains("IC運賃"));
}

TEST(RouteExtrasCsv, BadExtraCellsAreRefusedWithLineAndColumn)
{
    const struct
    {
        const char *csv;
        int line;
        int column;
        const char *reason;
    } cases[] = {
        {"停留所名,IC運賃1\r\nA,abc\r\n", 2, 2, "IC 運賃は"},
        {"停留所名,IC運賃1\r\nA,-5\r\n", 2, 2, "IC 運賃は"},
        {"停留所名,無券\r\nA,2\r\n", 2, 2, "無券の列は"},
        {"停留所名,英語,英語\r\nA,B,C\r\n", 1, 3, "重なっています"},
        {"停留所名,韓国語\r\nA,\"x\ny\"\r\n", 2, 2, "改行のない"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.csv);
        const FareRecords parsed = parseFareCsv(c.csv);
        ASSERT_TRUE(parsed.error);
        EXPECT_EQ(parsed.error->line, c.line);
        EXPECT_EQ(parsed.error->column, c.column);
        EXPECT_TRUE(parsed.error->japanese.contains(QString::fromUtf8(c.reason)))
            << parsed.error->japanese.toStdString();
    }
    // IC運賃0 and IC運賃151 are no extra headings: skipped with a warning like any other.
    const FareRecords skipped = parseFareCsv("停留所名,IC運賃0,IC運賃151\r\nA,1,2\r\n");
    ASSERT_FALSE(skipped.error);
    // One warning for each heading. The cells under them, 1 and 2, are dropped as well, so the
    // extras stay empty.
    EXPECT_EQ(skipped.warnings.size(), 2u);
    EXPECT_TRUE(skipped.extras.empty());
}

TEST(RouteExtrasCsv, ADamagedExtrasFileBesideTheHy3StopsTheWayBack)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("12.csv"));
    // Without extra columns this conversion leaves no extras file, so the damaged one written
    // below is the only one there.
    test::writeFile(csv, "停留所名,整理券番号\r\nみなと台,1\r\n");
    const QString hy3 = dir.filePath(QStringLiteral("12.hy3"));
    ASSERT_FALSE(convertFareFileReport(csv, hy3).error);
    test::writeFile(dir.filePath(QStringLiteral("12.extras.json")), "{");
    const QString back = dir.filePath(QStringLiteral("back.csv"));
    const ConvertReport report = convertFareFileReport(hy3, back);
    ASSERT_TRUE(report.error);
    EXPECT_TRUE(report.error->japanese.contains(QStringLiteral("12.extras.json")));
    // The refusal has to come before the sheet is written, or a sheet lacking the extras would be
    // left behind.
    EXPECT_FALSE(QFile::exists(back));
}
