// What a segment digit window paints, read back from its pixels.

#include "controls/M_Degit.h"
#include "controls/SegmentPainter.h"

#include "controls/MDegitPixels.h"

#include <QCoreApplication>
#include <array>
#include <gtest/gtest.h>

using namespace faruna;
using test::readDigits;

namespace {

// Plain colours, so every sampled pixel is clearly one of the three.
constexpr OleColor Back = 0x00000000;
constexpr OleColor Unlit = 0x00FF0000; // blue
constexpr OleColor Lit = 0x000000FF;   // red

void paintPlainly(M_Degit &degit)
{
    degit.setBackColor(Back);
    degit.setBaseForeColor(Unlit);
    degit.setDegitForeColor(Lit);
}

std::unique_ptr<M_Degit> makeDegit(int keta, int degitSize = 2, int degitStyle = 1)
{
    auto degit = std::make_unique<M_Degit>();
    degit->setKeta(std::int16_t(keta));
    degit->setDegitSize(std::int16_t(degitSize));
    degit->setDegitStyle(std::int16_t(degitStyle));
    paintPlainly(*degit);
    return degit;
}

QImage picture(M_Degit &degit)
{
    return degit.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool isLitPixel(QRgb pixel)
{
    return qRed(pixel) > 128 && qBlue(pixel) < 128;
}

struct Face
{
    int style;
    int size;
};

std::vector<Face> allFaces()
{
    std::vector<Face> faces;
    for (int style = 0; style < 3; ++style)
        for (int size = 0; size < 4; ++size)
            faces.push_back({style, size});
    return faces;
}

TEST(MDegitDraw, EightLightsEverySegmentBlankNoneMinusTheMiddle)
{
    for (const Face &face : allFaces()) {
        SCOPED_TRACE(testing::Message() << "style " << face.style << " size " << face.size);
        auto degit = makeDegit(3, face.size, face.style);
        degit->setValue(QStringLiteral("8 -"));
        const std::vector<test::CellLamps> cells = test::readCells(*degit, picture(*degit));
        ASSERT_EQ(cells.size(), 3u);
        EXPECT_EQ(cells[0].lit, 0x7F);
        EXPECT_EQ(cells[1].lit, 0x00);
        EXPECT_EQ(cells[2].lit, SegmentPainter::SegG);
        for (const test::CellLamps &cell : cells)
            EXPECT_EQ(cell.back & 0x7F, 0) << "every segment shows at least unlit";
    }
}

TEST(MDegitDraw, EveryDigitReadsBackInEveryFace)
{
    for (const Face &face : allFaces()) {
        SCOPED_TRACE(testing::Message() << "style " << face.style << " size " << face.size);
        auto degit = makeDegit(10, face.size, face.style);
        degit->setValue(QStringLiteral("0123456789"));
        EXPECT_EQ(readDigits(*degit), QStringLiteral("0123456789"));
        degit->setValue(QStringLiteral("-1.5"));
        EXPECT_EQ(readDigits(*degit), QStringLiteral("      -1.5"));
    }
}

TEST(MDegitDraw, EachSegmentLiesWhereItsLetterSays)
{
    // The sampling points themselves come from the painter's shapes: check how they stand to
    // each other, so swapped shapes cannot read back as right.
    for (const Face &face : allFaces()) {
        SCOPED_TRACE(testing::Message() << "style " << face.style << " size " << face.size);
        const SegmentPainter painter(face.style, face.size, true, 0);
        std::array<QPointF, 7> at;
        for (int segment = 0; segment < 7; ++segment)
            at[std::size_t(segment)] = painter.segmentPath(segment).boundingRect().center();
        enum
        {
            A,
            B,
            C,
            D,
            E,
            F,
            G
        };
        // Top to bottom: a, then b and f, then g, then c and e, then d.
        for (int upper : {B, F})
            EXPECT_LT(at[A].y(), at[upper].y());
        for (int upper : {B, F})
            EXPECT_LT(at[upper].y(), at[G].y());
        for (int lower : {C, E})
            EXPECT_GT(at[lower].y(), at[G].y());
        for (int lower : {C, E})
            EXPECT_LT(at[lower].y(), at[D].y());
        // Left to right: f and e, then a, g and d, then b and c.
        for (int middle : {A, G, D}) {
            for (int left : {E, F})
                EXPECT_LT(at[left].x(), at[middle].x());
            for (int right : {B, C})
                EXPECT_GT(at[right].x(), at[middle].x());
        }
    }
}

TEST(MDegitDraw, EveryCharacterAdvancesExactlyOneCell)
{
    for (const Face &face : allFaces()) {
        SCOPED_TRACE(testing::Message() << "style " << face.style << " size " << face.size);
        const int cell = SegmentPainter::cellWidthPixels(face.size);
        auto degit = makeDegit(4, face.size, face.style);

        // The unlit row repeats cell by cell, pixel for pixel.
        degit->setValue(QString());
        const QImage dark = picture(*degit);
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(dark.copy(i * cell, 0, cell, dark.height()),
                      dark.copy(0, 0, cell, dark.height()))
                << "cell " << i;

        // A lit glyph, moved cell by cell with the shift, stays inside its cell.
        for (int shift = 0; shift < 4; ++shift) {
            degit->setShift(std::int16_t(shift));
            degit->setValue(8);
            const QImage image = picture(*degit);
            const int first = (3 - shift) * cell;
            int litPixels = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (!isLitPixel(image.pixel(x, y)))
                        continue;
                    ++litPixels;
                    ASSERT_GE(x, first) << "shift " << shift;
                    ASSERT_LT(x, first + cell) << "shift " << shift;
                }
            }
            EXPECT_GT(litPixels, 0);
        }
    }
}

