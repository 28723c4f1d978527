// The stop-name strip on pixels: characters become 2 x 2 dots on a 3-pixel pitch, the prefix
// takes its own colour, faces and size, and the layout puts every piece in its cell.

#include "ChimeiDots.h"

#include "controls/ChimeiCtl_D.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/ChimeiLayout.h"
#include "controls/ChimeiScratchCell.h"

#include <QColor>
#include <array>
#include <gtest/gtest.h>
#include <set>

namespace faruna {
namespace {

// Compares the strip's picture, dot by dot, with glyphs printed separately in a scratch cell. A
// test sets colours, faces and prefix mode, calls SetChimei to draw, then reads a cell back with
// dotsAt at the x the layout gives it. referenceDots supplies the expected grid, while
// expectDotLattice and litColumns look for stray or broken dots. Properties have to be set before
// SetChimei, because a drawn name does not take on a later dot colour, and a new background erases
// it.
constexpr OleColor Back = 0x00202020;
constexpr OleColor Fore = 0x0000FF00;   // green dots
constexpr OleColor Prefix = 0x00FF0000; // blue prefix
// 18 dots on a 3-pixel pitch make 54 pixels, so eight cells fill the 432-pixel window.
constexpr int Cell = 54;

using test::dotCount;
using test::DotGrid;
using test::dotsAt;
using test::rgb;

// Gives the highest row holding a dot, counted from 0 at the top, or -1 for an empty grid.
int topRow(const DotGrid &grid)
{
    for (int b = 0; b < 18; ++b)
        for (bool dot : grid[b])
            if (dot)
                return b;
    return -1;
}

// The dots one print of text gives in a fresh scratch cell.
DotGrid referenceDots(ChimeiFace face, double points, int row, bool bold, const QString &text)
{
    // A new cell for each call keeps out any face, size or bold left by an earlier print.
    ChimeiScratchCell cell;
    cell.setFaceName(faceName(face));
    cell.setPointSize(points);
    cell.setBold(bold);
    cell.Cls();
    cell.setPrintRow(row);
    cell.Print(text);
    // The image is exactly one cell, filled with the background, so the stamp at 0,0 can be read
    // back at x 0 and whatever has the dot colour came from the print.
    QImage image(Cell, Cell, QImage::Format_RGB32);
    image.fill(rgb(Back));
    cell.stampDots(image, 0, 0, rgb(Fore));
    return dotsAt(image, 0, Fore);
}

// Every pixel that is not background belongs to a whole 2 x 2 dot on the 3-pixel pitch
// counted from originX, in one of the allowed colours.
void expectDotLattice(const QImage &strip, int originX, const std::set<QRgb> &colours)
{
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            const QRgb p = strip.pixel(x, y);
            if (p == rgb(Back))
                continue;
            // A failed ASSERT here leaves only this helper; the calling test goes on with its next
            // line.
            ASSERT_TRUE(colours.count(p)) << "colour at " << x << "," << y;
            // In C++ the remainder of a negative number is negative or zero, so 3 is added before
            // the second remainder. With originX 188, x 0 gives -188 % 3 = -2, then 1; x 188, 189
            // and 190 give 0, 1 and 2, where 2 is the gap between dots.
            const int dx = ((x - originX) % 3 + 3) % 3;
            ASSERT_LT(dx, 2) << "off the pitch at " << x << "," << y;
            ASSERT_LT(y % 3, 2) << "off the pitch at " << x << "," << y;
            const int left = x - dx;
            const int top = y - y % 3;
            // All four pixels must share the colour, which catches a dot cut in half or partly
            // painted over by another colour.
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    ASSERT_EQ(strip.pixel(left + i, top + j), p)
                        << "broken dot at " << x << "," << y;
        }
}

// Columns of the strip holding any dot.
std::set<int> litColumns(const QImage &strip)
{
    // The set is ordered, so its first element is the leftmost lit column. Gap columns between
    // dots do not appear in it.
    std::set<int> columns;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (strip.pixel(x, y) != rgb(Back))
                columns.insert(x);
    return columns;
}

// Each test gets its own strip in the prefix mode a new strip has, 0, so a test that wants the
// prefix has to switch it on.
class ChimeiRaster : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Three distinct colours let a pixel tell whether it belongs to the background, the name
        // or the prefix. They are set before anything is drawn.
        strip.setBackColor(Back);
        strip.setForeColor(Fore);
        strip.setTsugiwaColor(Prefix);
    }
    ChimeiCtl_DX strip;
};

