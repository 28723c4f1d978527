#include "ChimeiLayout.h"

#include "common/Cp932.h"
#include "controls/DotFace.h"

#include <algorithm>
#include <array>

namespace faruna {

namespace {

struct Placement
{
    int firstX;
    int step;
};

// By cell count C = 0..9 (9 stands for every longer name): first x and step of the pieces.
// The short names are spread over the window by hand-picked positions, as the signboards had
// them; from 8 cells on (6 with the prefix) the cells simply follow each other.
constexpr std::array<Placement, 10> PlainPlacement = {{
    {0, 0},
    {188, 0},
    {135, 108},
    {81, 108},
    {67, 81},
    {27, 81},
    {21, 66},
    {18, 57},
    {0, 54},
    {0, 54},
}};
constexpr std::array<Placement, 10> PrefixPlacement = {{
    {0, 0},
    {242, 0},
    {188, 108},
    {162, 81},
    {135, 72},
    {135, 54},
    {108, 54},
    {108, 54},
    {108, 54},
    {108, 54},
}};

// Code page 932 codes (unsigned) that the face rules test against.
constexpr int FirstKanji = 0x889F; // 亜
constexpr int FullWidthDigitZero = 0x824F;
constexpr int FullWidthSmallZ = 0x829A;

// A lead byte of a double-byte character in code page 932.
bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

} // namespace

ChimeiPieces chimeiPieces(const QString &text)
{
    const QByteArray bytes = toCp932(text);
    ChimeiPieces result;
    QByteArray pendingSingle; // a single-byte character waiting for a partner
    bool lastWasLoneSingle = false;
    const auto flushSingle = [&] {
        if (pendingSingle.isEmpty())
            return;
        result.pieces.append(fromCp932(pendingSingle));
        pendingSingle.clear();
        lastWasLoneSingle = true;
    };
    for (qsizetype i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (isLeadByte(byte) && i + 1 < bytes.size()) {
            flushSingle();
            result.pieces.append(fromCp932(bytes.mid(i, 2)));
            lastWasLoneSingle = false;
            i += 2;
            continue;
        }
        pendingSingle.append(bytes[i]);
        ++i;
        if (pendingSingle.size() == 2) {
            result.pieces.append(fromCp932(pendingSingle));
            pendingSingle.clear();
            lastWasLoneSingle = false;
        }
    }
    flushSingle();
    result.byteCount =
        std::int32_t(2 * result.pieces.size()) - (lastWasLoneSingle && !result.pieces.isEmpty());
    return result;
}

ChimeiLayout chimeiLayout(std::int32_t byteCount, bool prefix)
{
    const std::int32_t bytes = std::max<std::int32_t>(byteCount, 0);
    const std::int32_t cells = bytes / 2;
    const Placement place =
        (prefix ? PrefixPlacement : PlainPlacement)[std::min<std::int32_t>(cells, 9)];
    ChimeiLayout layout;
    layout.firstX = place.firstX;
    layout.step = place.step;
    // The prefix takes four bytes' worth of pieces: its two cells.
    layout.pieceCount = prefix ? bytes + 2 * ChimeiPrefixCells : bytes;
    const std::int32_t stripCells = layout.pieceCount / 2;
    layout.scrolls = stripCells >= 9;
    layout.stripWidth = std::max<std::int32_t>(ChimeiWindow, ChimeiCell * stripCells);
    layout.startX = layout.scrolls ? ChimeiWindow : 0;
    return layout;
}

QString horizontalForm(const QString &piece)
{
    if (piece == u"丨")
        return QStringLiteral("ー");
    if (piece == u"｜")
        return QStringLiteral("－");
    if (piece == u"↓")
        return QStringLiteral("→");
    if (piece == u"↑")
        return QStringLiteral("←");
    return piece;
}

QString faceName(ChimeiFace face)
{
    switch (face) {
    case ChimeiFace::Mincho:
        return QStringLiteral("ＭＳ 明朝");
    case ChimeiFace::DotGothic:
        return dotFaceName(DotStyle::Gothic);
    case ChimeiFace::DotMincho:
        return dotFaceName(DotStyle::Mincho);
    default:
        return QStringLiteral("ＭＳ ゴシック");
    }
}

std::int16_t firstCharCode(const QString &piece)
{
    if (piece.isEmpty())
        return 0;
    const qsizetype length = piece.at(0).isHighSurrogate() && piece.size() > 1 ? 2 : 1;
    const QByteArray bytes = toCp932(piece.left(length));
    if (bytes.isEmpty())
        return 0;
    if (bytes.size() == 1)
        return std::int16_t(quint8(bytes[0]));
    return std::int16_t(quint16((quint8(bytes[0]) << 8) | quint8(bytes[1])));
}

ChimeiFace faceForPiece(int fontMode, const QString &piece)
{
    // Double-byte codes are negative as signed 16-bit numbers; working on the unsigned code
    // with single-byte codes kept apart gives the same order.
    const std::int16_t k = firstCharCode(piece);
    const int code = quint16(k);
    const bool doubleByte = k < 0;
    const bool belowKanji = doubleByte && code < FirstKanji;
    switch (fontMode) {
    case 1:
        return ChimeiFace::Mincho;
    case 2:
        return belowKanji ? ChimeiFace::Mincho : ChimeiFace::Gothic;
    case 3:
        return belowKanji ? ChimeiFace::Gothic : ChimeiFace::Mincho;
    case 4:
        return doubleByte && code >= FullWidthDigitZero && code <= FullWidthSmallZ
                   ? ChimeiFace::Gothic
                   : ChimeiFace::Mincho;
    case 5:
        return ChimeiFace::DotGothic;
    case 6:
        return ChimeiFace::DotMincho;
    default:
        return ChimeiFace::Gothic;
    }
}

std::optional<std::pair<ChimeiFace, ChimeiFace>> tsugiwaFaces(int tsugiwaFontMode)
{
    using F = ChimeiFace;
    switch (tsugiwaFontMode) {
    case 0:
        return std::pair{F::Gothic, F::Gothic};
    case 1:
        return std::pair{F::Gothic, F::Mincho};
    case 2:
        return std::pair{F::Mincho, F::Mincho};
    case 3:
        return std::pair{F::Mincho, F::Gothic};
    case 4:
        return std::pair{F::DotGothic, F::DotGothic};
    case 5:
        return std::pair{F::DotMincho, F::DotMincho};
    default:
        return std::nullopt;
    }
}

} // namespace faruna
