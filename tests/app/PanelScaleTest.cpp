// The panel shown larger: every part at its design place times the scale and drawn at that
// size, sharp where the device is sharp; at 100 % exactly the design panel.

#include "app/Form1.h"
#include "app/PanelLabel.h"
#include "app/PanelLayout.h"
#include "app/WindowShot.h"
#include "common/Color.h"
#include "common/DisplayScale.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "controls/ScrollClock.h"
#include "controls/SharpScale.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QScreen>
#include <QSet>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

// Takes the widget at its current size, so a widget given a display scale is drawn enlarged. RGB32
// has no alpha of its own: pixel() reads back 0xFF there, which the colour comparisons below count
// on.
QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    widget.render(&image);
    return image;
}

// A fare digit as the panel holds it, showing value at scale.
std::unique_ptr<M_Degit> fareDigit(const QVariant &value, double scale)
{
    auto digit = std::make_unique<M_Degit>();
    digit->readProperties({{QStringLiteral("Keta"), 3},
                           {QStringLiteral("DegitSize"), 2},
                           {QStringLiteral("DegitStyle"), 1}});
    // Sized while still at 100 %, so 57 x 29 is the design size; a scale of 2.0 set afterwards
    // makes the widget 114 x 58.
    digit->resize(57, 29);
    digit->setDisplayScale(scale);
    digit->setValue(value);
    return digit;
}

} // namespace

TEST(DisplayScale, EdgesRoundSoNeighboursStayAdjacent)
{
    EXPECT_EQ(scaledRect(QRect(97, 129, 57, 29), 1.0), QRect(97, 129, 57, 29));
    EXPECT_EQ(scaledRect(QRect(97, 129, 57, 29), 2.0), QRect(194, 258, 114, 58));
    // 1.5: 0..3 and 3..4.5 share the edge at 4.5, rounded to 5 for both.
    EXPECT_EQ(scaledRect(QRect(0, 0, 3, 3), 1.5), QRect(0, 0, 5, 5));
    // The far edge 6 x 1.5 = 9 is exact, so this square gets 9 - 5 = 4 pixels and its neighbour 5.
    // Rounding the widths instead would make both 5 and overlap them.
    EXPECT_EQ(scaledRect(QRect(3, 3, 3, 3), 1.5), QRect(5, 5, 4, 4));
}

TEST(SharpScale, EveryPixelBecomesTheBlockItsEdgesEnclose)
{
    QImage dots(3, 1, QImage::Format_RGB32);
    dots.setPixel(0, 0, 0xFF112233);
    dots.setPixel(1, 0, 0xFF445566);
    dots.setPixel(2, 0, 0xFF778899);
    const QImage twice = scalePixelsSharp(dots, 2.0);
    ASSERT_EQ(twice.size(), QSize(6, 2));
    const QRgb expected[] = {0xFF112233, 0xFF112233, 0xFF445566,
                             0xFF445566, 0xFF778899, 0xFF778899};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(twice.pixel(x, y), expected[x]) << x << "," << y;
    }
    // 1.5: edges at 0, 2 (1.5), 3, 5 (4.5): pixel widths 2, 1, 2.
    const QImage half = scalePixelsSharp(dots, 1.5);
    // The width is the rounded last edge, 4.5 to 5, not the sum of three pixels each rounded by
    // itself, which would be 6.
    ASSERT_EQ(half.width(), 5);
    const QRgb expectedHalf[] = {0xFF112233, 0xFF112233, 0xFF445566, 0xFF778899, 0xFF778899};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(half.pixel(x, 0), expectedHalf[x]) << x;
    // A scale below 1 and an empty source both give a null image rather than a shrunken or blank
    // one.
    EXPECT_TRUE(scalePixelsSharp(dots, 0.5).isNull());
    EXPECT_TRUE(scalePixelsSharp(QImage(), 2.0).isNull());
}