struct ShownCase
{
    const char *name;
    QVariant value;
    int fillZero, shift, zeroMode;
    const char *shown;
};

TEST(MDegitDraw, FareWindowShowsTheValueRightAligned)
{
    const ShownCase cases[] = {
        {"the leading digit is cut", QVariant(1234), 0, 0, 0, "234"},
        {"fill", QVariant(5), 3, 0, 0, "005"},
        {"shift keeps the right cell dark", QVariant(5), 0, 1, 0, " 5 "},
        {"fill and shift", QVariant(5), 3, 1, 0, "05 "},
        {"zero dark", QVariant(0), 0, 0, 0, "   "},
        {"zero shown", QVariant(0), 0, 0, 1, "  0"},
        {"minus one as zero", QVariant(-1), 0, 0, 2, "  0"},
        {"zero dark in mode 2", QVariant(0), 0, 0, 2, "   "},
        {"minus one", QVariant(-1), 0, 0, 0, " -1"},
        {"blank, mode 0", QVariant(QStringLiteral(" ")), 0, 0, 0, "   "},
        {"blank, mode 1", QVariant(QStringLiteral(" ")), 0, 0, 1, "   "},
        {"blank, mode 3", QVariant(QStringLiteral(" ")), 0, 0, 3, "   "},
        {"empty in mode 3", QVariant(), 0, 0, 3, "  0"},
        {"a fare", QVariant(210), 0, 0, 0, "210"},
        {"a double", QVariant(12.0), 0, 0, 0, " 12"},
        {"a numeric text is filled", QVariant(QStringLiteral("7")), 2, 0, 0, " 07"},
        {"a letter lights nothing", QVariant(QStringLiteral("x1")), 0, 0, 0, "  1"},
    };
    for (const ShownCase &c : cases) {
        auto degit = makeDegit(3);
        degit->setFillZero(std::int16_t(c.fillZero));
        degit->setShift(std::int16_t(c.shift));
        degit->setZeroMode(std::int16_t(c.zeroMode));
        degit->setValue(c.value);
        EXPECT_EQ(readDigits(*degit), QString::fromLatin1(c.shown)) << c.name;
    }
}

