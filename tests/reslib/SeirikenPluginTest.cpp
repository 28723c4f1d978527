// Ticket plug-in files: every field of the samples read, bad files refused whole, only regular
// files of bounded size, and the cache that reads an unchanged file once.

#include "reslib/SeirikenPlugin.h"
#include "reslib/SeirikenPluginCache.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace faruna {
namespace {

// Checks the ticket plug-in reader at three levels: parseSeirikenPlugin on bytes in memory,
// readSeirikenPlugin on paths, and SeirikenPluginCache on top of files. Two samples are compared
// with literal values; most other cases build a fresh validPlugin(), edit it through a Change
// function and turn it into JSON text with bytesOf(). Starting from a base that is known to load
// ties a refusal to the edit that was made. The cache tests watch reads(), so they see whether a
// file was really read again and not only whether the answer was right.
QString samplePath(const char *name)
{
    return QStringLiteral(FARUNA_SOURCE_DIR "/samples/") + QString::fromLatin1(name);
}

// Flattens the structure so that one comparison covers all 14 values and a mismatch prints both
// lists. The expected arrays below rely on this order, so a change here must be made there too.
std::array<std::int32_t, 14> fieldsOf(const PlgInfo &i)
{
    return {i.reserved, i.width, i.height,   i.date,          i.time,      i.routeNo,  i.stopName,
            i.barcode,  i.bars,  i.maxRoute, i.barcodeScheme, i.firstStop, i.lastStop, i.company};
}

TEST(SeirikenPluginFormat, ReadsEveryFieldOfTheClassicSample)
{
    QString why;
    const std::optional<SeirikenPlugin> plugin =
        readSeirikenPlugin(samplePath("classic.4SP"), &why);
    // Ends the test on failure, because the lines below dereference plugin; the reader's reason
    // becomes the message.
    ASSERT_TRUE(plugin) << why.toStdString();

    // In the order of fieldsOf: reserved 1, size 220 by 93, date on and time off, then stopName 1
    // at index 6, barcodeScheme 1 at index 10 and company 1 at the end.
    const std::array<std::int32_t, 14> expected{1, 220, 93, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1};
    EXPECT_EQ(fieldsOf(plugin->info), expected);
    EXPECT_TRUE(plugin->notes.startsWith(QStringLiteral("昔ながらの整理券です。\n")));
    EXPECT_EQ(plugin->companies, QStringList{QStringLiteral("みなと交通")});
    EXPECT_EQ(plugin->dateLayout, QStringLiteral("yyyy/MM/dd"));

    // The size is asserted before the elements are indexed, since at() must not be called outside
    // the list. The indexes below follow the order of the elements in the plug-in.
    ASSERT_EQ(plugin->elements.size(), 9);
    const SeirikenElement &outline = plugin->elements.at(0);
    EXPECT_EQ(outline.kind, SeirikenElement::Kind::Box);
    // The outline covers the whole ticket: its size equals the width and height in the info
    // values, and it starts at 0, 0.
    EXPECT_EQ(outline.rect, QRect(0, 0, 220, 93));
    EXPECT_EQ(outline.pen, 2);
    EXPECT_FALSE(outline.fill);

    const SeirikenElement &company = plugin->elements.at(2);
    EXPECT_EQ(company.kind, SeirikenElement::Kind::Text);
    ASSERT_EQ(company.pieces.size(), 1);
    EXPECT_EQ(company.pieces.at(0).field, SeirikenField::Company);
    EXPECT_EQ(company.align, Qt::AlignRight);
    EXPECT_EQ(company.size, 12);
    EXPECT_EQ(company.face, QStringLiteral("ＭＳ ゴシック")); // the default face
    EXPECT_FALSE(company.bold);

    const SeirikenElement &line = plugin->elements.at(3);
    EXPECT_EQ(line.kind, SeirikenElement::Kind::Line);
    EXPECT_EQ(line.line, QLine(6, 24, 213, 24));
    EXPECT_EQ(line.pen, 1);

    const SeirikenElement &number = plugin->elements.at(4);
    EXPECT_EQ(number.kind, SeirikenElement::Kind::Number);
    EXPECT_EQ(number.rect, QRect(8, 28, 104, 60));
    EXPECT_EQ(number.size, 56);
    EXPECT_TRUE(number.bold);
    EXPECT_EQ(number.align, Qt::AlignHCenter);
    EXPECT_EQ(number.digits, 0);

    const SeirikenElement &stop = plugin->elements.at(7);
    ASSERT_EQ(stop.pieces.size(), 1);
    EXPECT_EQ(stop.pieces.at(0).field, SeirikenField::Stop);
    EXPECT_EQ(plugin->elements.at(8).pieces.at(0).field, SeirikenField::Date);
}

TEST(SeirikenPluginFormat, ReadsTheBarcodeSample)
{
    QString why;
    const std::optional<SeirikenPlugin> plugin =
        readSeirikenPlugin(samplePath("barcode.4SP"), &why);
    ASSERT_TRUE(plugin) << why.toStdString();
    // This ticket has 32 bars, routes up to 999, scheme 2 and stops 1 to 99. Its company value is
    // 2, so that value is not held to 0 and 1 as the date flag is, where 2 is refused.
    const std::array<std::int32_t, 14> expected{1, 224, 112, 1, 1, 1, 1, 1, 32, 999, 2, 1, 99, 2};
    EXPECT_EQ(fieldsOf(plugin->info), expected);
    EXPECT_EQ(plugin->companies,
              (QStringList{QStringLiteral("みなと交通"), QStringLiteral("みなと観光バス")}));
    EXPECT_EQ(plugin->dateLayout, QStringLiteral("yyyy/MM/dd"));
    ASSERT_FALSE(plugin->elements.isEmpty());
    EXPECT_EQ(plugin->elements.back().kind, SeirikenElement::Kind::Barcode);
    // 192 pixels shared by 32 bars gives 6 pixels a bar, well above the two-pixel minimum tested
    // further down.
    EXPECT_EQ(plugin->elements.back().rect, QRect(16, 84, 192, 22));

    // "{route}系統": a field, then literal text.
    const SeirikenElement &route = plugin->elements.at(6);
    ASSERT_EQ(route.pieces.size(), 2);
    EXPECT_EQ(route.pieces.at(0).field, SeirikenField::Route);
    // An empty field marks a piece as plain text, and the characters to print are then in literal.
    EXPECT_FALSE(route.pieces.at(1).field);
    EXPECT_EQ(route.pieces.at(1).literal, QStringLiteral("系統"));
}

// A small valid plug-in that each bad case changes in one place.
QJsonObject validPlugin()
{
    // The numbers depend on each other. The bar code needs 16 of the 20 bars, and 20 bars on an
    // element 40 wide get exactly 2 pixels each, so small edits to bars, maxRoute, lastStop or
    // that width can make the base invalid.
    const QJsonObject info{
        {"width", 100},   {"height", 50},   {"date", 1},   {"time", 1},      {"route", 1},
        {"stopName", 1},  {"barcode", 1},   {"bars", 20},  {"maxRoute", 99}, {"barcodeScheme", 1},
        {"firstStop", 1}, {"lastStop", 50}, {"company", 1}};
    // The order matters, as setElement addresses the text as 0 and the bar code as 1. The text
    // spans the full 100 pixels, so moving it to x = 1 already puts its right edge at 101. It also
    // uses the date, time, route, stop and company fields, so switching one of those off in info
    // leaves a field that the ticket does not print.
    const QJsonArray elements{
        QJsonObject{{"type", "text"},
                    {"x", 0},
                    {"y", 0},
                    {"width", 100},
                    {"height", 20},
                    {"text", "{stop} {{x}} {date} {time} {route} {ticket} {index} {company}"}},
        QJsonObject{{"type", "barcode"}, {"x", 0}, {"y", 30}, {"width", 40}, {"height", 20}},
    };
    return QJsonObject{
        {"format", "faruna-ticket"},    {"version", 1},        {"info", info}, {"notes", "n"},
        {"companies", QJsonArray{"A"}}, {"elements", elements}};
}

// Going through real JSON text makes the cases pass the same decoding step as a file's content.
QByteArray bytesOf(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

using Change = std::function<void(QJsonObject &)>;

// Returns the edit without making it; the object changes only when the returned function is
// called. The key is kept as a bare pointer, so it must outlive that function, as a string literal
// does.
Change setInfo(const char *key, const QJsonValue &value)
{
    return [key, value](QJsonObject &o) {
        // toObject() gives a copy, so the changed info has to be stored back or the edit would be
        // lost.
        QJsonObject info = o["info"].toObject();
        info[QLatin1String(key)] = value;
        o["info"] = info;
    };
}

// Works like setInfo, but two levels deep: the element goes back into the array copy and the array
// back into the object. The index must name an existing element, 0 or 1 for the base.
Change setElement(int index, const char *key, const QJsonValue &value)
{
    return [index, key, value](QJsonObject &o) {
        QJsonArray elements = o["elements"].toArray();
        QJsonObject element = elements.at(index).toObject();
        element[QLatin1String(key)] = value;
        elements[index] = element;
        o["elements"] = elements;
    };
}

// If the base itself were refused, the bad cases below would pass without testing their edits.
TEST(SeirikenPluginFormat, TheUnchangedBaseIsValid)
{
    QString why;
    const auto plugin = parseSeirikenPlugin(bytesOf(validPlugin()), &why);
    // Piece 0 is the {stop} field. The blank after it, the escaped braces with their x and the
    // next blank join into one literal, which ends where {date} begins.
    ASSERT_TRUE(plugin) << why.toStdString();
    // "{{x}}" prints braces around x.
    EXPECT_EQ(plugin->elements.at(0).pieces.at(1).literal, QStringLiteral(" {x} "));
}

TEST(SeirikenPluginFormat, RefusesBadFilesWhole)
{
    struct Case
    {
        const char *name;
        Change change;
    };
    // One name more than the limit, each a valid text, so only the count can be at fault.
    QJsonArray manyCompanies;
    for (int i = 0; i < MaxCompanies + 1; ++i)
        manyCompanies.append(QStringLiteral("C%1").arg(i));
    // Each line runs from 0, 0 to 1, 1 and fits the 100 by 50 ticket; again only the number of
    // elements is wrong.
    QJsonArray manyElements;
    for (int i = 0; i < MaxElements + 1; ++i)
        manyElements.append(
            QJsonObject{{"type", "line"}, {"x1", 0}, {"y1", 0}, {"x2", 1}, {"y2", 1}});

    // Some cases break a rule between values and not a single value: 10 bars are fewer than the 16
    // needed, first stop 51 lies after last stop 50, and a width of 39 leaves 20 bars only 1.95
    // pixels each.
    const Case cases[] = {
        {"unknown top-level key", [](QJsonObject &o) { o["script"] = "run me"; }},
        {"other format name", [](QJsonObject &o) { o["format"] = "something-else"; }},
        {"other version", [](QJsonObject &o) { o["version"] = 2; }},
        {"info missing", [](QJsonObject &o) { o.remove("info"); }},
        {"info not an object", [](QJsonObject &o) { o["info"] = QJsonArray{}; }},
        {"elements missing", [](QJsonObject &o) { o.remove("elements"); }},
        {"unknown info key", setInfo("colour", 1)},
        {"info key missing",
         [](QJsonObject &o) {
             // With lastStop removed and the rest intact, this shows that an absent info key is an
             // error and is not filled with a default.
             QJsonObject info = o["info"].toObject();
             info.remove("lastStop");
             o["info"] = info;
         }},
        {"width as text", setInfo("width", "100")},
        {"width above 2000", setInfo("width", 2001)},
        {"height above 2000", setInfo("height", 2001)},
        {"height 0", setInfo("height", 0)},
        {"fractional width", setInfo("width", 99.5)},
        {"flag 2", setInfo("date", 2)},
        {"negative flag", setInfo("time", -1)},
        {"scheme 0", setInfo("barcodeScheme", 0)},
        {"company switching without names", [](QJsonObject &o) { o.remove("companies"); }},
        {"more than 100 companies", [&](QJsonObject &o) { o["companies"] = manyCompanies; }},
        {"company not a text", [](QJsonObject &o) { o["companies"] = QJsonArray{1}; }},
        {"notes not a text", [](QJsonObject &o) { o["notes"] = QJsonArray{"a"}; }},
        {"more than 200 elements", [&](QJsonObject &o) { o["elements"] = manyElements; }},
        {"element not an object", [](QJsonObject &o) { o["elements"] = QJsonArray{1}; }},
        {"unknown element type", setElement(0, "type", "script")},
        {"unknown element key", setElement(0, "onClick", "x")},
        {"element off the ticket", setElement(0, "x", 1)},
        {"unknown field", setElement(0, "text", "{fare}")},
        {"brace never closed", setElement(0, "text", "{stop")},
        {"lone closing brace", setElement(0, "text", "a}b")},
        {"unknown weight", setElement(0, "weight", "heavy")},
        {"unknown alignment", setElement(0, "align", "justify")},
        {"face not a text", setElement(0, "face", 3)},
        {"field the ticket does not print", setInfo("time", 0)},
        {"bar code on a ticket without one", setInfo("barcode", 0)},
        {"too few bars for the fields", setInfo("bars", 10)},
        {"bars narrower than two pixels", setElement(1, "width", 39)},
        {"stop range reversed", setInfo("firstStop", 51)},
        {"bar code without routes", setInfo("maxRoute", 0)},
        {"date layout not a text", [](QJsonObject &o) { o["dateLayout"] = 1; }},
        {"empty date layout", [](QJsonObject &o) { o["dateLayout"] = ""; }},
        {"unknown date code", [](QJsonObject &o) { o["dateLayout"] = "yyyy/mm/dd"; }},
        {"date layout on a ticket without a date",
         [](QJsonObject &o) {
             // The layout itself is valid and loads when the date is on, so what is refused here
             // is its presence on a ticket with date 0.
             o["dateLayout"] = "yyyy/MM/dd";
             QJsonObject info = o["info"].toObject();
             info["date"] = 0;
             o["info"] = info;
             // The only text then prints no date either.
             o["elements"] = QJsonArray{o["elements"].toArray().at(1)};
         }},
    };
    for (const Case &c : cases) {
        // A new base for each case keeps one edit from leaking into the next.
        QJsonObject object = validPlugin();
        c.change(object);
        QString why;
        EXPECT_FALSE(parseSeirikenPlugin(bytesOf(object), &why)) << c.name;
        // A refusal must also give a reason, so a caller has something to show.
        EXPECT_FALSE(why.isEmpty()) << c.name;
    }

    // These inputs fail before any field could be looked at: nothing at all, text that is not
    // JSON, an array at the top, and cut-off or binary data. The last one needs its explicit
    // length of 3, because its first byte is a NUL and would end a plain C string at once.
    const QByteArray raw[] = {
        QByteArray(),
        "not json",
        "[1, 2]",
        "{\"format\": \"faruna-ticket\",",
        QByteArray(1000, '['),
        // Nested deeper than any reader should recurse, closed properly, inside 1 MB.
        "{\"notes\": " + QByteArray(400000, '[') + QByteArray(400000, ']') + "}",
        QByteArray("\x00\x01\x02", 3),
    };
    // This also covers calls without the why argument. Only the first 40 bytes go into the
    // message, since one input is over 800,000 bytes long.
    for (const QByteArray &bytes : raw)
        EXPECT_FALSE(parseSeirikenPlugin(bytes)) << bytes.left(40).toStdString();
}

// The limits that refuse a file, each seen from both sides: the last value that loads and the
// first that is refused.
TEST(SeirikenPluginFormat, LimitsHoldAtTheirEdges)
{
    struct Case
    {
        const char *name;
        Change change;
        bool loads;
    };
    // validPlugin's bar code: serial route numbers up to 99 (7 bars) and stops up to 50 (6 bars)
    // take start + 7 + 6 + parity + end = 16 bars; route pairs up to 50 (6 bars) and a direction
    // bar take as many.
    const auto paired = [](int bars) {
        // Scheme and bar count change together, since the count needed depends on the scheme. The
        // number is captured by value because the parameter is gone by the time the edit runs.
        return [bars](QJsonObject &o) {
            setInfo("barcodeScheme", 2)(o);
            setInfo("bars", bars)(o);
        };
    };
    // The text is replaced as well, because the base text contains {company}. Without that,
    // switching company off would be refused in the {stop} case too.
    const auto company = [](int value, const char *text) {
        return [value, text](QJsonObject &o) {
            setInfo("company", value)(o);
            setElement(0, "text", text)(o);
        };
    };
    // The layout "yyyy/MM/dd" has 10 characters, so 22 blanks bring it to 32 and 23 blanks to 33.
    const Case cases[] = {
        {"first stop equal to the last", setInfo("firstStop", 50), true},
        {"first stop one above the last", setInfo("firstStop", 51), false},
        {"exactly enough bars", setInfo("bars", 16), true},
        {"one bar short", setInfo("bars", 15), false},
        {"paired: exactly enough bars", paired(16), true},
        {"paired: one bar short", paired(15), false},
        {"company field with company switching", company(1, "{company}"), true},
        {"company field without company switching", company(0, "{company}"), false},
        {"no company field, no company switching", company(0, "{stop}"), true},
        {"date layout of 32 characters",
         [](QJsonObject &o) { o["dateLayout"] = "yyyy/MM/dd" + QString(22, u' '); }, true},
        {"date layout of 33 characters",
         [](QJsonObject &o) { o["dateLayout"] = "yyyy/MM/dd" + QString(23, u' '); }, false},
    };
    for (const Case &c : cases) {
        QJsonObject object = validPlugin();
        c.change(object);
        QString why;
        EXPECT_EQ(parseSeirikenPlugin(bytesOf(object), &why).has_value(), c.loads)
            << c.name << ": " << why.toStdString();
    }
}

TEST(SeirikenPluginFormat, RefusesAFileAboveOneMegabyteEvenWhenValid)
{
    QByteArray bytes = bytesOf(validPlugin());
    // JSON allows blanks after the closing brace, so the padding changes the length and nothing
    // else.
    bytes.append(QByteArray(MaxPluginBytes - bytes.size(), ' '));
    ASSERT_TRUE(parseSeirikenPlugin(bytes)); // exactly 1 MB is still taken
    bytes.append(' ');
    EXPECT_FALSE(parseSeirikenPlugin(bytes));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.4SP"));
    // The same oversized bytes now come from disk, to show that the limit holds for a path as
    // well.
    test::writeFile(path, bytes);
    EXPECT_FALSE(readSeirikenPlugin(path));
    // The file is read at its own size, to the last byte: exactly 1 MB is taken from a file too.
    bytes.chop(1);
    test::writeFile(path, bytes);
    EXPECT_TRUE(readSeirikenPlugin(path));
}

TEST(SeirikenPluginFile, TakesOnlyRegularFiles)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.4SP"));
    test::writeFile(good, bytesOf(validPlugin()));
    // The regular file loads from the same folder and with the same extension, so the refusals
    // below come from what the paths are and not from how they are named.
    EXPECT_TRUE(readSeirikenPlugin(good));

    const QString folder = dir.filePath(QStringLiteral("folder.4SP"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = dir.filePath(QStringLiteral("fifo.4SP"));
    // Opening a FIFO for reading normally waits for a writer, and none exists here. The call must
    // succeed, or the path would merely repeat the missing-file case.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // None of these may block or be read as a plug-in.
    for (const QString &path : {folder, fifo, dir.filePath(QStringLiteral("missing.4SP")),
                                QStringLiteral("/dev/zero"), QString()}) {
        EXPECT_FALSE(readSeirikenPlugin(path)) << path.toStdString();
        EXPECT_FALSE(SeirikenPluginCache::instance().get(path)) << path.toStdString();
    }
}

TEST(SeirikenPluginFile, TheCacheReadsAnUnchangedFileOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.4SP"));
    QJsonObject object = validPlugin();
    test::writeFile(path, bytesOf(object));

    // A cache of its own, not the shared instance(), so that reads() counts this test's reads
    // alone.
    SeirikenPluginCache cache;
    const auto first = cache.get(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->info.width, 100);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cache.get(path), first);
    // Six calls, one read: the first call loads the file and the five in the loop are answered
    // from memory.
    EXPECT_EQ(cache.reads(), 1);

    // A change of size is seen at once.
    QJsonObject info = object["info"].toObject();
    // Going from 100 to 1200 adds a digit, and the longer notes add more, so the size differs even
    // if both writes get the same time stamp.
    info["width"] = 1200;
    object["info"] = info;
    object["notes"] = "longer notes than before";
    test::writeFile(path, bytesOf(object));
    const auto second = cache.get(path);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->info.width, 1200);
    EXPECT_EQ(cache.reads(), 2);

    // Same size, other time: read again; a file that went bad is a failure, kept as one.
    QByteArray broken = bytesOf(object);
    // Both names have 13 characters, so the size stays as it was and only the modification time
    // can reveal the change.
    broken.replace("faruna-ticket", "faruna-tickex");
    test::writeFile(path, broken);
    QFile file(path);
    // WriteOnly alone would empty the file; ReadWrite keeps its content while the time is set.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A minute ahead is clearly different from the earlier stamp, however quickly the two writes
    // follow each other.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_FALSE(cache.get(path));
    EXPECT_FALSE(cache.get(path));
    // Two failed calls add just one read to the earlier 2, so the failure was remembered as well.
    EXPECT_EQ(cache.reads(), 3);
}

TEST(SeirikenPluginFile, TheCacheKeepsABoundedNumberOfFiles)
{
    QTemporaryDir dir;
    SeirikenPluginCache cache;
    std::vector<QString> paths;
    // One file more than the cache holds, so the last insertion has to push one out.
    for (int i = 0; i < SeirikenPluginCache::MaxEntries + 1; ++i) {
        paths.push_back(dir.filePath(QStringLiteral("p%1.4SP").arg(i)));
        test::writeFile(paths.back(), bytesOf(validPlugin()));
        ASSERT_TRUE(cache.get(paths.back()));
    }
    EXPECT_EQ(cache.reads(), SeirikenPluginCache::MaxEntries + 1);
    // The newest is still kept; the first was dropped to make room and is read again.
    ASSERT_TRUE(cache.get(paths.back()));
    // The count has not moved, so this answer came from memory. The newest file is asked for
    // before the dropped one, whose reload needs a place again.
    EXPECT_EQ(cache.reads(), SeirikenPluginCache::MaxEntries + 1);
    ASSERT_TRUE(cache.get(paths.front()));
    EXPECT_EQ(cache.reads(), SeirikenPluginCache::MaxEntries + 2);
}

} // namespace
} // namespace faruna