TEST(PanelScaleDigits, At200PercentEverySolidPixelIsDoubled)
{
    const auto small = fareDigit(780, 1.0);
    const auto large = fareDigit(780, 2.0);
    ASSERT_EQ(large->size(), QSize(114, 58));
    EXPECT_EQ(large->designSize(), QSize(57, 29));
    const QImage a = small->surface();
    const QImage b = large->surface();
    ASSERT_EQ(b.size(), a.size() * 2);
    // Pixels of one plain colour at 100 % (wholly inside a lit segment, an unlit one or the
    // background) keep that colour over all four pixels at 200 %; only edges may differ.
    const QSet<QRgb> plain{toQColor(small->DegitForeColor()).rgb(),
                           toQColor(small->BaseForeColor()).rgb(),
                           toQColor(small->BackColor()).rgb()};
    int solid = 0;
    int litSolid = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // QColor::rgb() has alpha 255, so the surface's pixel is made opaque before it is
            // looked up among the plain colours.
            const QRgb colour = a.pixel(x, y) | 0xFF000000u;
            if (!plain.contains(colour))
                continue;
            ++solid;
            litSolid += colour == toQColor(small->DegitForeColor()).rgb();
            // The rasteriser's coverage may round a whole pixel to 254/255: a few levels.
            for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                // Pixel (10, 4) at 100 % answers for (20, 8), (21, 8), (20, 9) and (21, 9) at 200
                // %.
                const QRgb got = b.pixel(QPoint(2 * x, 2 * y) + d);
                // The limit of 12 is on the three channel differences added together, so a channel
                // may be off by 4 when all three are.
                ASSERT_LE(std::abs(qRed(got) - qRed(colour)) +
                              std::abs(qGreen(got) - qGreen(colour)) +
                              std::abs(qBlue(got) - qBlue(colour)),
                          12)
                    << x << "," << y;
            }
        }
    }
    EXPECT_GT(litSolid, 60); // 7, 8 and 0 light most segments
    // Guards the loop above, which skips blended pixels: without a minimum it would pass having
    // compared next to nothing.
    EXPECT_GT(solid, a.width() * a.height() / 2);
}

TEST(PanelScaleDigits, SegmentsAreDrawnAtTheTargetSizeNotEnlarged)
{
    // An enlarged 100 % picture has edges two pixels wide; drawn at 200 % an edge is as thin as
    // at 100 %: the share of blended pixels halves.
    const auto small = fareDigit(888, 1.0);
    const auto large = fareDigit(888, 2.0);
    auto blended = [](const M_Degit &digit) {
        const QSet<QRgb> plain{toQColor(digit.DegitForeColor()).rgb(),
                               toQColor(digit.BaseForeColor()).rgb(),
                               toQColor(digit.BackColor()).rgb()};
        const QImage image = digit.surface();
        double count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += !plain.contains(image.pixel(x, y) | 0xFF000000u);
        }
        // A share, not a count: at twice the size edges are twice as long but the area is four
        // times as large. 300 blended pixels of 1653 are 18 %, 600 of 6612 are 9 %.
        return count / (image.width() * image.height());
    };
    // Drawing at the target size should bring the ratio near 0.5, while doubling finished pixels
    // would leave it at 1.0; 0.7 lies between, with room for corners and rounding.
    EXPECT_LT(blended(*large), blended(*small) * 0.7);
}

TEST(PanelScaleDigits, BackTo100PercentDrawsAsBefore)
{
    const auto never = fareDigit(230, 1.0);
    const auto there = fareDigit(230, 1.0);
    // The detour through 300 % is the point: anything kept from the larger size would show up
    // against the digit that never left 100 %.
    there->setDisplayScale(3.0);
    EXPECT_EQ(there->size(), QSize(171, 87));
    there->setDisplayScale(1.0);
    EXPECT_EQ(there->size(), QSize(57, 29));
    EXPECT_EQ(there->surface(), never->surface());
}

