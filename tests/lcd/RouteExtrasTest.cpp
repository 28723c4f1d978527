// The route's data beyond the .hy3: what the file may hold, what it refuses with which reason,
// its round trip, and how it is found and read as an outside file.

#include "operation/RouteExtras.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace faruna;

namespace {

// Wraps the members under test in a valid head. The argument must begin with a comma, as it
// follows the version directly; an empty one gives the smallest file that is accepted.
QByteArray file(const char *rest)
{
    return QByteArray(R"({"format": "faruna-route-extras", "version": 1)") + rest + "}";
}

} // namespace

TEST(RouteExtras, ReadsEveryFieldAndLeavesOutWhatAStopLacks)
{
    const auto extras = parseRouteExtras(file(R"(, "noTicket": 1, "stops": [
        {"reading": "ほんまち", "en": "Honmachi", "zh": "本町", "ko": "혼마치", "ic": [150, 160, 0]},
        {},
        {"en": " City Hall ", "ic": [1020, 2500]}]
    )"));
    ASSERT_TRUE(extras);
    EXPECT_EQ(extras->noTicket, 1);
    ASSERT_EQ(extras->stops.size(), 3u);
    const StopExtras &first = extras->stops[0];
    EXPECT_EQ(first.reading, QStringLiteral("ほんまち"));
    EXPECT_EQ(first.name(StopLanguage::English), QStringLiteral("Honmachi"));
    EXPECT_EQ(first.name(StopLanguage::Chinese), QStringLiteral("本町"));
    EXPECT_EQ(first.name(StopLanguage::Korean), QStringLiteral("혼마치"));
    // A trailing ticket without fare says nothing more than a shorter list.
    EXPECT_EQ(first.icFares, (std::vector<std::int16_t>{150, 160}));
    // Tickets count from 1: ticket 2 is the second entry, 160. Ticket 3, whose 0 was cut off, and
    // ticket 0, which does not exist, both answer 0, so callers need no range check.
    EXPECT_EQ(first.icFare(2), 160);
    EXPECT_EQ(first.icFare(3), 0);
    EXPECT_EQ(first.icFare(0), 0);
    // An empty object still takes its place in the list; without it City Hall would move up to
    // stop 2.
    EXPECT_TRUE(extras->stops[1].empty());
    // Spaces around a name are trimmed when it is read.
    EXPECT_EQ(extras->stops[2].english, QStringLiteral("City Hall"));
    EXPECT_EQ(extras->stops[2].icFare(2), 2500);
    // Stops count from 1 here but from 0 in the vector, so stop 3 is stops[2]. Past the end the
    // answer is a null pointer, which callers have to check.
    EXPECT_EQ(extras->stop(3), &extras->stops[2]);
    EXPECT_EQ(extras->stop(4), nullptr);
    EXPECT_TRUE(extras->hasIcFares());
    // Only the first stop has a Korean name: one stop is enough for the route to count as having
    // the language.
    EXPECT_TRUE(extras->hasLanguage(StopLanguage::Korean));
}

