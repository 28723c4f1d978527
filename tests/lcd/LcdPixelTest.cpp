// The LCD's layouts as pixels: for 5, 18, 40 and 120 tickets in both themes every frame of the
// page stands where the layout puts it with its number line and its fare drawn, the rest of the
// grid is empty screen; the IC row in its colour; the test pattern, erase, backlight and the
// stop-request band.

#include "common/DisplayScale.h"
#include "lcd/LcdContent.h"
#include "lcd/LcdLayout.h"
#include "lcd/LcdPainter.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::lcd;

namespace {

struct Colours
{
    QRgb screen;
    QRgb number;
    QRgb cash;
    QRgb ic;
};

Colours coloursOf(Theme theme)
{
    if (theme == Theme::Black)
        return {qRgb(0x05, 0x06, 0x08), qRgb(0x1D, 0x48, 0x8E), qRgb(0xFF, 0xD2, 0x4A),
                qRgb(0x5E, 0xDB, 0x8F)};
    return {qRgb(0xF2, 0xF4, 0xF7), qRgb(0x25, 0x5C, 0xB0), qRgb(0x14, 0x18, 0x1F),
            qRgb(0x0B, 0x7A, 0x45)};
}

DisplayState route(int tickets)
{
    DisplayState state;
    state.route = QStringLiteral("12");
    state.section = 1;
    state.record = 2;
    state.recordCount = 3;
    state.routeStops = {QStringLiteral("みなと台"), QStringLiteral("本町"), QStringLiteral("北山")};
    state.stopName = QStringLiteral("本町");
    state.backlight = 2;
    state.ticketCount = std::int16_t(tickets);
    for (int k = 1; k <= tickets; ++k)
        state.ticketFares.push_back(k % 3 == 0 ? 0 : 1000 + k); // every third one dark
    return state;
}

// Pixels of a colour (within a small distance: text edges are smoothed) in a design rectangle
// of the fare screen.
int pixelsOf(const QImage &image, const QRect &inScreen, QRgb colour)
{
    const QRect box = inScreen.translated(FareScreen.topLeft()).intersected(image.rect());
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                    std::abs(qBlue(p) - qBlue(colour)) <=
                24)
                ++count;
        }
    }
    return count;
}

QRgb at(const QImage &image, const QPoint &inScreen)
{
    return image.pixel(inScreen + FareScreen.topLeft()) & 0xFFFFFF;
}

} // namespace

TEST(LcdPixels, LayoutsForFiveToHundredTwentyTicketsInBothThemes)
{
    for (const Theme theme : {Theme::White, Theme::Black}) {
        const Colours colours = coloursOf(theme);
        for (const int tickets : {5, 18, 40, 120}) {
            for (const bool ic : {false, true}) {
                SCOPED_TRACE(testing::Message() << tickets << " tickets" << (ic ? " with IC" : "")
                                                << (theme == Theme::Black ? " black" : " white"));
                RouteExtras extras;
                extras.stops.resize(2);
                if (ic) {
                    for (int k = 1; k <= tickets; ++k)
                        extras.stops[1].icFares.push_back(std::int16_t(990 + k));
                }
                Options options;
                options.theme = theme;
                const Content content = compose(route(tickets), extras, options, 0, QTime(9, 0));
                const QImage image = Painter().render(content, 1.0);
                ASSERT_EQ(image.size(), DesignSize);
                const FareGrid grid = content.grid;
                EXPECT_EQ(grid, fareGridFor(tickets, ic));
                for (int i = 0; i < grid.perPage(); ++i) {
                    const QRect frame = frameRect(grid, i);
                    const FrameLines lines = frameLines(frame, grid.icRow);
                    const QPoint numberSide(lines.number.left() + 2, lines.number.center().y());
                    if (i >= int(content.frames.size())) {
                        // Past the last ticket the grid is empty screen.
                        EXPECT_EQ(at(image, frame.center()), colours.screen & 0xFFFFFF) << i;
                        EXPECT_EQ(at(image, numberSide), colours.screen & 0xFFFFFF) << i;
                        continue;
                    }
                    EXPECT_EQ(at(image, numberSide), colours.number & 0xFFFFFF) << i;
                    // Four digits where there is a fare, nothing where it is dark.
                    const int cash = pixelsOf(image, lines.cash, colours.cash);
                    if (content.frames[size_t(i)].cash.isEmpty())
                        EXPECT_EQ(cash, 0) << i;
                    else
                        EXPECT_GT(cash, lines.cash.width()) << i;
                    if (grid.icRow && !content.frames[size_t(i)].ic.isEmpty())
                        EXPECT_GT(pixelsOf(image, lines.ic, colours.ic), lines.ic.width()) << i;
                    else if (grid.icRow)
                        EXPECT_EQ(pixelsOf(image, lines.ic, colours.ic), 0) << i;
                }
                // The page mark stands on the name band only when there are pages.
                const QRect mark(NameBand.right() - 70, 50, 70, 44);
                const int markPixels = pixelsOf(image, mark, qRgb(0xFF, 0xC8, 0x3D)) +
                                       pixelsOf(image, mark, qRgb(0xFF, 0xB8, 0x1F));
                EXPECT_EQ(markPixels > 20, content.pages > 1);
            }
        }
    }
}