TEST(PanelScaleStrip, At200PercentTheDotsAreThe100PercentDotsDoubled)
{
    for (const std::int16_t prefix : {0, 1}) {
        ChimeiCtl_DX small;
        ChimeiCtl_DX large;
        ManualScrollClock clock;
        // Both strips read one clock that the test never moves, so they stand at the same scroll
        // time and differ in scale alone.
        small.setScrollClock(&clock);
        large.setScrollClock(&clock);
        small.setTsugiwaMode(prefix);
        large.setTsugiwaMode(prefix);
        large.setDisplayScale(2.0);
        ASSERT_EQ(large.size(), QSize(864, 112));
        small.SetChimei(QStringLiteral("中央"));
        large.SetChimei(QStringLiteral("中央"));
        const QImage a = render(small);
        const QImage b = render(large);
        int dots = 0;
        for (int y = 0; y < b.height(); ++y) {
            // Integer division maps each 2 x 2 block to its source dot: (101, 7) is compared with
            // (50, 3).
            for (int x = 0; x < b.width(); ++x)
                ASSERT_EQ(b.pixel(x, y), a.pixel(x / 2, y / 2)) << x << "," << y << " " << prefix;
        }
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x)
                dots += a.pixel(x, y) != (toQColor(small.BackColor()).rgb() | 0xFF000000u);
        }
        // Two blank strips would match as well, so the text must really have left dots.
        EXPECT_GT(dots, 100) << prefix;
    }
}

TEST(PanelScaleStrip, NoPixelIsBlendedBetweenDotAndBackgroundAtAnyScale)
{
    // Two of the scales are not whole numbers. With edges rounded to whole pixels, 3.698 gives
    // dots 4, 3, 4 and 4 pixels wide, where a smoothing enlargement would blend colours instead.
    for (const double scale : {1.5, 3.0, 3.698}) {
        ChimeiCtl_DX strip;
        ManualScrollClock clock;
        strip.setScrollClock(&clock);
        strip.setTsugiwaMode(1);
        strip.setDisplayScale(scale);
        strip.SetChimei(QStringLiteral("駅前"));
        const QImage image = render(strip);
        const QSet<QRgb> allowed{toQColor(strip.BackColor()).rgb() | 0xFF000000u,
                                 toQColor(strip.ForeColor()).rgb() | 0xFF000000u,
                                 toQColor(strip.TsugiwaColor()).rgb() | 0xFF000000u};
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        }
        // QSet::contains with a set asks for a subset: any colour in between fails here. The count
        // of three then makes sure that none of the allowed colours is absent.
        EXPECT_TRUE(allowed.contains(seen)) << scale;
        EXPECT_EQ(seen.size(), 3) << scale; // background, name and prefix all show
    }
}

TEST(PanelScaleStrip, ScrollKeepsItsSpeedInDesignPixels)
{
    ChimeiCtl_DX small;
    ChimeiCtl_DX large;
    ManualScrollClock clock;
    small.setScrollClock(&clock);
    large.setScrollClock(&clock);
    large.setDisplayScale(3.0);
    // Both strips get their speed, wait and name before the clock moves, so their scrolls begin at
    // the same moment.
    for (ChimeiCtl_DX *strip : {&small, &large}) {
        strip->setSpeed(100); // half a design pixel per millisecond
        strip->setScrollStartWait(0);
        strip->SetChimei(QStringLiteral("県立中央病院前バス停留所"));
    }
    for (int frame = 0; frame < 40; ++frame) {
        clock.advance(16.0);
        small.advanceScroll();
        large.advanceScroll();
        // stripX() is in design pixels at any scale; displayStripX() is the place in enlarged
        // pixels.
        ASSERT_EQ(large.stripX(), small.stripX()) << frame;
        // Drawn three times as far, moving by thirds of a design pixel.
        ASSERT_LE(std::abs(large.displayStripX() - 3 * small.stripX()), 2) << frame;
    }
    // 40 frames of 16 ms are 640 ms, or 320 design pixels, counted from the strip's right edge at
    // 432. The text is therefore still coming in, at 112.
    EXPECT_EQ(small.stripX(), 432 - 320);
    // What shows is the enlarged strip at that place.
    const QImage image = render(large);
    const QImage a = render(small);
    // The enlarged strip may stand up to two pixels off three times the small one's place, as it
    // moves in finer steps. The comparison below takes that remainder out.
    const int shift = large.displayStripX() - 3 * small.stripX();
    int compared = 0;
    for (int x = 0; x < a.width(); ++x) {
        // The middle pixel of the block that design column x becomes: with no shift, column 112 is
        // read at 337.
        const int bx = 3 * x + 1 + shift;
        if (bx < 0 || bx >= image.width())
            continue;
        for (int y = 0; y < a.height(); ++y)
            ASSERT_EQ(image.pixel(bx, 3 * y + 1), a.pixel(x, y)) << x << "," << y;
        ++compared;
    }
    // The shift can push a column over the edge, where it is skipped; nearly all of the 432 must
    // still have been compared.
    EXPECT_GT(compared, 400);
}