TEST_F(ChimeiRaster, LongVowelMarkIsOneRowOfDotsOnThePitch)
{
    // One double-byte character is two bytes, which the layout puts at x 188 with step 0.
    strip.SetChimei(QStringLiteral("ー"));
    const QImage &image = strip.stripImage();
    ASSERT_EQ(image.width(), 432);
    ASSERT_EQ(image.height(), 56);
    expectDotLattice(image, 188, {rgb(Fore)});
    for (int x : litColumns(image)) {
        EXPECT_GE(x, 188);
        EXPECT_LT(x, 188 + Cell);
    }
    // The bar: one row of dots across most of the cell, nothing above or below it.
    const DotGrid dots = dotsAt(image, 188, Fore);
    const int bar = topRow(dots);
    // Rows 6 to 11 are the middle third of the 18, so the bar has to lie near the cell's centre.
    ASSERT_GE(bar, 6);
    ASSERT_LE(bar, 11);
    int run = 0;
    for (bool dot : dots[bar])
        run += dot;
    EXPECT_GE(run, 14);
    // The whole cell holds as many dots as the bar's row, so no other row has one.
    EXPECT_EQ(dotCount(dots), run);
}

TEST_F(ChimeiRaster, DotsAreTheBlackPixelsOfTheScratchCell)
{
    strip.SetChimei(QStringLiteral("駅"));
    const DotGrid dots = dotsAt(strip.stripImage(), 188, Fore);
    EXPECT_EQ(dots, referenceDots(ChimeiFace::Gothic, 14.25, 0, false, QStringLiteral("駅")));
    // Guards against two empty grids agreeing, as they would if the glyph were not drawn at all.
    EXPECT_GT(dotCount(dots), 60);
    // 19 pixels whatever the screen's dpi: 14.25 and 14 points print alike, 12 smaller.
    EXPECT_EQ(ChimeiScratchCell::pixelSize(14.25), 19);
    // The sizes match points times 96 / 72, rounded: 14 gives 18.67 and so 19, and 12 gives 16.
    EXPECT_EQ(ChimeiScratchCell::pixelSize(14), 19);
    EXPECT_EQ(ChimeiScratchCell::pixelSize(12), 16);
    EXPECT_EQ(referenceDots(ChimeiFace::Gothic, 14, 0, false, QStringLiteral("駅")), dots);
}