TEST(MDegitDraw, ColoursOfBackgroundUnlitAndLitSegments)
{
    auto degit = makeDegit(3);
    degit->setBackColor(0x00204060);
    degit->setBaseForeColor(0x00303030);
    degit->setDegitForeColor(0x0000C8FF);
    degit->setValue(7);
    const QImage image = picture(*degit);
    EXPECT_EQ(image.pixelColor(0, 0), toQColor(0x00204060));
    EXPECT_EQ(image.pixelColor(56, 28), toQColor(0x00204060));
    const int right = 2 * 19;
    // "7" lights a, b, c of the right cell; its d stays unlit, as do all of the left cells.
    EXPECT_EQ(test::segmentLamp(*degit, image, right, 0), test::Lamp::Lit);
    EXPECT_EQ(test::segmentLamp(*degit, image, right, 2), test::Lamp::Lit);
    EXPECT_EQ(test::segmentLamp(*degit, image, right, 3), test::Lamp::Unlit);
    EXPECT_EQ(test::segmentLamp(*degit, image, 0, 6), test::Lamp::Unlit);

    // Colour setters redraw at once.
    degit->setDegitForeColor(0x0000FF00);
    const SegmentPainter face(1, 2, true, 0);
    const QPointF a = face.segmentPath(0).boundingRect().center() + QPointF(right, -1);
    EXPECT_EQ(picture(*degit).pixelColor(a.toPoint()), toQColor(0x0000FF00));
}

TEST(MDegitDraw, AlignsToTheRightEdgeOfAWiderWindow)
{
    // A host may give the window another size than its cells; the value still meets the right
    // edge, while the unlit cells start at the left.
    auto degit = makeDegit(3);
    degit->resize(70, 29);
    degit->setValue(1);
    const QImage image = picture(*degit);
    ASSERT_EQ(image.width(), 70);
    const int litCell = 70 - 19;
    EXPECT_EQ(test::segmentLamp(*degit, image, litCell, 1), test::Lamp::Lit);  // b
    EXPECT_EQ(test::segmentLamp(*degit, image, litCell, 2), test::Lamp::Lit);  // c
    EXPECT_EQ(test::segmentLamp(*degit, image, litCell, 0), test::Lamp::Back); // no "8" there
    EXPECT_EQ(test::segmentLamp(*degit, image, 38, 0), test::Lamp::Unlit);
    EXPECT_EQ(image.pixelColor(66, 14), toQColor(Back));
}

TEST(MDegitDraw, FormattingSettersWaitForTheNextRedraw)
{
    auto degit = makeDegit(3);
    degit->setValue(5);
    const QImage before = picture(*degit);
    degit->setFillZero(3);
    degit->setShift(1);
    degit->setZeroMode(3);
    EXPECT_EQ(picture(*degit), before);
    EXPECT_EQ(readDigits(*degit), QStringLiteral("  5"));
    degit->setValue(degit->Value());
    EXPECT_EQ(readDigits(*degit), QStringLiteral("05 "));
}

TEST(MDegitDraw, NewAndLoadedWindowsShowOnlyTheirBackground)
{
    auto onlyColour = [](const QImage &image, QColor colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != colour)
                    return false;
        return true;
    };
    M_Degit fresh;
    EXPECT_TRUE(onlyColour(picture(fresh), toQColor(0x00808080)));

    auto loaded = makeDegit(3);
    loaded->setValue(888);
    loaded->readProperties({{"Keta", 3},
                            {"DegitSize", 2},
                            {"DegitStyle", 1},
                            {"Value", 123},
                            {"BackColor", 0x00102030}});
    EXPECT_TRUE(onlyColour(picture(*loaded), toQColor(0x00102030)));
    loaded->setValue(loaded->Value());
    paintPlainly(*loaded);
    EXPECT_EQ(readDigits(*loaded), QStringLiteral("123"));
}