TEST(PanelScaleLabels, TextPrintedAtTheScaledPointSize)
{
    // The ink of a label's text: left, top, right, bottom.
    auto ink = [](double scale) {
        PanelLabel label;
        // Qt substitutes another family if this one is not installed. The test holds either way,
        // since it compares one face with itself at two sizes.
        QFont face(QStringLiteral("ＭＳ Ｐゴシック"));
        face.setPointSizeF(14.25);
        face.setBold(true);
        label.setFont(face);
        label.setText(QStringLiteral("１２"));
        label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QPalette palette = label.palette();
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::white);
        label.setPalette(palette);
        label.setAutoFillBackground(true);
        label.setDisplayScale(scale);
        // The label is given its scaled box as well as its scale, 104 x 32 at 200 %; with the box
        // left at 52 x 16 the centring could not be compared.
        label.resize(scaledSize(QSize(52, 16), scale));
        EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 14.25); // the design face stays
        EXPECT_DOUBLE_EQ(label.displayFont().pointSizeF(), 14.25 * scale);
        const QImage image = render(label);
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Only the brighter half of the smoothed greys counts as ink, so faint fringes do
                // not widen the box. Uniting 1 x 1 rectangles yields the bounding box.
                if (QColor(image.pixel(x, y)).lightness() > 128)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    };
    const QRect small = ink(1.0);
    const QRect large = ink(2.0);
    // Without ink both boxes would be empty and the comparisons below would agree on nothing.
    ASSERT_FALSE(small.isEmpty());
    // Twice as wide and tall, from twice as far: printed large, centred as at 100 %.
    EXPECT_NEAR(large.width(), 2 * small.width(), 3);
    // Glyph outlines are fitted to whole pixels separately at each size, so doubling is exact only
    // to within a few pixels.
    EXPECT_NEAR(large.height(), 2 * small.height(), 3);
    EXPECT_NEAR(large.center().x(), 2 * small.center().x(), 3);
    EXPECT_NEAR(large.top(), 2 * small.top(), 3);
}

class PanelScaleTest : public ::testing::Test
{
protected:
    // As a fixture member it is built before each test body and destroyed after it, and so
    // outlives the panels made there.
    test::MessageRecorder messages;
};

