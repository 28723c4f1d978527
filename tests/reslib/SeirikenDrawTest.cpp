// The plug-in bridge and the tickets it draws, looked at on pixels: the number where the sample
// puts it, and bars that a reader written here decodes back to route and stop.

#include "reslib/SeirikenDraw.h"
#include "reslib/SeirikenBarcode.h"
#include "reslib/Zk4Plugin.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace faruna {
namespace {

const QString Classic = QStringLiteral(FARUNA_SOURCE_DIR "/samples/classic.4SP");
const QString Barcode = QStringLiteral(FARUNA_SOURCE_DIR "/samples/barcode.4SP");

bool dark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

struct Ticket
{
    QString stop = QStringLiteral("市役所前");
    QString date = QStringLiteral("01-09-2008");
    QString time = QStringLiteral("17:05:30");
    std::int32_t route = 12;
    std::int16_t ticketNo = 3;
    std::int16_t index = 3;
    std::int16_t company = 0;
};

QImage draw(const QString &path, const Ticket &t, QSize size = {224, 112})
{
    QImage image = blank(size.width(), size.height());
    EXPECT_EQ(ZK4_DrawSeiriken(path, image, t.stop, t.date, t.time, t.route, t.ticketNo, t.index,
                               t.company),
              1);
    return image;
}

// Pixels that differ between two pictures, as their bounding box (null when none).
QRect differing(const QImage &a, const QImage &b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(Zk4Bridge, GetPlgInfoFillsTheRecordOrLeavesItAlone)
{
    PlgInfo info;
    ASSERT_EQ(ZK4_GetPlgInfo(Barcode, info), 1);
    EXPECT_EQ(info.width, 224);
    EXPECT_EQ(info.height, 112);
    EXPECT_EQ(info.bars, 32);
    EXPECT_EQ(info.company, 2);

    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.4SP"));
    test::writeFile(bad, "{\"format\": \"faruna-ticket\"}");
    PlgInfo kept;
    kept.width = 77;
    kept.company = 5;
    for (const QString &path : {bad, QString(), dir.filePath(QStringLiteral("none.4SP"))}) {
        EXPECT_EQ(ZK4_GetPlgInfo(path, kept), 0);
        EXPECT_EQ(kept.width, 77);
        EXPECT_EQ(kept.company, 5);
    }
}

TEST(Zk4Bridge, NotesAndCompaniesGoIntoTheirControls)
{
    QPlainTextEdit notes;
    QComboBox companies;
    companies.addItem(QStringLiteral("old"));
    ASSERT_EQ(ZK4_SetPlgComment(Barcode, &notes), 1);
    EXPECT_TRUE(notes.toPlainText().startsWith(QStringLiteral("バーコード付きの整理券です。")));
    ASSERT_EQ(ZK4_SetCorpAddList(Barcode, &companies), 1);
    ASSERT_EQ(companies.count(), 2);
    EXPECT_EQ(companies.itemText(0), QStringLiteral("みなと交通"));
    EXPECT_EQ(companies.itemText(1), QStringLiteral("みなと観光バス"));
    EXPECT_EQ(companies.currentIndex(), 0);

    // An invalid plug-in touches neither.
    EXPECT_EQ(ZK4_SetPlgComment(QString(), &notes), 0);
    EXPECT_EQ(ZK4_SetCorpAddList(QString(), &companies), 0);
    EXPECT_TRUE(notes.toPlainText().startsWith(QStringLiteral("バーコード付きの整理券です。")));
    EXPECT_EQ(companies.count(), 2);
}

TEST(Zk4Bridge, AnEmptyPathDrawsNothingAndFailsNothing)
{
    QImage image = blank(50, 20);
    const QImage before = image;
    EXPECT_EQ(ZK4_DrawSeiriken(QString(), image, QStringLiteral("a"), QStringLiteral("b"),
                               QStringLiteral("c"), 1, 1, 1, -1),
              0);
    EXPECT_EQ(image, before);
}

TEST(SeirikenPicture, TheTicketNumberIsDrawnInItsBox)
{
    // Only the number changes between the two tickets, so only its box may change.
    Ticket three;
    Ticket twelve;
    twelve.ticketNo = 12;
    const QImage a = draw(Classic, three, {220, 93});
    const QImage b = draw(Classic, twelve, {220, 93});
    const QRect changed = differing(a, b);
    ASSERT_FALSE(changed.isNull());
    EXPECT_TRUE(QRect(8, 28, 104, 60).contains(changed)) << changed.x() << "," << changed.y();
    // Large: the digits stand more than half the box high.
    EXPECT_GT(changed.height(), 30);

    // The stop name is drawn in its place beside the number.
    Ticket other = three;
    other.stop = QStringLiteral("中央図書館");
    const QRect stop = differing(a, draw(Classic, other, {220, 93}));
    ASSERT_FALSE(stop.isNull());
    EXPECT_TRUE(QRect(122, 45, 92, 20).contains(stop));

    // The outline: two pixels of black around the ticket, white just inside.
    EXPECT_TRUE(dark(a.pixel(0, 0)) && dark(a.pixel(1, 1)) && dark(a.pixel(219, 92)));
    EXPECT_TRUE(dark(a.pixel(218, 46)) && dark(a.pixel(110, 91)));
    EXPECT_FALSE(dark(a.pixel(2, 46)));
}

TEST(SeirikenPicture, CompanyMinusOneAndOutOfRangePrintNoCompany)
{
    Ticket first;
    Ticket second;
    second.company = 1;
    Ticket none;
    none.company = -1;
    Ticket beyond;
    beyond.company = 2;
    const QImage a = draw(Barcode, first);
    const QImage b = draw(Barcode, second);
    const QRect companyBox(6, 3, 150, 15);
    const QRect changed = differing(a, b);
    ASSERT_FALSE(changed.isNull());
    EXPECT_TRUE(companyBox.contains(changed));

    const QImage withoutCompany = draw(Barcode, none);
    EXPECT_EQ(withoutCompany, draw(Barcode, beyond));
    // Nothing at all printed where the company goes.
    for (int y = companyBox.top(); y <= companyBox.bottom(); ++y)
        for (int x = companyBox.left(); x <= companyBox.right(); ++x)
            ASSERT_FALSE(dark(withoutCompany.pixel(x, y))) << x << "," << y;
}

// The bar code of the bar-code sample read from the picture: bars found along the bottom row of
// its box, each tall when it is dark near the top. Layout of the sample (route pairs up to 999,
// stops up to 99): start, 9 route-pair bars, direction, 7 stop bars, parity, padding, end.
struct Decoded
{
    int bars = 0;
    int route = -1;
    int stop = -1;
    bool framed = false;
    bool parityOk = false;
};

Decoded decode(const QImage &image)
{
    const QRect box(16, 84, 192, 22);
    std::vector<bool> tall;
    bool inBar = false;
    for (int x = box.left(); x <= box.right(); ++x) {
        const bool onBar = dark(image.pixel(x, box.bottom()));
        if (onBar && !inBar)
            tall.push_back(dark(image.pixel(x, box.top() + 2)));
        inBar = onBar;
    }
    Decoded d;
    d.bars = static_cast<int>(tall.size());
    if (tall.size() != 32)
        return d;
    const auto field = [&](int from, int width) {
        int value = 0;
        for (int i = from; i < from + width; ++i)
            value = value * 2 + (tall[i] ? 1 : 0);
        return value;
    };
    const int pair = field(1, 9);
    const int inbound = field(10, 1);
    d.stop = field(11, 7);
    d.route = pair == 0 ? 0 : 2 * pair - 1 + inbound;
    int ones = 0;
    for (int i = 1; i <= 18; ++i)
        ones += tall[i] ? 1 : 0;
    d.parityOk = ones % 2 == 0;
    bool padding = true;
    for (int i = 19; i < 31; ++i)
        padding = padding && !tall[i];
    d.framed = tall.front() && tall.back() && padding;
    return d;
}

TEST(SeirikenPicture, TheBarsDecodeBackToRouteAndStop)
{
    struct Case
    {
        std::int32_t route;
        std::int16_t stop;
        int wantRoute;
        int wantStop;
    };
    const Case cases[] = {
        {12, 5, 12, 5},
        {13, 5, 13, 5},
        {1, 1, 1, 1},
        {999, 99, 999, 99},
        {998, 42, 998, 42},
        // Outside what the printer can carry: sent as 0.
        {1000, 5, 0, 5},
        {0, 5, 0, 5},
        {12, 100, 12, 0},
        {12, 0, 12, 0},
    };
    for (const Case &c : cases) {
        Ticket t;
        t.route = c.route;
        t.index = c.stop;
        const Decoded d = decode(draw(Barcode, t));
        EXPECT_EQ(d.bars, 32) << c.route << "/" << c.stop;
        EXPECT_TRUE(d.framed) << c.route << "/" << c.stop;
        EXPECT_TRUE(d.parityOk) << c.route << "/" << c.stop;
        EXPECT_EQ(d.route, c.wantRoute) << c.route << "/" << c.stop;
        EXPECT_EQ(d.stop, c.wantStop) << c.route << "/" << c.stop;
    }
}

TEST(SeirikenBarcode, SerialSchemeCarriesTheRouteNumberItself)
{
    PlgInfo info;
    info.barcode = 1;
    info.bars = 16;
    info.maxRoute = 15; // 4 bars
    info.barcodeScheme = 1;
    info.firstStop = 2;
    info.lastStop = 7; // 3 bars
    // start 1 | route 12 = 1100 | stop 5 = 101 | parity of four tall bars 0 | padding | end 1
    const std::vector<bool> expected{true,  true,  true,  false, false, true,  false, true,
                                     false, false, false, false, false, false, false, true};
    EXPECT_EQ(SeirikenBarcodeBars(info, 12, 5), expected);
    // Stop 1 lies before the recognised range.
    const std::vector<bool> early = SeirikenBarcodeBars(info, 12, 1);
    EXPECT_EQ(std::vector<bool>(early.begin() + 5, early.begin() + 8),
              (std::vector<bool>{false, false, false}));
}

// A plug-in of one ticket 60 x 40 with the given elements (JSON text), every field printed.
SeirikenPlugin pluginOf(const QByteArray &elements)
{
    const QByteArray json = R"({"format": "faruna-ticket", "version": 1,
        "info": {"width": 60, "height": 40, "date": 1, "time": 1, "route": 1, "stopName": 1,
                 "barcode": 0, "bars": 0, "maxRoute": 0, "barcodeScheme": 1,
                 "firstStop": 0, "lastStop": 0, "company": 0},
        "elements": )" + elements +
                            "}";
    QString why;
    const std::optional<SeirikenPlugin> plugin = parseSeirikenPlugin(json, &why);
    EXPECT_TRUE(plugin) << why.toStdString();
    return plugin.value_or(SeirikenPlugin{});
}

QImage drawTicket(const SeirikenPlugin &plugin, std::int16_t ticketNo)
{
    QImage image = blank(plugin.info.width, plugin.info.height);
    SeirikenTicket ticket;
    ticket.ticketNo = ticketNo;
    QPainter painter(&image);
    drawSeiriken(painter, plugin, ticket);
    painter.end();
    return image;
}

TEST(SeirikenPicture, ABoxOutlineIsPenPixelsInsideEveryEdge)
{
    struct Case
    {
        const char *element;
        QRect box;
        int pen; // 0: filled
    };
    const Case cases[] = {
        {R"({"type": "box", "x": 5, "y": 4, "width": 30, "height": 20})", {5, 4, 30, 20}, 1},
        {R"({"type": "box", "x": 5, "y": 4, "width": 30, "height": 20, "pen": 3})",
         {5, 4, 30, 20},
         3},
        {R"({"type": "box", "x": 0, "y": 0, "width": 60, "height": 40, "pen": 2})",
         {0, 0, 60, 40},
         2},
        // A pen wider than the box fills it, and no further.
        {R"({"type": "box", "x": 10, "y": 10, "width": 4, "height": 3, "pen": 5})",
         {10, 10, 4, 3},
         5},
        {R"({"type": "box", "x": 7, "y": 8, "width": 9, "height": 6, "fill": true})",
         {7, 8, 9, 6},
         0},
    };
    for (const Case &c : cases) {
        const QImage image = drawTicket(pluginOf(QByteArray("[") + c.element + "]"), 1);
        QRect inner = c.pen == 0 ? QRect() : c.box.adjusted(c.pen, c.pen, -c.pen, -c.pen);
        if (!inner.isValid())
            inner = QRect();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool outline = c.box.contains(x, y) && !inner.contains(x, y);
                ASSERT_EQ(dark(image.pixel(x, y)), outline) << c.element << " at " << x << "," << y;
            }
        }
    }
}