TEST(MDegitDraw, TheThreeFacesLookDifferent)
{
    std::array<QImage, 3> eights;
    for (int style = 0; style < 3; ++style) {
        auto degit = makeDegit(1, 2, style);
        degit->setValue(8);
        eights[std::size_t(style)] = picture(*degit);
    }
    auto differingPixels = [](const QImage &a, const QImage &b) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                count += isLitPixel(a.pixel(x, y)) != isLitPixel(b.pixel(x, y));
        return count;
    };
    // A face differs from the others in a good share of its 19 x 29 cell.
    EXPECT_GT(differingPixels(eights[0], eights[1]), 40);
    EXPECT_GT(differingPixels(eights[0], eights[2]), 40);
    EXPECT_GT(differingPixels(eights[1], eights[2]), 40);

    auto other = makeDegit(1, 2, 9); // any other style draws face A
    other->setValue(8);
    EXPECT_EQ(picture(*other), eights[0]);
}

} // namespace

// Setters that redraw only ask for a drawing; the window paints it once, when it paints or its
// surface is read, and it shows what was set when the drawing was asked for.
TEST(MDegitDraw, ADrawingWaitingForThePaintShowsWhatWasSetThen)
{
    auto degit = makeDegit(3);
    degit->setValue(5);
    // Formatting changed after the drawing was asked for, before any paint: not shown.
    degit->setFillZero(3);
    degit->setShift(1);
    degit->setZeroMode(3);
    EXPECT_EQ(degit->shownText(), QStringLiteral("5"));
    EXPECT_EQ(degit->accessibleDescription(), QStringLiteral("5"));
    EXPECT_EQ(readDigits(*degit), QStringLiteral("  5"));

    // The lamp test puts the formatting back right after its drawing was asked for.
    auto lamp = makeDegit(3);
    lamp->setShift(1);
    lamp->setValue(7);
    lamp->ResetDegit(true);
    EXPECT_EQ(readDigits(*lamp), QStringLiteral("888"));

    // A load drops a drawing that has not been painted yet.
    auto loaded = makeDegit(3);
    loaded->setValue(888);
    loaded->readProperties({{"Keta", 3}, {"DegitSize", 2}, {"BackColor", 0x00102030}});
    const QImage image = loaded->surface();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), toQColor(0x00102030));
    EXPECT_TRUE(loaded->shownText().isEmpty());
}

TEST(MDegitDraw, ManyRedrawingSettersPaintOnce)
{
    auto degit = makeDegit(3);
    degit->show();
    QCoreApplication::processEvents();
    // The surface's cache key moves on with every change of its pixels: one drawing's worth
    // is what a single redraw costs, read from the window itself.
    const qint64 start = degit->surface().cacheKey();
    degit->setValue(1);
    const qint64 oneDrawing = degit->surface().cacheKey() - start;
    ASSERT_GT(oneDrawing, 0);

    const qint64 before = degit->surface().cacheKey();
    degit->setBackColor(Back);
    degit->setBaseForeColor(Unlit);
    degit->setDegitForeColor(Lit);
    degit->setDegitStyle(1);
    for (int fare = 100; fare <= 150; fare += 10)
        degit->setValue(fare);
    QCoreApplication::processEvents(); // the window paints
    const qint64 after = degit->surface().cacheKey();
    EXPECT_EQ(after - before, oneDrawing);
    EXPECT_EQ(readDigits(*degit), QStringLiteral("150"));
    // Read again without a change: nothing is drawn.
    EXPECT_EQ(degit->surface().cacheKey(), after);
}

TEST(MDegitDraw, AHiddenWindowResizedBeforeItPaintsKeepsTheDrawingOfItsOldSize)
{
    auto degit = makeDegit(3);
    degit->setValue(123);
    const QSize drawnAt = degit->size();
    // Placed larger from outside while hidden: the drawing is of the size it was asked at,
    // and the window shows it in its top left corner, the rest background.
    degit->resize(drawnAt + QSize(20, 4));
    const QImage drawing = degit->surface();
    EXPECT_EQ(drawing.size(), drawnAt);
    const QImage shown = picture(*degit);
    EXPECT_EQ(shown.size(), drawnAt + QSize(20, 4));
    EXPECT_EQ(shown.copy(QRect(QPoint(0, 0), drawnAt)), drawing);
    EXPECT_EQ(shown.pixelColor(drawnAt.width() + 10, 2), toQColor(Back));
}
