// The plug-in bridge and the tickets it draws, looked at on pixels: the number where the sample
// puts it, and bars that a reader written here decodes back to route and stop.

#include "reslib/SeirikenBarcode.h"
#include "reslib/Zk4Plugin.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QImage>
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

} // namespace
} // namespace faruna
