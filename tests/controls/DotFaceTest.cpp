// The dot faces of the stop-name strip: the glyphs of the 16-dot JIS bitmap fonts set into the
// middle of the 18 x 18 cell dot for dot, the small "は" from the 12-dot fonts, half-width
// characters from the 8 x 16 font, and the outline face wherever a dot face cannot draw.

#include "ChimeiDots.h"

#include "controls/ChimeiCtl_DX.h"
#include "controls/DotFace.h"
#include "controls/ScrollClock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

namespace faruna {
namespace {

using test::dotCount;
using test::DotGrid;
using test::dotsAt;
using test::rgb;

constexpr OleColor Back = 0x00202020;
constexpr OleColor Fore = 0x0000FF00;
constexpr OleColor Prefix = 0x00FF0000;
constexpr int Cell = 54;

const QString SystemFonts = QStringLiteral("/usr/share/fonts/X11/misc");

QString systemFont(const char *file)
{
    return SystemFonts + u'/' + QString::fromLatin1(file);
}

// A glyph as the font file holds it, read here through FreeType straight from the installed
// file (FreeType unpacks the gzip itself).
struct FontGlyph
{
    int left = 0; // from the pen position
    int top = 0;  // from the line's top
    int width = 0;
    int height = 0;
    std::vector<std::vector<bool>> rows;
};

FontGlyph readGlyph(const char *file, unsigned code)
{
    FontGlyph glyph;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    const QByteArray path = QFile::encodeName(systemFont(file));
    EXPECT_EQ(FT_New_Face(library, path.constData(), 0, &face), 0) << file;
    if (!face) {
        FT_Done_FreeType(library);
        return glyph;
    }
    EXPECT_EQ(FT_Select_Size(face, 0), 0);
    if (!face->charmap)
        FT_Set_Charmap(face, face->charmaps[0]);
    const FT_UInt index = FT_Get_Char_Index(face, code);
    EXPECT_NE(index, 0u) << file << " has no glyph " << std::hex << code;
    if (index && FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME) == 0) {
        const FT_Bitmap &bitmap = face->glyph->bitmap;
        glyph.left = face->glyph->bitmap_left;
        glyph.top = int(face->size->metrics.ascender >> 6) - face->glyph->bitmap_top;
        glyph.width = int(bitmap.width);
        glyph.height = int(bitmap.rows);
        for (int y = 0; y < glyph.height; ++y) {
            std::vector<bool> row;
            for (int x = 0; x < glyph.width; ++x)
                row.push_back((bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1);
            glyph.rows.push_back(row);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return glyph;
}

// A character's code in the JIS fonts, by way of EUC-JP: its JIS X 0208 code with the high bits
// set, half-width kana behind the byte 0x8E, ASCII as it is.
unsigned jisCode(const QString &character)
{
    QStringEncoder euc("EUC-JP", QStringEncoder::Flag::Stateless);
    const QByteArray bytes = euc(character);
    EXPECT_FALSE(euc.hasError());
    if (bytes.size() == 1)
        return quint8(bytes[0]);
    EXPECT_EQ(bytes.size(), 2);
    if (quint8(bytes[0]) == 0x8E)
        return quint8(bytes[1]);
    return ((unsigned(quint8(bytes[0])) << 8) | quint8(bytes[1])) - 0x8080;
}

FontGlyph glyphOf(const char *file, const char16_t *character)
{
    return readGlyph(file, jisCode(QString::fromUtf16(character)));
}

// The glyph set into an empty cell with the pen at (left, top): the top-left of its line.
void place(DotGrid &grid, const FontGlyph &glyph, int left, int top)
{
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x) {
            const int a = left + glyph.left + x;
            const int b = top + glyph.top + y;
            if (glyph.rows[y][x] && a >= 0 && a < 18 && b >= 0 && b < 18)
                grid[b][a] = true;
        }
}

DotGrid placed(const FontGlyph &glyph, int left, int top)
{
    DotGrid grid{};
    place(grid, glyph, left, top);
    return grid;
}

// The full-width glyphs are the whole 16 x 16 square of the font's line.
void expectSquareGlyph(const FontGlyph &glyph, int size)
{
    EXPECT_EQ(glyph.width, size);
    EXPECT_EQ(glyph.height, size);
    EXPECT_EQ(glyph.left, 0);
    EXPECT_EQ(glyph.top, 0);
}

int inkPixels(const QImage &strip)
{
    int n = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            n += strip.pixel(x, y) != rgb(Back);
    return n;
}

class DotFaceStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setDotFontFolder({});
        colour(strip);
    }
    void TearDown() override { setDotFontFolder({}); }