TEST(LcdPixels, TestPatternEraseAndBacklight)
{
    DisplayState state = route(18);
    const auto sideCentre = [](const QImage &image) {
        return image.pixel(SideScreen.center()) & 0xFFFFFF;
    };
    state.lampTest = true;
    QImage image = Painter().render(compose(state, {}, {}, 0, QTime()), 1.0);
    // White bar first, black bar last, at full brightness.
    EXPECT_EQ(at(image, QPoint(10, 10)), 0xFFFFFFu);
    EXPECT_EQ(at(image, QPoint(FareScreen.width() - 10, 10)), 0x000000u);

    state.lampTest = false;
    state.erased = true;
    image = Painter().render(compose(state, {}, {}, 0, QTime()), 1.0);
    EXPECT_EQ(at(image, QPoint(300, 200)), 0x000000u);
    EXPECT_EQ(sideCentre(image), 0x000000u);

    // OFF dims the screens, ON2 is full brightness.
    state.erased = false;
    state.backlight = 0;
    image = Painter().render(compose(state, {}, {}, 0, QTime()), 1.0);
    const QRgb dim = image.pixel(SideScreen.center());
    state.backlight = 2;
    image = Painter().render(compose(state, {}, {}, 0, QTime()), 1.0);
    const QRgb full = image.pixel(SideScreen.center());
    EXPECT_EQ(full & 0xFFFFFF, coloursOf(Theme::White).screen & 0xFFFFFF);
    EXPECT_NEAR(qRed(dim), qRed(full) * 0.7, 2);
}

TEST(LcdPixels, StopRequestBandTakesTheNoticeLine)
{
    Content content = compose(route(18), {}, {}, 0, QTime());
    const QPoint bandSide(SideScreen.left() + 4, SideScreen.bottom() - 20);
    const QImage plain = Painter().render(content, 1.0);
    content.stopRequested = true;
    const QImage requested = Painter().render(content, 1.0);
    EXPECT_EQ(plain.pixel(bandSide) & 0xFFFFFF, 0x0E3A7Cu);
    EXPECT_EQ(requested.pixel(bandSide) & 0xFFFFFF, 0xE02424u);
    // At twice the size, the same place in twice the pixels.
    const QImage large = Painter().render(content, 2.0);
    EXPECT_EQ(large.pixel(bandSide * 2) & 0xFFFFFF, 0xE02424u);
}