TEST(SeirikenPicture, ZeroPaddedNumbersPadTicketZeroToo)
{
    // The number drawn as a number element and the same digits as plain text must match.
    const auto number = [](int digits) {
        return pluginOf(R"([{"type": "number", "x": 0, "y": 0, "width": 60, "height": 40,
                              "size": 20, "align": "center", "digits": )" +
                        QByteArray::number(digits) + "}]");
    };
    const auto text = [](const char *digits) {
        return drawTicket(pluginOf(R"([{"type": "text", "x": 0, "y": 0, "width": 60, "height": 40,
                                         "size": 20, "align": "center", "text": ")" +
                                   QByteArray(digits) + "\"}]"),
                          1);
    };
    EXPECT_EQ(drawTicket(number(3), 0), text("000"));
    EXPECT_EQ(drawTicket(number(3), 7), text("007"));
    EXPECT_EQ(drawTicket(number(3), 1234), text("1234"));
    EXPECT_EQ(drawTicket(number(0), 0), text("0"));
    EXPECT_NE(text("000"), text("0"));
}

TEST(SeirikenPicture, ShortBarsFillOnlyTheLowerHalf)
{
    // Scheme 1, routes up to 1, stops up to 1: start, route, stop, parity, end; route 0 and
    // stop 0 leave the route, stop and parity bars short.
    SeirikenPlugin plugin;
    plugin.info.width = 60;
    plugin.info.height = 40;
    plugin.info.barcode = 1;
    plugin.info.bars = 5;
    plugin.info.maxRoute = 1;
    plugin.info.barcodeScheme = 1;
    plugin.info.lastStop = 1;
    SeirikenElement code;
    code.kind = SeirikenElement::Kind::Barcode;
    code.rect = QRect(10, 7, 40, 22); // slots of 8 pixels, bars 4 wide; half height 11
    plugin.elements.append(code);
    QImage image = blank(60, 40);
    QPainter painter(&image);
    drawSeiriken(painter, plugin, SeirikenTicket{});
    painter.end();

    const bool tall[5] = {true, false, false, false, true};
    for (int bar = 0; bar < 5; ++bar) {
        for (int x = 10 + 8 * bar; x < 10 + 8 * bar + 8; ++x) {
            const bool onBar = x < 10 + 8 * bar + 4;
            for (int y = 0; y < 40; ++y) {
                const bool want = onBar && y >= (tall[bar] ? 7 : 18) && y <= 28;
                ASSERT_EQ(dark(image.pixel(x, y)), want)
                    << "bar " << bar << " at " << x << "," << y;
            }
        }
    }
}