    static void colour(ChimeiCtl_DX &s)
    {
        s.setBackColor(Back);
        s.setForeColor(Fore);
        s.setTsugiwaColor(Prefix);
    }
    // What another strip shows for the same name and options: the outline faces to compare.
    static QImage drawn(const QString &name, std::int16_t fontMode, std::int16_t tsugiwaMode = 0,
                        std::int16_t tsugiwaFontMode = 0)
    {
        ChimeiCtl_DX other;
        colour(other);
        other.setFontMode(fontMode);
        other.setTsugiwaMode(tsugiwaMode);
        other.setTsugiwaFontMode(tsugiwaFontMode);
        other.SetChimei(name);
        return other.stripImage();
    }

    ChimeiCtl_DX strip;
};

TEST_F(DotFaceStrip, KanjiAreTheFontsOwnBitmapsInTheMiddleOfTheCell)
{
    struct Case
    {
        std::int16_t fontMode;
        const char *file;
        const char16_t *character;
        std::int16_t outlineMode; // the outline face of the same style
    };
    const Case cases[] = {
        {5, "shnmk16.pcf.gz", u"療", 0},
        {5, "shnmk16.pcf.gz", u"次", 0},
        {6, "shnmk16min.pcf.gz", u"療", 1},
        {6, "shnmk16min.pcf.gz", u"次", 1},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.character);
        SCOPED_TRACE(name.toStdString() + " FontMode " + std::to_string(c.fontMode));
        const FontGlyph glyph = glyphOf(c.file, c.character);
        expectSquareGlyph(glyph, 16);
        strip.setFontMode(c.fontMode);
        strip.SetChimei(name);
        const DotGrid dots = dotsAt(strip.stripImage(), 188, Fore);
        EXPECT_EQ(dots, placed(glyph, 1, 1));
        EXPECT_GT(dotCount(dots), 40);
        // Nothing else on the strip, and not what the outline face prints.
        EXPECT_EQ(inkPixels(strip.stripImage()), 4 * dotCount(dots));
        EXPECT_NE(strip.stripImage(), drawn(name, c.outlineMode));
    }
    // The two dot faces are two designs (療 and 次 happen to be alike in both).
    EXPECT_NE(drawn(QStringLiteral("駅"), 5), drawn(QStringLiteral("駅"), 6));
}