namespace {

// A stop of a route with IC fares over two full pages and names in three languages, some time
// after it came up.
Content stopAt(int record, double elapsedMs, const QTime &time, bool doubled = false)
{
    constexpr int Tickets = 64;
    DisplayState state = route(Tickets);
    state.recordCount = 6;
    state.routeStops = {QStringLiteral("みなと台駅前"),
                        QStringLiteral("本町一丁目"),
                        QStringLiteral("市立総合医療センター前"),
                        QStringLiteral("桜橋"),
                        QStringLiteral("県立美術館"),
                        QStringLiteral("北山")};
    state.record = std::int16_t(record);
    state.stopName = state.routeStops[record - 1];
    state.tsugiwa = record >= 2;
    state.ticketFaresDoubled = doubled;
    for (int k = 1; k <= Tickets; ++k)
        state.ticketFares[size_t(k) - 1] = k < record + 40 ? 170 + 40 * (record + k) : 0;
    RouteExtras extras;
    extras.stops.resize(6);
    for (int r = 1; r <= 6; ++r) {
        StopExtras &stop = extras.stops[size_t(r) - 1];
        stop.reading = QStringLiteral("よみ%1").arg(r);
        stop.english = QStringLiteral("Stop number %1").arg(r);
        stop.korean = QStringLiteral("정류장 %1").arg(r);
        for (int k = 1; k <= Tickets; ++k)
            stop.icFares.push_back(std::int16_t(160 + 40 * (r + k)));
    }
    Options options;
    options.pageMs = 3000;
    options.languageMs = 5000;
    return compose(state, extras, options, elapsedMs, time);
}

// A design rectangle of the unit in the device pixels drawing inside it can touch.
QRect devicePixels(const QRect &design, double scale)
{
    return QRectF(QPointF(design.topLeft()) * scale, QSizeF(design.size()) * scale).toAlignedRect();
}

} // namespace

TEST(LcdPixels, DrawingOnlyWhatDiffersGivesThePictureOfTheWhole)
{
    const Content first = stopAt(2, 0, QTime(9, 0));
    Content requested = first;
    requested.stopRequested = true;
    Content black = first;
    black.theme = Theme::Black;
    DisplayState lamp = route(40);
    lamp.lampTest = true;
    struct Case
    {
        const char *what;
        Content from;
        Content to;
        // Where the drawing may reach, in design pixels of the unit; null: anywhere.
        QRect within;
    };
    const Case cases[] = {
        {"a step", first, stopAt(3, 0, QTime(9, 0)), {}},
        {"a jump back", stopAt(5, 0, QTime(9, 0)), first, {}},
        {"the next page", first, stopAt(2, 3000, QTime(9, 0)), FareScreen},
        {"the next language", first, stopAt(2, 5000, QTime(9, 0)), {}},
        {"the next minute", first, stopAt(2, 0, QTime(9, 1)),
         QRect(SideScreen.topLeft(), QSize(SideScreen.width(), 56))},
        {"late night", first, stopAt(2, 0, QTime(9, 0), true), {}},
        {"a stop request", first, requested, {}},
        {"the other theme", first, black, {}},
        {"the end of the lamp test", compose(lamp, {}, {}, 0, QTime(9, 0)), first, {}},
    };
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << scale);
            Painter painter;
            QImage surface(scaledSize(DesignSize, scale), QImage::Format_RGB32);
            painter.update(surface, nullptr, c.from, scale);
            const QImage before = surface;
            const QRegion drawn = painter.update(surface, &c.from, c.to, scale);
            EXPECT_EQ(drawn, painter.changes(&c.from, c.to, scale));

            QImage whole(surface.size(), QImage::Format_RGB32);
            Painter().update(whole, nullptr, c.to, scale);
            ASSERT_EQ(surface, whole);
            if (!c.within.isNull()) {
                // Only there, and what is there did change.
                const QRect allowed = devicePixels(c.within, scale);
                EXPECT_TRUE(allowed.contains(drawn.boundingRect()));
                EXPECT_NE(surface.copy(allowed), before.copy(allowed));
            }
        }
    }
}
