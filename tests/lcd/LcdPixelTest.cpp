// The LCD's layouts as pixels: for 5, 18, 40 and 120 tickets in both themes every frame of the
// page stands where the layout puts it with its number line and its fare drawn, the rest of the
// grid is empty screen; the IC row in its colour; the test pattern, erase, backlight and the
// stop-request band.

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