TEST(RouteExtras, RefusesWhatItCannotShowWithTheReason)
{
    // One character above the limit. The two loops below run up to and including their limits for
    // the same reason, giving one stop and one ticket too many.
    const QString longName(RouteExtras::MaxTextLength + 1, QLatin1Char('a'));
    QByteArray manyStops = "[";
    for (int i = 0; i <= RouteExtras::MaxStops; ++i)
        manyStops += i ? ",{}" : "{}";
    manyStops += "]";
    QByteArray manyFares = "[";
    for (int i = 0; i <= RouteExtras::MaxTickets; ++i)
        manyFares += i ? ",1" : "1";
    manyFares += "]";
    // Each case breaks one rule, and the reason names the member at fault. Stops and tickets are
    // counted from 1 in the text: in [100, -1] the bad fare is that of ticket 2. 32768 is one more
    // than a 16-bit fare can hold, 1.5 is no whole number, and "150" in quotes is a string, not a
    // number.
    const struct
    {
        QByteArray bytes;
        const char *reason; // part of the Japanese reason
    } cases[] = {
        {"", "JSON として読めません"},
        {"[1, 2]", "JSON として読めません"},
        {"{\"format\": \"faruna-route-extras\", \"version\": 1", "JSON として読めません"},
        {R"({"format": "other", "version": 1})", "「format」"},
        {R"({"format": "faruna-route-extras"})", "「version」"},
        {R"({"format": "faruna-route-extras", "version": 2})", "「version」"},
        {file(R"(, "noTicket": 151)"), "「noTicket」"},
        {file(R"(, "noTicket": 1.5)"), "「noTicket」"},
        {file(R"(, "stops": {})"), "「stops」"},
        {file(", \"stops\": " + manyStops), "「stops」"},
        {file(R"(, "stops": [{}, 3])"), "停留所 2 番目がオブジェクトではありません"},
        {file(R"(, "stops": [{"en": 5}])"), "停留所 1 番目の「en」"},
        {file(R"(, "stops": [{"ko": "a\u0007b"}])"), "「ko」"},
        {file(", \"stops\": [{\"zh\": \"" + longName.toUtf8() + "\"}]"), "「zh」"},
        {file(R"(, "stops": [{"ic": [100, -1]}])"), "整理券 2 の IC 運賃"},
        {file(R"(, "stops": [{"ic": [32768]}])"), "整理券 1 の IC 運賃"},
        {file(R"(, "stops": [{"ic": ["150"]}])"), "整理券 1 の IC 運賃"},
        {file(", \"stops\": [{\"ic\": " + manyFares + "}]"), "「ic」"},
        {QByteArray(RouteExtras::MaxFileBytes + 1, ' '), "大きすぎます"},
    };
    for (const auto &c : cases) {
        // Cut to 120 bytes, since the oversized case would otherwise put its whole content into
        // the trace.
        SCOPED_TRACE(c.bytes.left(120).toStdString());
        QString error;
        EXPECT_FALSE(parseRouteExtras(c.bytes, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
}

TEST(RouteExtras, WrittenFileReadsBackTheSame)
{
    RouteExtras extras;
    extras.noTicket = 2;
    extras.stops.resize(3);
    // The 0 in the middle has to survive, unlike a trailing one: dropping it would turn the 2500
    // of ticket 3 into the fare of ticket 2. The quotes in the English name check the escaping.
    extras.stops[0] = {QStringLiteral("みなとだい"),
                       QStringLiteral("Minatodai \"East\""),
                       QStringLiteral("港台"),
                       QStringLiteral("미나토다이"),
                       {180, 0, 2500}};
    extras.stops[2].korean = QStringLiteral("시청 앞");
    const QByteArray bytes = writeRouteExtras(extras);
    const auto again = parseRouteExtras(bytes);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, extras);
    // One stop a line, the empty one kept in its place.
    EXPECT_EQ(bytes.count('\n'), 6);
    // Writing what was read gives identical bytes, so saving an unchanged route again does not
    // alter its file.
    EXPECT_EQ(writeRouteExtras(*again), bytes);
    // Extras without stops must still make a file that the parser accepts.
    EXPECT_TRUE(parseRouteExtras(writeRouteExtras({})));
}

TEST(RouteExtras, FileBesideTheRouteIsFoundRegardlessOfCase)
{
    QTemporaryDir dir;
    const QString hy3 = dir.filePath(QStringLiteral("12.hy3"));
    // Nothing lies beside the route yet, so the answer is the lower-case name a new file would
    // get. Once a file exists, its own spelling is returned.
    EXPECT_EQ(routeExtrasPath(hy3), dir.filePath(QStringLiteral("12.extras.json")));
    test::writeFile(dir.filePath(QStringLiteral("12.EXTRAS.JSON")), file(""));
    EXPECT_EQ(routeExtrasPath(hy3), dir.filePath(QStringLiteral("12.EXTRAS.JSON")));
    EXPECT_EQ(readRouteExtrasFile(routeExtrasPath(hy3)).status, RouteExtrasRead::Status::Loaded);
}

TEST(RouteExtras, ReadsOnlyABoundedRegularFile)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.extras.json"));
    test::writeFile(good, file(R"(, "stops": [{"en": "Honmachi"}])"));
    const QString folder = dir.filePath(QStringLiteral("folder.extras.json"));
    QDir().mkpath(folder);
    const QString fifo = dir.filePath(QStringLiteral("fifo.extras.json"));
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that opened it
    // before looking at its type could hang this test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dangling = dir.filePath(QStringLiteral("dangling.extras.json"));
    // The link exists though its target does not, which is why this case expects Refused and not
    // Missing.
    QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling);
    const QString link = dir.filePath(QStringLiteral("link.extras.json"));
    QFile::link(good, link);
    const QString large = dir.filePath(QStringLiteral("large.extras.json"));
    // Spaces after the closing brace are valid JSON, so the size alone can be the cause of the
    // refusal.
    test::writeFile(large, file("") + QByteArray(RouteExtras::MaxFileBytes, ' '));
    const QString broken = dir.filePath(QStringLiteral("broken.extras.json"));
    test::writeFile(broken, "{\"format\": ");

    using S = RouteExtrasRead::Status;
    const struct
    {
        QString path;
        S status;
        const char *reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("none.extras.json")), S::Missing, ""},
        {good, S::Loaded, ""},
        {link, S::Loaded, ""},
        {folder, S::Refused, "通常のファイルではありません"},
        {fifo, S::Refused, "通常のファイルではありません"},
        {dangling, S::Refused, "通常のファイルではありません"},
        {large, S::Refused, "大きすぎます"},
        {broken, S::Refused, "JSON として読めません"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const RouteExtrasRead read = readRouteExtrasFile(c.path);
        EXPECT_EQ(read.status, c.status);
        // The empty reason of the first three cases is contained in any string, so this line
        // checks the refused ones only.
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.reason)));
        if (c.status == S::Refused)
            EXPECT_TRUE(read.error.contains(QDir::toNativeSeparators(c.path)));
        // Both loaded cases end at the same file, one of them through the link.
        if (c.status == S::Loaded)
            EXPECT_EQ(read.extras.stops.at(0).english, QStringLiteral("Honmachi"));
    }
}

TEST(RouteExtras, SaveRefusesWhatIsNoFile)
{
    QTemporaryDir dir;
    // A folder already holds the name to be written, so the save has to fail and say why.
    const QString folder = dir.filePath(QStringLiteral("12.extras.json"));
    QDir().mkpath(folder);
    QString error;
    EXPECT_FALSE(saveRouteExtras(folder, {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("書けません")));
    const QString path = dir.filePath(QStringLiteral("13.extras.json"));
    EXPECT_TRUE(saveRouteExtras(path, {}, &error));
    EXPECT_EQ(readRouteExtrasFile(path).status, RouteExtrasRead::Status::Loaded);
}