TEST_F(DotFaceStrip, PrefixTakesTheDotFacesAndTheSmallHaComesFromTheTwelveDotFont)
{
    struct Case
    {
        std::int16_t tsugiwaMode;
        std::int16_t tsugiwaFontMode;
        const char *kanjiFile;
        const char *haFile;
        int haSize;
        int haTop; // the line's top row in the cell
    };
    const Case cases[] = {
        {2, 4, "shnmk16.pcf.gz", "shnmk16.pcf.gz", 16, 1},
        {1, 4, "shnmk16.pcf.gz", "shnmk12.pcf.gz", 12, 5},
        {2, 5, "shnmk16min.pcf.gz", "shnmk16min.pcf.gz", 16, 1},
        {1, 5, "shnmk16min.pcf.gz", "shnmk12min.pcf.gz", 12, 5},
    };
    strip.setFontMode(5);
    const FontGlyph port = glyphOf("shnmk16.pcf.gz", u"港");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.tsugiwaMode) + " " + std::to_string(c.tsugiwaFontMode));
        strip.setTsugiwaMode(c.tsugiwaMode);
        strip.setTsugiwaFontMode(c.tsugiwaFontMode);
        strip.SetChimei(QStringLiteral("港"));
        const QImage &image = strip.stripImage();
        const FontGlyph tsugi = glyphOf(c.kanjiFile, u"次");
        const FontGlyph ha = glyphOf(c.haFile, u"は");
        expectSquareGlyph(tsugi, 16);
        expectSquareGlyph(ha, c.haSize);
        EXPECT_EQ(dotsAt(image, 0, Prefix), placed(tsugi, 1, 1));
        // The small "は" stands where the outline face puts it: four dots lower, so that it
        // ends on the bottom row of the large one.
        EXPECT_EQ(dotsAt(image, Cell, Prefix), placed(ha, 1, c.haTop));
        EXPECT_EQ(dotsAt(image, 242, Fore), placed(port, 1, 1));
        EXPECT_EQ(inkPixels(image),
                  4 * (dotCount(placed(tsugi, 1, 1)) + dotCount(placed(ha, 1, c.haTop)) +
                       dotCount(placed(port, 1, 1))));
    }
}

TEST_F(DotFaceStrip, ALongNameScrollsWithEveryCellFromTheFont)
{
    ManualScrollClock clock;
    strip.setScrollClock(&clock);
    strip.setFontMode(5);
    strip.setTsugiwaMode(2);
    strip.setTsugiwaFontMode(4);
    const QString name = QStringLiteral("市立総合医療センター前");
    strip.SetChimei(name);
    const QImage image = strip.stripImage();
    ASSERT_EQ(image.width(), Cell * (name.size() + 2));
    EXPECT_TRUE(strip.isScrolling());
    EXPECT_EQ(dotsAt(image, 0, Prefix), placed(glyphOf("shnmk16.pcf.gz", u"次"), 1, 1));
    EXPECT_EQ(dotsAt(image, Cell, Prefix), placed(glyphOf("shnmk16.pcf.gz", u"は"), 1, 1));
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QString character = name.mid(i, 1);
        SCOPED_TRACE(character.toStdString());
        EXPECT_EQ(dotsAt(image, Cell * int(i + 2), Fore),
                  placed(readGlyph("shnmk16.pcf.gz", jisCode(character)), 1, 1));
    }
    // Moving only moves the strip: its dots stay as drawn.
    clock.advance(4000);
    strip.advanceScroll();
    EXPECT_LT(strip.stripX(), 432);
    EXPECT_EQ(strip.stripImage(), image);
}

TEST_F(DotFaceStrip, HalfWidthCharactersComeFromTheEightBySixteenFont)
{
    struct Case
    {
        const char16_t *name;
        int x; // where the piece stands
    };
    // Two half-width characters share a cell; one alone stands at the left of the line.
    const Case cases[] = {{u"AB", 188}, {u"ﾊﾞ", 188}, {u"ｱ", 0}, {u"7", 0}};
    for (std::int16_t fontMode : {std::int16_t(5), std::int16_t(6)}) {
        strip.setFontMode(fontMode);
        for (const Case &c : cases) {
            const QString name = QString::fromUtf16(c.name);
            SCOPED_TRACE(name.toStdString());
            strip.SetChimei(name);
            DotGrid expected{};
            for (qsizetype i = 0; i < name.size(); ++i) {
                const FontGlyph glyph = readGlyph("shnm8x16r.pcf.gz", jisCode(name.mid(i, 1)));
                EXPECT_EQ(glyph.width, 8);
                EXPECT_EQ(glyph.height, 16);
                place(expected, glyph, 1 + 8 * int(i), 1);
            }
            EXPECT_GT(dotCount(expected), 8);
            EXPECT_EQ(dotsAt(strip.stripImage(), c.x, Fore), expected);
        }
    }
}

