#pragma once
// Where the stop-name strip puts the pieces of a name: the layout table by cell count, the
// vertical-writing forms the strip draws horizontally, and the face chosen per character.
// No window here: the control and the tests share these rules.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

namespace faruna {

// The strip's geometry in pixels.
inline constexpr int ChimeiCell = 54;       // one character: 18 dots on a 3-pixel pitch
inline constexpr int ChimeiWindow = 432;    // the visible window: 8 cells
inline constexpr int ChimeiPrefixCells = 2; // "次は"

struct ChimeiLayout
{
    int firstX = 0;     // strip x of the first piece
    int step = 0;       // distance between pieces
    int pieceCount = 0; // N: two-byte pieces to draw (those past the end are empty)
    int stripWidth = ChimeiWindow;
    int startX = 0; // where the strip stands right after drawing
    bool scrolls = false;
};

// A name cut into the pieces the strip draws, one cell each, by characters of its code page 932
// form: a double-byte character is a piece; two single-byte characters in a row share one (two
// narrow characters in a cell); a single-byte character alone is a piece of its own.
// byteCount is what the layout measures: two bytes a piece, except a lone single-byte character
// at the end, which counts one. For text whose byte pairs never split a character (every run of
// single-byte characters even, but perhaps the last) this is the byte count, and the pieces
// are the byte pairs.
struct ChimeiPieces
{
    QStringList pieces;
    std::int32_t byteCount = 0;
};
ChimeiPieces chimeiPieces(const QString &text);

// The layout of a name of byteCount code page 932 bytes, with or without the prefix.
ChimeiLayout chimeiLayout(std::int32_t byteCount, bool prefix);

// "丨" "｜" "↓" "↑" are vertical-writing forms on the signboards; the strip runs
// horizontally, so a piece that is exactly one of them is drawn as its horizontal twin.
QString horizontalForm(const QString &piece);

enum class ChimeiFace
{
    Gothic,
    Mincho,
    DotGothic, // the 16-dot bitmap faces, offered after the device's own
    DotMincho,
};

// The face names the strip asks for: the Windows faces (served by IPA Gothic and IPA Mincho)
// and the dot faces.
QString faceName(ChimeiFace face);

// The code page 932 code of the piece's first character as the firmware saw it: a signed
// 16-bit number, negative for double-byte codes, 0..255 for single-byte ones.
std::int16_t firstCharCode(const QString &piece);

// The face of one piece under FontMode; 5 and 6 are the dot Gothic and the dot Mincho for every
// piece; values outside 0..6 mean Gothic.
ChimeiFace faceForPiece(int fontMode, const QString &piece);

// Faces of "次" and "は" under TsugiwaFontMode, 4 and 5 the dot Gothic and the dot Mincho for
// both; nothing for values outside 0..5 (the scratch cell then keeps the face it had).
std::optional<std::pair<ChimeiFace, ChimeiFace>> tsugiwaFaces(int tsugiwaFontMode);

} // namespace faruna