TEST(ChimeiScratchCellFace, KeepsTheWindowsNameAndDrawsWithTheIpaFamily)
{
    ChimeiScratchCell cell;
    // The cell keeps two names: faceName gives back the one that was set, while font carries the
    // installed family used for drawing.
    EXPECT_EQ(cell.faceName(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(cell.font().family(), QStringLiteral("IPAGothic"));
    cell.setFaceName(QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(cell.faceName(), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(cell.font().family(), QStringLiteral("IPAMincho"));
    cell.setPointSize(12);
    // A change of size must not drop the family chosen before it.
    EXPECT_EQ(cell.font().family(), QStringLiteral("IPAMincho"));
    EXPECT_EQ(cell.font().pixelSize(), 16);
}

TEST_F(ChimeiRaster, VerticalFormsAreDrawnAsTheirHorizontalTwins)
{
    // The lambda returns the image by value, so each picture survives the next SetChimei on the
    // same strip.
    auto drawn = [this](const char16_t *text) {
        strip.SetChimei(QString::fromUtf16(text));
        return strip.stripImage();
    };
    const QImage bar = drawn(u"ー");
    EXPECT_EQ(drawn(u"丨"), bar);
    // The upright glyph printed without substitution looks different, so the match above cannot
    // come from the two characters sharing a shape.
    EXPECT_NE(dotsAt(bar, 188, Fore),
              referenceDots(ChimeiFace::Gothic, 14.25, 0, false, QStringLiteral("丨")));
    EXPECT_EQ(drawn(u"↓"), drawn(u"→"));
    EXPECT_EQ(drawn(u"↑"), drawn(u"←"));
    EXPECT_EQ(drawn(u"｜"), drawn(u"－"));
    // Opposite arrows must differ; if both came out blank or as the same substitute box, the
    // comparisons above would pass for nothing.
    EXPECT_NE(drawn(u"↓"), drawn(u"↑"));
}

TEST_F(ChimeiRaster, PrefixStandsInCellsZeroAndOneInItsOwnColour)
{
    strip.setTsugiwaMode(1);
    // Prefix font mode 1 pairs Gothic for the first character with Mincho for the second, so a
    // swap of the two faces would show.
    strip.setTsugiwaFontMode(1);
    strip.SetChimei(QStringLiteral("港"));
    const QImage &image = strip.stripImage();
    ASSERT_EQ(image.width(), 432);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The prefix owns x 0 to 107 and the name, two bytes with a prefix, owns 242 to 295.
            // Everything between and after them must be plain background.
            if (x < 2 * Cell)
                ASSERT_NE(p, rgb(Fore)) << x << "," << y;
            else if (x >= 242 && x < 242 + Cell)
                ASSERT_NE(p, rgb(Prefix)) << x << "," << y;
            else
                ASSERT_EQ(p, rgb(Back)) << x << "," << y;
        }
    // Prefix and name are checked apart because their pitches are out of step: the prefix counts
    // from 0, but 242 leaves a remainder of 2 when divided by 3. Each copy starts at its own
    // origin, so both are checked from 0.
    expectDotLattice(image.copy(0, 0, 2 * Cell, 56), 0, {rgb(Prefix)});
    expectDotLattice(image.copy(242, 0, Cell, 56), 0, {rgb(Fore)});

    // "次" in Gothic at 14 points; the small "は" in Mincho at 12 points, 4 pixels lower.
    const DotGrid ha = dotsAt(image, Cell, Prefix);
    EXPECT_EQ(dotsAt(image, 0, Prefix),
              referenceDots(ChimeiFace::Gothic, 14, 0, false, QStringLiteral("次")));
    EXPECT_EQ(ha, referenceDots(ChimeiFace::Mincho, 12, 4, false, QStringLiteral("は")));
    EXPECT_EQ(dotsAt(image, 242, Fore),
              referenceDots(ChimeiFace::Gothic, 14.25, 0, false, QStringLiteral("港")));

    // At full size (mode 2) "は" stands higher and is taller.
    strip.setTsugiwaMode(2);
    // The name is set again so that the strip is redrawn with the new prefix mode.
    strip.SetChimei(QStringLiteral("港"));
    const DotGrid bigHa = dotsAt(strip.stripImage(), Cell, Prefix);
    EXPECT_EQ(bigHa, referenceDots(ChimeiFace::Mincho, 14, 0, false, QStringLiteral("は")));
    // The small form prints 4 pixels lower; asking for 3 rows leaves room for the two sizes having
    // different space above the glyph.
    EXPECT_GE(topRow(ha) - topRow(bigHa), 3);
    EXPECT_GT(dotCount(bigHa), dotCount(ha));
}

TEST_F(ChimeiRaster, PrefixModeOutOfRangeMeansNoPrefix)
{
    for (std::int16_t mode : {std::int16_t(3), std::int16_t(-1)}) {
        // Starting from a valid mode shows that the bad value really switches the prefix off.
        strip.setTsugiwaMode(1);
        strip.setTsugiwaMode(mode);
        EXPECT_EQ(strip.TsugiwaMode(), 0);
        strip.SetChimei(QStringLiteral("港"));
        const std::set<int> lit = litColumns(strip.stripImage());
        ASSERT_FALSE(lit.empty());
        // Prefix dots would light columns below 108, so a leftmost column of 188 or more rules
        // them out. The check for an empty set comes first because its begin() must not be
        // dereferenced.
        EXPECT_GE(*lit.begin(), 188);
    }
}

TEST_F(ChimeiRaster, FontModeChoosesTheFacePerPiece)
{
    struct Case
    {
        std::int16_t fontMode;
        const char16_t *name;
        // A double-byte character stands at 188, but a lone single-byte one counts as one byte and
        // is laid out at 0.
        int x; // where the piece stands
        ChimeiFace face;
    };
    const Case cases[] = {
        {4, u"Ａ", 188, ChimeiFace::Gothic}, {4, u"駅", 188, ChimeiFace::Mincho},
        {4, u"A", 0, ChimeiFace::Mincho},    {2, u"駅", 188, ChimeiFace::Gothic},
        {2, u"あ", 188, ChimeiFace::Mincho}, {2, u"A", 0, ChimeiFace::Gothic},
        {0, u"あ", 188, ChimeiFace::Gothic}, {1, u"駅", 188, ChimeiFace::Mincho},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        strip.setFontMode(c.fontMode);
        strip.SetChimei(name);
        const DotGrid dots = dotsAt(strip.stripImage(), c.x, Fore);
        const ChimeiFace other =
            c.face == ChimeiFace::Gothic ? ChimeiFace::Mincho : ChimeiFace::Gothic;
        // If both faces drew this character alike, the check below could not tell which one was
        // used.
        ASSERT_NE(referenceDots(c.face, 14.25, 0, false, name),
                  referenceDots(other, 14.25, 0, false, name));
        EXPECT_EQ(dots, referenceDots(c.face, 14.25, 0, false, name))
            << "FontMode " << c.fontMode << " " << name.toStdString();
    }
    // Two pieces of one name take their faces one by one.
    strip.setFontMode(2);
    // Two double-byte pieces make four bytes: first x 135, step 108, so the second stands at 243.
    strip.SetChimei(QStringLiteral("駅あ"));
    EXPECT_EQ(dotsAt(strip.stripImage(), 135, Fore),
              referenceDots(ChimeiFace::Gothic, 14.25, 0, false, QStringLiteral("駅")));
    EXPECT_EQ(dotsAt(strip.stripImage(), 243, Fore),
              referenceDots(ChimeiFace::Mincho, 14.25, 0, false, QStringLiteral("あ")));
}

TEST_F(ChimeiRaster, BoldIsTheGlyphOverstruckOnePixelToTheRight)
{
    strip.setFontBold(true);
    strip.SetChimei(QStringLiteral("園"));
    const DotGrid bold = dotsAt(strip.stripImage(), 188, Fore);
    const DotGrid plain = referenceDots(ChimeiFace::Gothic, 14.25, 0, false, QStringLiteral("園"));
    // Each dot also lights the one to its right. A dot in column 17 has no neighbour inside the
    // cell, and column 0 has nothing to its left to take over.
    DotGrid expected{};
    for (int b = 0; b < 18; ++b)
        for (int a = 0; a < 18; ++a)
            expected[b][a] = plain[b][a] || (a > 0 && plain[b][a - 1]);
    EXPECT_EQ(bold, expected);
    EXPECT_GT(dotCount(bold), dotCount(plain));
}

TEST_F(ChimeiRaster, PrefixCarriesTheNamesBold)
{
    auto prefixOf = [this](bool fontBold, bool tsugiwaBold) {
        // A strip of its own for each combination, so bold left over from one drawing cannot reach
        // the next.
        ChimeiCtl_DX other;
        other.setBackColor(Back);
        other.setTsugiwaColor(Prefix);
        other.setTsugiwaMode(2);
        other.setFontBold(fontBold);
        other.setTsugiwaBold(tsugiwaBold);
        other.SetChimei(QStringLiteral("港"));
        other.SetChimei(QStringLiteral("港")); // the second drawing sees the name's bold too
        return other.stripImage().copy(0, 0, 2 * Cell, 56);
    };
    const QImage plain = prefixOf(false, false);
    const QImage bold = prefixOf(false, true);
    EXPECT_NE(plain, bold);
    // Either bold setting is enough: the prefix's own flag being off does not undo the name's
    // bold, and both together make it no thicker than one.
    EXPECT_EQ(prefixOf(true, false), bold);
    EXPECT_EQ(prefixOf(true, true), bold);
}

TEST_F(ChimeiRaster, OtherTsugiwaFontModeKeepsTheLastFace)
{
    auto prefixAfter = [this](std::int16_t fontMode, std::int16_t tsugiwaFontMode) {
        // The first drawing has no prefix, so the name's face is the last one used. The second
        // asks for the prefix in tsugiwaFontMode and returns only its two cells.
        strip.setTsugiwaMode(0);
        strip.setFontMode(fontMode);
        strip.SetChimei(QStringLiteral("駅"));
        strip.setTsugiwaMode(2);
        strip.setTsugiwaFontMode(tsugiwaFontMode);
        strip.SetChimei(QStringLiteral("駅"));
        return strip.stripImage().copy(0, 0, 2 * Cell, 56);
    };
    const QImage gothic = prefixAfter(0, 0);
    const QImage mincho = prefixAfter(1, 2);
    ASSERT_NE(gothic, mincho);
    // Mode 7 names no pair of faces, so the prefix takes what the name left behind: Mincho after
    // font mode 1, matching the explicit Mincho pair of mode 2.
    EXPECT_EQ(prefixAfter(1, 7), mincho);
    EXPECT_EQ(prefixAfter(0, 7), gothic);
}

TEST_F(ChimeiRaster, PiecesStandInTheirLayoutCells)
{
    struct Case
    {
        const char16_t *name;
        bool prefix;
        std::vector<int> cells;
    };
    // The positions are first x plus multiples of the step. Five characters are ten bytes, giving
    // 27 and step 81: 27, 108, 189, 270, 351. With the prefix, four characters start at 135 with
    // step 72, after the prefix cells at 0 and 54.
    const Case cases[] = {
        {u"ーーーーー", false, {27, 108, 189, 270, 351}},
        {u"ーーー", false, {81, 189, 297}},
        {u"ーーーーーーー", false, {18, 75, 132, 189, 246, 303, 360}},
        {u"ーーーーーーーー", false, {0, 54, 108, 162, 216, 270, 324, 378}},
        {u"ーー", true, {0, 54, 188, 296}},
        {u"ーーーー", true, {0, 54, 135, 207, 279, 351}},
    };
    for (const Case &c : cases) {
        strip.setTsugiwaMode(c.prefix ? 2 : 0);
        strip.SetChimei(QString::fromUtf16(c.name));
        const std::set<int> lit = litColumns(strip.stripImage());
        // Lit columns must fall inside a listed cell, and the next loop asks for dots in every
        // listed cell, so neither a stray nor a missing piece gets through.
        for (int x : lit) {
            bool inCell = false;
            for (int cell : c.cells)
                inCell = inCell || (x >= cell && x < cell + Cell);
            EXPECT_TRUE(inCell) << QString::fromUtf16(c.name).toStdString() << " x " << x;
        }
        for (int cell : c.cells)
            EXPECT_GT(
                dotCount(dotsAt(strip.stripImage(), cell, c.prefix && cell < 108 ? Prefix : Fore)),
                0)
                << QString::fromUtf16(c.name).toStdString() << " cell " << cell;
        // These names all fit the window, so the strip stands still at its left edge.
        EXPECT_FALSE(strip.isScrolling());
        EXPECT_EQ(strip.stripX(), 0);
    }
}

TEST_F(ChimeiRaster, SingleBytePiecesOfABCShareOneCell)
{
    strip.SetChimei(QStringLiteral("ABC"));
    const DotGrid drawn = dotsAt(strip.stripImage(), 188, Fore);
    const DotGrid ab = referenceDots(ChimeiFace::Gothic, 14.25, 0, false, QStringLiteral("AB"));
    const DotGrid c = referenceDots(ChimeiFace::Gothic, 14.25, 0, false, QStringLiteral("C"));
    // Three bytes have step 0, so both pieces land on x 188. The result is the union of their
    // dots, because stamping the second must not erase the first where it is blank.
    DotGrid both{};
    for (int b = 0; b < 18; ++b)
        for (int a = 0; a < 18; ++a)
            both[b][a] = ab[b][a] || c[b][a];
    EXPECT_EQ(drawn, both);
    for (int x : litColumns(strip.stripImage()))
        EXPECT_TRUE(x >= 188 && x < 188 + Cell) << x;
}

TEST_F(ChimeiRaster, ALoneDigitAmongKanjiTakesACellAndTheKanjiAfterItStayWhole)
{
    // Five pieces, five cells: first x 27, step 81.
    strip.SetChimei(QString::fromUtf16(u"第2中学校"));
    const char16_t *const pieces[5] = {u"第", u"2", u"中", u"学", u"校"};
    // The lone digit counts as two bytes, so the name has ten and its pieces stand at 27, 108,
    // 189, 270 and 351.
    for (int i = 0; i < 5; ++i) {
        const DotGrid expected =
            referenceDots(ChimeiFace::Gothic, 14.25, 0, false, QString::fromUtf16(pieces[i]));
        ASSERT_GT(dotCount(expected), 0);
        EXPECT_EQ(dotsAt(strip.stripImage(), 27 + 81 * i, Fore), expected) << i;
    }
}

TEST_F(ChimeiRaster, BackColorErasesTheDotsAndForeColorColoursLaterOnes)
{
    strip.SetChimei(QStringLiteral("駅"));
    ASSERT_FALSE(litColumns(strip.stripImage()).empty());
    strip.setForeColor(0x000000FF);
    // No dot has the new red yet: the colour applies to later drawing and does not repaint what
    // stands there.
    EXPECT_EQ(dotsAt(strip.stripImage(), 188, 0x000000FF), DotGrid{}); // old dots keep green
    strip.setBackColor(0x00112233);
    QImage blank(432, 56, QImage::Format_RGB32);
    blank.fill(rgb(0x00112233));
    // The name is not redrawn on the new background; the strip stays blank until the next
    // SetChimei.
    EXPECT_EQ(strip.stripImage(), blank);
    EXPECT_EQ(strip.windowImage().pixel(200, 20), rgb(0x00112233));
    strip.SetChimei(QStringLiteral("駅"));
    EXPECT_GT(dotCount(dotsAt(strip.stripImage(), 188, 0x000000FF)), 0);
}

TEST_F(ChimeiRaster, WindowShowsTheStripOnePixelHigher)
{
    strip.SetChimei(QStringLiteral("駅前"));
    const QImage window = strip.windowImage();
    ASSERT_EQ(window.size(), QSize(432, 56));
    // Window row y shows strip row y + 1, so rows 0 to 54 show strip rows 1 to 55 and the strip's
    // top row is never seen.
    for (int y = 0; y < 55; ++y)
        for (int x = 0; x < 432; ++x)
            ASSERT_EQ(window.pixel(x, y), strip.stripImage().pixel(x, y + 1)) << x << "," << y;
    // The bottom row is the frame's background.
    for (int x = 0; x < 432; ++x)
        ASSERT_EQ(window.pixel(x, 55), rgb(Back));
    // What the widget paints is what windowImage says.
    strip.resize(432, 56);
    // QImage's comparison also takes in the pixel format, hence the conversion of the grabbed
    // picture to RGB32.
    EXPECT_EQ(strip.grab().toImage().convertToFormat(QImage::Format_RGB32), window);
}

TEST(ChimeiCtl_DRaster, DrawsWithoutPrefixWhateverTheText)
{
    // This variant does not use the fixture, so its colours are set here; the prefix colour is not
    // needed.
    ChimeiCtl_D plain;
    plain.setBackColor(Back);
    plain.setForeColor(Fore);
    plain.SetChimei(QStringLiteral("ー"));
    expectDotLattice(plain.stripImage(), 188, {rgb(Fore)});
    ChimeiCtl_DX dx;
    dx.setBackColor(Back);
    dx.setForeColor(Fore);
    dx.SetChimei(QStringLiteral("ー"));
    EXPECT_EQ(plain.stripImage(), dx.stripImage());
    // Eight double-byte characters fill the window exactly, 8 x 54 = 432, so the name stands; with
    // a prefix the same sixteen bytes would need a 540-pixel strip and scroll.
    plain.SetChimei(QStringLiteral("市役所前東口広場"));
    EXPECT_FALSE(plain.isScrolling());
    EXPECT_EQ(plain.stripWidth(), 432);
}

} // namespace
} // namespace faruna