TEST(SeirikenPicture, TheDateIsPrintedInThePluginsLayout)
{
    // Both demo plug-ins print 2026/12/21 whichever of the console's two forms they are handed.
    for (const QString &path : {Classic, Barcode}) {
        Ticket today;
        today.date = QStringLiteral("12-21-2026");
        Ticket fixed = today;
        fixed.date = QStringLiteral("2026/12/21");
        Ticket other = today;
        other.date = QStringLiteral("12-22-2026");
        const QImage a = draw(path, today);
        EXPECT_EQ(a, draw(path, fixed)) << path.toStdString();
        EXPECT_NE(a, draw(path, other)) << path.toStdString();
    }
    const std::optional<SeirikenPlugin> classic = readSeirikenPlugin(Classic);
    ASSERT_TRUE(classic);
    SeirikenTicket ticket;
    ticket.date = QStringLiteral("12-21-2026");
    EXPECT_EQ(seirikenFieldText(SeirikenField::Date, *classic, ticket),
              QStringLiteral("2026/12/21"));
    // Without a layout the date is printed as handed.
    SeirikenPlugin plain = *classic;
    plain.dateLayout.clear();
    EXPECT_EQ(seirikenFieldText(SeirikenField::Date, plain, ticket), QStringLiteral("12-21-2026"));
}

