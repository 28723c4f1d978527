// The stop-name strip's layout table, vertical-form substitutions and face rules.

#include "controls/ChimeiLayout.h"
#include "controls/DotFace.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace faruna {
namespace {

struct LayoutCase
{
    int bytes;
    bool prefix;
    int firstX;
    int step;
    int pieces;
    int stripWidth;
    bool scrolls;
};

class ChimeiLayoutTable : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(ChimeiLayoutTable, MatchesTheSignboardPositions)
{
    const LayoutCase c = GetParam();
    const ChimeiLayout layout = chimeiLayout(c.bytes, c.prefix);
    EXPECT_EQ(layout.firstX, c.firstX);
    EXPECT_EQ(layout.step, c.step);
    EXPECT_EQ(layout.pieceCount, c.pieces);
    EXPECT_EQ(layout.stripWidth, c.stripWidth);
    EXPECT_EQ(layout.scrolls, c.scrolls);
    // A scrolling strip comes in from the right edge; a standing one starts at the left.
    EXPECT_EQ(layout.startX, c.scrolls ? 432 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ChimeiLayoutTable,
    ::testing::Values(
        // bytes, prefix, first x, step, pieces, strip width, scrolls
        LayoutCase{1, false, 0, 0, 1, 432, false}, LayoutCase{1, true, 0, 0, 5, 432, false},
        LayoutCase{2, false, 188, 0, 2, 432, false}, LayoutCase{2, true, 242, 0, 6, 432, false},
        LayoutCase{3, false, 188, 0, 3, 432, false}, // "ABC": two pieces on one spot
        LayoutCase{4, false, 135, 108, 4, 432, false}, LayoutCase{4, true, 188, 108, 8, 432, false},
        LayoutCase{6, false, 81, 108, 6, 432, false}, LayoutCase{6, true, 162, 81, 10, 432, false},
        LayoutCase{8, false, 67, 81, 8, 432, false}, LayoutCase{8, true, 135, 72, 12, 432, false},
        LayoutCase{10, false, 27, 81, 10, 432, false},
        LayoutCase{10, true, 135, 54, 14, 432, false},
        LayoutCase{12, false, 21, 66, 12, 432, false},
        LayoutCase{12, true, 108, 54, 16, 432, false},
        LayoutCase{13, true, 108, 54, 17, 432, false}, // 6 cells and a half: still stands
        // From 7 cells the prefix makes the name scroll, with the prefix on the strip.
        LayoutCase{14, false, 18, 57, 14, 432, false}, LayoutCase{14, true, 108, 54, 18, 486, true},
        LayoutCase{16, false, 0, 54, 16, 432, false}, LayoutCase{16, true, 108, 54, 20, 540, true},
        LayoutCase{17, false, 0, 54, 17, 432, false}, // the odd byte falls off the window
        LayoutCase{18, false, 0, 54, 18, 486, true}, LayoutCase{18, true, 108, 54, 22, 594, true},
        LayoutCase{24, false, 0, 54, 24, 648, true}, LayoutCase{24, true, 108, 54, 28, 756, true},
        LayoutCase{0, false, 0, 0, 0, 432, false}),
    [](const ::testing::TestParamInfo<LayoutCase> &info) {
        return "Bytes" + std::to_string(info.param.bytes) +
               (info.param.prefix ? "WithPrefix" : "Plain");
    });

TEST(ChimeiLayout, NamesAreCutIntoPiecesByCharacters)
{
    struct Case
    {
        const char16_t *name;
        std::vector<const char16_t *> pieces;
        int byteCount;
    };
    const Case cases[] = {
        // A lone single-byte character between double-byte ones is a piece of its own, so the
        // characters after it stay whole.
        {u"第2中学校", {u"第", u"2", u"中", u"学", u"校"}, 10},
        {u"3丁目", {u"3", u"丁", u"目"}, 6},
        {u"第2工業団地入口", {u"第", u"2", u"工", u"業", u"団", u"地", u"入", u"口"}, 16},
        // Two single-byte characters in a row share a piece; a lone one at the end counts one
        // byte, as the byte pairs always had it.
        {u"ABC", {u"AB", u"C"}, 3},
        {u"A", {u"A"}, 1},
        {u"AB停", {u"AB", u"停"}, 4},
        {u"12番ABC", {u"12", u"番", u"AB", u"C"}, 7},
        {u"ｱｲｳ駅", {u"ｱｲ", u"ｳ", u"駅"}, 6},
        {u"東京", {u"東", u"京"}, 4},
        // Lead bytes at the ends of their ranges, after an odd number of single-byte
        // characters: IBM-extension kanji (FA-FC), a user-defined character (F0-F9) and the
        // last row of the first kanji level (9F) are double-byte characters too.
        {u"3髙田", {u"3", u"髙", u"田"}, 6}, // 髙 FBFC
        {u"3欅台", {u"3", u"欅", u"台"}, 6}, // 欅 9F4F
        {u"A﨑", {u"A", u"﨑"}, 4},          // 﨑 FAB1
        {u"123德島", {u"12", u"3", u"德", u"島"}, 8},
        {u"ｱ濵", {u"ｱ", u"濵"}, 4},
        {u"1\uE000", {u"1", u"\uE000"}, 4}, // F040
        {u"1漾", {u"1", u"漾"}, 4},         // E040
        {u"", {}, 0},
    };
    for (const Case &c : cases) {
        const ChimeiPieces cut = chimeiPieces(QString::fromUtf16(c.name));
        QStringList expected;
        for (const char16_t *piece : c.pieces)
            expected << QString::fromUtf16(piece);
        EXPECT_EQ(cut.pieces, expected) << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(cut.byteCount, c.byteCount) << QString::fromUtf16(c.name).toStdString();
    }
}

struct FormCase
{
    const char16_t *piece;
    const char16_t *drawn;
};

TEST(ChimeiLayout, VerticalFormsAreDrawnHorizontally)
{
    const FormCase cases[] = {
        {u"丨", u"ー"},
        {u"｜", u"－"},
        {u"↓", u"→"},
        {u"↑", u"←"},
        // Only a piece that is exactly the vertical form is replaced.
        {u"ー", u"ー"},
        {u"→", u"→"},
        {u"A|", u"A|"},
        {u"駅", u"駅"},
        {u"", u""},
    };
    for (const FormCase &c : cases)
        EXPECT_EQ(horizontalForm(QString::fromUtf16(c.piece)), QString::fromUtf16(c.drawn))
            << QString::fromUtf16(c.piece).toStdString();
}

TEST(ChimeiLayout, FirstCharCodeIsSigned16Bit)
{
    EXPECT_EQ(firstCharCode(QStringLiteral("A")), 0x41);
    EXPECT_EQ(firstCharCode(QStringLiteral("ｱ")), 0xB1); // half-width kana: one byte
    EXPECT_EQ(firstCharCode(QStringLiteral("亜")), std::int16_t(0x889F));
    EXPECT_LT(firstCharCode(QStringLiteral("あ")), 0);
    EXPECT_EQ(firstCharCode(QStringLiteral("Ａ")), std::int16_t(0x8260));
    EXPECT_EQ(firstCharCode(QStringLiteral("AB")), 0x41);
    EXPECT_EQ(firstCharCode(QString()), 0);
}

struct FaceCase
{
    int fontMode;
    const char16_t *piece;
    ChimeiFace face;
};

TEST(ChimeiLayout, FontModeChoosesTheFacePerCharacter)
{
    using F = ChimeiFace;
    const FaceCase cases[] = {
        {0, u"あ", F::Gothic},
        {0, u"駅", F::Gothic},
        {0, u"A", F::Gothic},
        {1, u"あ", F::Mincho},
        {1, u"A", F::Mincho},
        // 2: kanji and single-byte characters in Gothic, everything below 亜 in Mincho.
        {2, u"駅", F::Gothic},
        {2, u"亜", F::Gothic},
        {2, u"A", F::Gothic},
        {2, u"ｱ", F::Gothic},
        {2, u"あ", F::Mincho},
        {2, u"ア", F::Mincho},
        {2, u"１", F::Mincho},
        {2, u"Ａ", F::Mincho},
        {2, u"ー", F::Mincho},
        {2, u"①", F::Mincho},
        {2, u"纊", F::Gothic}, // 0xED40: NEC-selected kanji, above 亜
        // 3: the reverse of 2.
        {3, u"駅", F::Mincho},
        {3, u"A", F::Mincho},
        {3, u"あ", F::Gothic},
        // 4: full-width digits and letters in Gothic, everything else in Mincho.
        {4, u"０", F::Gothic},
        {4, u"Ａ", F::Gothic},
        {4, u"ｚ", F::Gothic},
        {4, u"／", F::Mincho},
        {4, u"A", F::Mincho},
        {4, u"0", F::Mincho},
        {4, u"駅", F::Mincho},
        {4, u"あ", F::Mincho},
        // 5 and 6: the dot faces for every piece.
        {5, u"駅", F::DotGothic},
        {5, u"A", F::DotGothic},
        {6, u"あ", F::DotMincho},
        {6, u"Ａ", F::DotMincho},
        // Values not listed mean Gothic.
        {7, u"あ", F::Gothic},
        {-1, u"駅", F::Gothic},
    };
    for (const FaceCase &c : cases)
        EXPECT_EQ(faceForPiece(c.fontMode, QString::fromUtf16(c.piece)), c.face)
            << "FontMode " << c.fontMode << " " << QString::fromUtf16(c.piece).toStdString();
}

TEST(ChimeiLayout, TsugiwaFontModeChoosesBothFaces)
{
    using F = ChimeiFace;
    using Pair = std::pair<F, F>;
    EXPECT_EQ(tsugiwaFaces(0), Pair(F::Gothic, F::Gothic));
    EXPECT_EQ(tsugiwaFaces(1), Pair(F::Gothic, F::Mincho));
    EXPECT_EQ(tsugiwaFaces(2), Pair(F::Mincho, F::Mincho));
    EXPECT_EQ(tsugiwaFaces(3), Pair(F::Mincho, F::Gothic));
    EXPECT_EQ(tsugiwaFaces(4), Pair(F::DotGothic, F::DotGothic));
    EXPECT_EQ(tsugiwaFaces(5), Pair(F::DotMincho, F::DotMincho));
    EXPECT_FALSE(tsugiwaFaces(6).has_value());
    EXPECT_FALSE(tsugiwaFaces(-1).has_value());
    EXPECT_EQ(faceName(F::Gothic), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(faceName(F::Mincho), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(faceName(F::DotGothic), dotFaceName(DotStyle::Gothic));
    EXPECT_EQ(faceName(F::DotMincho), dotFaceName(DotStyle::Mincho));
}

} // namespace
} // namespace faruna