TEST_F(PanelScaleTest, EveryPartAtItsDesignPlaceTimesTheScaleAndBackExactly)
{
    // This panel stays at 100 % throughout and supplies the picture and the mask that the other
    // must return to.
    Form1 fresh(QStringLiteral("bus"));
    Form1 panel(QStringLiteral("bus"));
    fresh.applyRoundRegion();
    panel.applyRoundRegion();
    const QImage before = windowShot(fresh);

    panel.setDisplayGeometry(2.0, QPoint(), QSize(1004, 584));
    EXPECT_EQ(panel.size(), QSize(1004, 584));
    EXPECT_EQ(panel.Degit[1]->geometry(), QRect(194, 258, 114, 58));
    EXPECT_EQ(panel.Degit[18]->geometry(), QRect(838, 470, 114, 58));
    EXPECT_EQ(panel.lblSeiriNum[7]->geometry(), QRect(200, 324, 104, 32));
    EXPECT_EQ(panel.ChimeiCtl->geometry(), QRect(76, 36, 864, 112));
    EXPECT_EQ(panel.TimeDegit[1]->geometry(), QRect(780, 4, 52, 40));
    // The cut corners scale with the panel: 3 x 3 becomes 6 x 6.
    EXPECT_EQ(panel.mask(), roundRectRegion(1004, 584, 6, 6));
    EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(panel.mask().contains(QPoint(2, 2)));

    panel.setDisplayGeometry(1.0, QPoint(), QSize(502, 292));
    EXPECT_EQ(panel.size(), QSize(502, 292));
    // The way back is checked against the layout functions themselves: rectangles halved from the
    // 200 % ones could hide a rounding error that adds up.
    for (int i = 1; i <= FareSlots; ++i) {
        EXPECT_EQ(panel.Degit[i]->geometry(), fareDigitRect(i)) << i;
        EXPECT_EQ(panel.lblSeiriNum[i]->geometry(), seiriLabelRect(i)) << i;
    }
    EXPECT_EQ(panel.ChimeiCtl->geometry(), ChimeiRect);
    EXPECT_EQ(panel.mask(), fresh.mask());
    EXPECT_EQ(windowShot(panel), before);
}

TEST_F(PanelScaleTest, PictureIsEnlargedSmoothlyAndKeepsItsPlace)
{
    Form1 panel(QStringLiteral("bus"));
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // The border at x = 50 comes to lie at 150 and the picture's right end at 300. So 60 and 240
    // fall in the black and the white half, and 320 falls outside.
    for (int x = 50; x < 100; ++x) {
        for (int y = 0; y < 50; ++y)
            picture.setPixel(x, y, 0xFFFFFFFF);
    }
    panel.setPicture(picture);
    panel.setDisplayGeometry(3.0, QPoint(), QSize(1506, 876));
    panel.applyRoundRegion();
    const QImage shot = windowShot(panel);
    // Above the stop-name strip, which starts at 54 now.
    EXPECT_EQ(QColor(shot.pixel(60, 20)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(240, 20)), QColor(Qt::white));
    // Beyond the picture, three times as far out, the window's grey.
    EXPECT_EQ(QColor(shot.pixel(320, 20)), QColor(0x80, 0x80, 0x80));
    // Smooth: the edge between black and white passes through greys.
    bool between = false;
    // Ten pixels to either side of the border at 150. An enlargement by whole blocks would go
    // straight from black to white and leave no grey to find.
    for (int x = 140; x < 160; ++x) {
        const int l = QColor(shot.pixel(x, 20)).lightness();
        between = between || (l > 30 && l < 225);
    }
    EXPECT_TRUE(between);
}