TEST_F(DotFaceStrip, BoldOverstrikesTheGlyphOneDotToTheRight)
{
    strip.setFontMode(5);
    strip.setFontBold(true);
    strip.SetChimei(QStringLiteral("療"));
    const DotGrid plain = placed(glyphOf("shnmk16.pcf.gz", u"療"), 1, 1);
    DotGrid expected{};
    for (int b = 0; b < 18; ++b)
        for (int a = 0; a < 18; ++a)
            expected[b][a] = plain[b][a] || (a > 0 && plain[b][a - 1]);
    EXPECT_EQ(dotsAt(strip.stripImage(), 188, Fore), expected);
    EXPECT_GT(dotCount(expected), dotCount(plain));
}

TEST_F(DotFaceStrip, CharactersOutsideJisX0208AreDrawnInTheOutlineFace)
{
    // 髙 (0xFBFC) is an IBM extension, ① (0x8740) a NEC special character: neither font has
    // them, so each piece goes to the outline face of the dot face's style, its neighbours not.
    struct Case
    {
        std::int16_t fontMode;
        const char16_t *name;
        std::int16_t outlineMode;
        const char *file;
    };
    const Case cases[] = {
        {5, u"高髙", 0, "shnmk16.pcf.gz"},
        {6, u"高髙", 1, "shnmk16min.pcf.gz"},
        {5, u"高①", 0, "shnmk16.pcf.gz"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        strip.setFontMode(c.fontMode);
        strip.SetChimei(name);
        const QImage outline = drawn(name, c.outlineMode);
        EXPECT_EQ(dotsAt(strip.stripImage(), 135, Fore),
                  placed(readGlyph(c.file, jisCode(name.left(1))), 1, 1));
        EXPECT_EQ(dotsAt(strip.stripImage(), 243, Fore), dotsAt(outline, 243, Fore));
        EXPECT_GT(dotCount(dotsAt(outline, 243, Fore)), 30);
    }
}

// A gzip stream of bytes, as the font files are packed.
QByteArray gzip(const QByteArray &bytes)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray gunzipped(const QByteArray &packed)
{
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, 16 + MAX_WBITS), Z_OK);
    QByteArray out(8 * 1024 * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return out;
}