TEST(SeirikenBarcode, PairedSchemeWithAnOddRouteMaximumKeepsItsLastPair)
{
    PlgInfo info;
    info.barcode = 1;
    info.bars = 16;
    info.maxRoute = 15; // routes 15 and 16 would be pair 8: four bars
    info.barcodeScheme = 2;
    info.firstStop = 1;
    info.lastStop = 7; // 3 bars
    EXPECT_EQ(barcodeRouteBars(info), 4);
    EXPECT_EQ(barcodeNeededBars(info), 1 + 4 + 1 + 3 + 1 + 1);
    // start 1 | pair 8 = 1000 | outbound 0 | stop 5 = 101 | parity of three tall bars 1 |
    // padding | end 1
    const std::vector<bool> expected{true, true, false, false, false, false, true,  false,
                                     true, true, false, false, false, false, false, true};
    EXPECT_EQ(SeirikenBarcodeBars(info, 15, 5), expected);
    // Route 16 lies beyond the maximum: sent as 0.
    const std::vector<bool> beyond = SeirikenBarcodeBars(info, 16, 5);
    EXPECT_EQ(std::vector<bool>(beyond.begin() + 1, beyond.begin() + 6),
              (std::vector<bool>{false, false, false, false, false}));
}

} // namespace
} // namespace faruna