TEST_F(PanelScaleTest, PanelPictureHasTheScaledSizeAndTransparentCorners)
{
    Form1 panel(QStringLiteral("bus"));
    panel.setDisplayGeometry(2.0, QPoint(), QSize(1004, 584));
    const QImage image = panel.panelImage();
    ASSERT_EQ(image.size(), QSize(1004, 584));
    for (const QPoint corner : {QPoint(0, 0), QPoint(1003, 0), QPoint(0, 583), QPoint(1003, 583)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(qAlpha(image.pixel(3, 3)), 255);
    EXPECT_EQ(qAlpha(image.pixel(500, 300)), 255);
    // What the panel shows: the fare window of slot 1 at its doubled place.
    const QImage digit = panel.Degit[1]->surface();
    // The digit's surface is already at 200 %, so its pixel (40, 20) is found by adding the
    // doubled corner of slot 1, without scaling again. Alpha is set on both sides because only the
    // colour is compared.
    EXPECT_EQ(image.pixel(194 + 40, 258 + 20) | 0xFF000000u, digit.pixel(40, 20) | 0xFF000000u);
}

TEST_F(PanelScaleTest, FullScreenCentresThePanelOnBlack)
{
    Form1 panel(QStringLiteral("bus"));
    const double scale = 3.5;
    const QSize face = scaledSize(QSize(502, 292), scale); // 1757 x 1022
    // The odd pixel left over is dropped: 163 / 2 gives 81 on the left, and 58 / 2 gives 29 at the
    // top.
    const QPoint origin((1920 - face.width()) / 2, (1080 - face.height()) / 2);
    panel.setDisplayGeometry(scale, origin, QSize(1920, 1080));
    // In full screen the window is not cut to shape, since the border must stay visible; the
    // corners of the face show black instead.
    EXPECT_TRUE(panel.mask().isEmpty());
    EXPECT_EQ(panel.panelRect(), QRect(origin, face));
    // The strip's design corner (38, 18) times 3.5, moved by the origin of the centred face.
    EXPECT_EQ(panel.ChimeiCtl->pos(), origin + QPoint(133, 63));
    const QImage shot = windowShot(panel);
    EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(origin)), QColor(Qt::black)); // a cut corner
    // Design pixel (2, 142), left of the fare windows, which start at 97: the light face itself,
    // not the black around it.
    EXPECT_GT(QColor(shot.pixel(origin + QPoint(7, 500))).lightness(), 180);
    const QImage picture = panel.panelImage();
    // panelImage() covers the face without the border, and its corners are transparent even where
    // the window shows them black.
    EXPECT_EQ(picture.size(), face);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
}

TEST(PanelScaleStrip, WhatReachesTheScreenAfterEachMoveIsTheWholeStrip)
{
    // Each move repaints only where the strip was and is; the screen must still show exactly
    // what a full repaint draws, coming in from the right and going out on the left.
    ChimeiCtl_DX strip;
    ManualScrollClock clock;
    strip.setScrollClock(&clock);
    strip.setDisplayScale(2.5);
    strip.setSpeed(2000); // 20 design pixels per millisecond
    strip.setScrollStartWait(0);
    strip.show();
    strip.SetChimei(QStringLiteral("県立中央病院前バス停留所"));
    // Lets the first paint reach the screen, so that the loop starts from a drawn strip and later
    // paints are the partial ones under test.
    QCoreApplication::processEvents();
    QScreen *screen = strip.screen();
    ASSERT_TRUE(screen);
    bool entering = false;
    bool leaving = false;
    for (int frame = 0; frame < 60; ++frame) {
        clock.advance(2.0);
        strip.advanceScroll();
        // The strip's own display timer may move it once more meanwhile: wait until what was
        // moved has been painted.
        int before = 0;
        // Handling events can paint a move and also cause one. The loop ends only when a round of
        // events leaves the place unchanged, so the two pictures below show the same position.
        do {
            before = strip.displayStripX();
            QCoreApplication::processEvents();
        } while (strip.displayStripX() != before);
        // The screen grab holds what the partial repaints have left behind, whereas grab() below
        // draws the widget afresh. One format for both keeps the comparison to colours.
        const QImage shown =
            screen->grabWindow(strip.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());

        ASSERT_EQ(shown, whole) << frame << " at " << strip.stripX();
        // Entering means the left end is inside the 432 wide window; leaving means it has passed
        // the left edge while the tail still shows.
        entering = entering || (strip.stripX() > 0 && strip.stripX() < 432);
        leaving = leaving || (strip.stripX() < 0 && strip.stripX() > -strip.stripWidth());
    }
    // Off the window at either side the strip is blank and the pictures match trivially, so both
    // crossings must have been seen.
    EXPECT_TRUE(entering && leaving);
}