TEST_F(DotFaceStrip, MissingOrBadFontFilesFallBackToTheOutlineFace)
{
    const QByteArray gothic = test::readFile(systemFont("shnmk16.pcf.gz"));
    const QByteArray halfWidth = test::readFile(systemFont("shnm8x16r.pcf.gz"));
    ASSERT_GT(gothic.size(), 100000);
    ASSERT_GT(halfWidth.size(), 1000);
    using Setup = std::function<void(const QDir &)>;
    auto gothicIs = [](const QByteArray &bytes) {
        return [bytes](const QDir &dir) {
            test::writeFile(dir.filePath(QStringLiteral("shnmk16.pcf.gz")), bytes);
        };
    };
    struct Case
    {
        const char *what;
        Setup setup;
        bool dots; // whether 療 comes from the dot face
    };
    const Case cases[] = {
        // The real file in the folder named: the folder really is the one read.
        {"the real file", gothicIs(gothic), true},
        {"the real file unpacked", gothicIs(gunzipped(gothic)), true},
        {"a link to the real file",
         [](const QDir &dir) {
             QFile::link(systemFont("shnmk16.pcf.gz"), dir.filePath("shnmk16.pcf.gz"));
         },
         true},
        {"no files", [](const QDir &) {}, false},
        {"a folder", [](const QDir &dir) { dir.mkdir(QStringLiteral("shnmk16.pcf.gz")); }, false},
        {"a FIFO",
         [](const QDir &dir) {
             ASSERT_EQ(
                 ::mkfifo(QFile::encodeName(dir.filePath("shnmk16.pcf.gz")).constData(), 0600), 0);
         },
         false},
        {"a dangling link",
         [](const QDir &dir) {
             QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath("shnmk16.pcf.gz"));
         },
         false},
        {"an empty file", gothicIs({}), false},
        {"no font", gothicIs(QByteArray(5000, 'x')), false},
        {"a cut gzip stream", gothicIs(gothic.left(gothic.size() / 2)), false},
        {"a damaged gzip stream", gothicIs(gothic.left(20) + QByteArray(5000, '\x55')), false},
        {"the half-width font in its place", gothicIs(halfWidth), false},
        // The real font with bytes after it past the limits: whole, it would load.
        {"a file past the size limit",
         gothicIs(gothic + QByteArray(DotFont::MaxFileBytes - gothic.size() + 1, '\0')), false},
        {"a stream unpacking past the limit",
         gothicIs(gzip(gunzipped(gothic) + QByteArray(DotFont::MaxFontBytes, '\0'))), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        c.setup(QDir(dir.path()));
        setDotFontFolder(dir.path());
        EXPECT_EQ(dotFontFolder(), dir.path());
        ChimeiCtl_DX shown;
        colour(shown);
        shown.setFontMode(5);
        shown.SetChimei(QStringLiteral("療"));
        if (c.dots) {
            EXPECT_EQ(dotsAt(shown.stripImage(), 188, Fore),
                      placed(glyphOf("shnmk16.pcf.gz", u"療"), 1, 1));
        } else {
            EXPECT_EQ(shown.stripImage(), drawn(QStringLiteral("療"), 0));
            EXPECT_EQ(dotFace(DotStyle::Gothic, 16), nullptr);
        }
        // The mincho and its prefix find no file in any of these folders.
        EXPECT_EQ(drawn(QStringLiteral("港"), 6, 2, 5), drawn(QStringLiteral("港"), 1, 2, 2));
    }
}

TEST_F(DotFaceStrip, EachFileOfAFaceThatIsMissingLeavesOnlyItsCharactersToTheOutlineFace)
{
    // The 16-dot kanji font without its half-width partner and without the 12-dot fonts:
    // kanji in dots, "AB" and the small "は" in the outline face.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile::copy(systemFont("shnmk16.pcf.gz"), QDir(dir.path()).filePath("shnmk16.pcf.gz"));
    setDotFontFolder(dir.path());
    strip.setFontMode(5);
    strip.setTsugiwaMode(1);
    strip.setTsugiwaFontMode(4);
    strip.SetChimei(QStringLiteral("港AB"));
    const QImage outline = drawn(QStringLiteral("港AB"), 0, 1, 0);
    const QImage &image = strip.stripImage();
    EXPECT_EQ(dotsAt(image, 0, Prefix), placed(glyphOf("shnmk16.pcf.gz", u"次"), 1, 1));
    EXPECT_EQ(dotsAt(image, Cell, Prefix), dotsAt(outline, Cell, Prefix));
    EXPECT_EQ(dotsAt(image, 188, Fore), placed(glyphOf("shnmk16.pcf.gz", u"港"), 1, 1));
    EXPECT_EQ(dotsAt(image, 296, Fore), dotsAt(outline, 296, Fore));
    EXPECT_GT(dotCount(dotsAt(outline, 296, Fore)), 10);
    EXPECT_EQ(dotFace(DotStyle::Gothic, 12), nullptr);
    ASSERT_NE(dotFace(DotStyle::Gothic, 16), nullptr);
    EXPECT_EQ(dotFace(DotStyle::Gothic, 16)->size(), 16);
}

TEST(DotFaceCodes, EveryJisX0208CharacterFindsTheRowAndCellEucJpGivesIt)
{
    // Each character of code page 932's JIS X 0208 rows by its own code (the vendors'
    // duplicates of a few symbols skipped: the code page writes those by the JIS code).
    QStringDecoder decode("windows-31j");
    int compared = 0;
    for (unsigned lead = 0x81; lead <= 0xEF; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            QStringDecoder decoder("windows-31j");
            const QString character = decoder(QByteArray(pair, 2));
            if (decoder.hasError() || character.size() != 1 || character == QChar(0xFFFD))
                continue;
            QStringEncoder cp932("windows-31j", QStringEncoder::Flag::Stateless);
            if (cp932(character) != QByteArray(pair, 2))
                continue;
            QStringEncoder euc("EUC-JP", QStringEncoder::Flag::Stateless);
            const QByteArray bytes = euc(character);
            if (euc.hasError() || bytes.size() != 2 || quint8(bytes[0]) < 0xA1)
                continue;
            const unsigned code = (lead << 8) | trail;
            EXPECT_EQ(jisOfCp932(code),
                      ((unsigned(quint8(bytes[0])) << 8) | quint8(bytes[1])) - 0x8080)
                << std::hex << code;
            ++compared;
        }
    }
    // 6,879 characters of JIS X 0208 and the NEC specials EUC-JP also holds.
    EXPECT_GT(compared, 6879);
}

TEST(DotFaceCodes, CodesOutsideJisX0208HaveNoRowAndCell)
{
    const std::pair<unsigned, unsigned> cases[] = {
        {0x8140, 0x2121},                           // the ideographic space, first of all
        {0x889F, 0x3021},                           // 亜
        {0x97C3, 0x4E45},                           // 療
        {0x8E9F, 0x3C21},                           // 次
        {0x9FFC, 0x5E7E},                           // last code of the first lead byte block
        {0xE040, 0x5F21},                           // first of the second
        {0xEAA4, 0x7426},                           // 熙, the last kanji
        {0xFBFC, 0},                                // 髙: IBM extension
        {0xFA40, 0},      {0xF040, 0},              // user-defined
        {0x813F, 0},                                // trail bytes below 0x40
        {0x817F, 0},      {0x81FD, 0}, {0xA0A0, 0}, // no lead byte
        {0x0041, 0},
    };
    for (const auto &[code, jis] : cases)
        EXPECT_EQ(jisOfCp932(code), jis) << std::hex << code;
}

TEST(DotFont, TheSystemFontsAreOneStrikeInTheirJisCharacterSet)
{
    const std::unique_ptr<DotFont> kanji = DotFont::open(systemFont("shnmk16.pcf.gz"));
    ASSERT_NE(kanji, nullptr);
    EXPECT_EQ(kanji->charset(), QStringLiteral("JISX0208.1983-0"));
    EXPECT_EQ(kanji->height(), 16);
    const std::unique_ptr<DotFont> half = DotFont::open(systemFont("shnm6x12r.pcf.gz"));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->charset(), QStringLiteral("JISX0201.1976-0"));
    EXPECT_EQ(half->height(), 12);
    EXPECT_EQ(half->ascent(), 10);
}

TEST(DotFaceNames, TheScratchCellKnowsTheDotFacesByName)
{
    EXPECT_EQ(dotStyleOfFace(dotFaceName(DotStyle::Gothic)), DotStyle::Gothic);
    EXPECT_EQ(dotStyleOfFace(dotFaceName(DotStyle::Mincho)), DotStyle::Mincho);
    EXPECT_FALSE(dotStyleOfFace(QStringLiteral("ＭＳ ゴシック")).has_value());
    EXPECT_NE(dotFaceName(DotStyle::Gothic), dotFaceName(DotStyle::Mincho));
    EXPECT_EQ(outlineFaceOf(DotStyle::Gothic), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(outlineFaceOf(DotStyle::Mincho), QStringLiteral("ＭＳ 明朝"));
    // Only the strikes there are.
    EXPECT_EQ(dotFace(DotStyle::Gothic, 14), nullptr);
}

} // namespace
} // namespace faruna
