#pragma once
// The dot faces of the stop-name strip: Debian's JIS bitmap fonts (16 and 12 dots), whose
// glyphs were drawn dot by dot for small matrices like the strip's. An outline face printed in
// monochrome at 19 pixels breaks the strokes of complex kanji; these glyphs are set into the
// 18 x 18 cell exactly as drawn, without scaling or smoothing.

#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace faruna {

// One glyph as its font draws it: the ink box and its dots.
struct DotGlyph
{
    int left = 0; // ink box from the pen position, pixels; top counts down from the line's top
    int top = 0;
    int width = 0;
    int height = 0;
    int advance = 0;        // pixels to the next character
    std::vector<bool> dots; // row by row, width x height

    bool dot(int x, int y) const { return dots[std::size_t(y) * std::size_t(width) + x]; }
};

// One bitmap font file (PCF, gzip-compressed or plain) with one strike. Glyphs are looked up by
// the font's own codes: JIS X 0208 row-and-cell codes (0x2121 up) in the kanji fonts, JIS X
// 0201 bytes in the half-width ones.
class DotFont
{
public:
    // Outside files are read only up to these sizes (the real ones are well under 1 MB).
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
    static constexpr qint64 MaxFontBytes = 16 * 1024 * 1024; // unpacked

    // Nothing when the file is missing, is no regular file, is larger than the limits, or holds no
    // bitmap font of one strike.
    static std::unique_ptr<DotFont> open(const QString &path);
    // The same from the file's bytes.
    static std::unique_ptr<DotFont> fromBytes(const QByteArray &bytes);
    ~DotFont();
    DotFont(const DotFont &) = delete;
    DotFont &operator=(const DotFont &) = delete;

    int height() const { return m_height; } // the strike, pixels
    int ascent() const { return m_ascent; } // from the line's top to the baseline
    // The character set its codes belong to, as X names it: "JISX0208.1983-0", "JISX0201.1976-0".
    QString charset() const { return m_charset; }
    std::optional<DotGlyph> glyph(unsigned code) const;

private:
    struct Handles;
    explicit DotFont(std::unique_ptr<Handles> handles);

    std::unique_ptr<Handles> m_handles;
    int m_height = 0;
    int m_ascent = 0;
    QString m_charset;
};

// A face in one size: the full-width JIS X 0208 font and its half-width JIS X 0201 partner.
// Characters are taken by their code page 932 form, as the device stored its names, so the
// single byte 0x5C is the yen sign, as Japanese Windows shows it.
class DotFace
{
public:
    DotFace(std::unique_ptr<DotFont> fullWidth, std::unique_ptr<DotFont> halfWidth);
    ~DotFace();

    int size() const; // the strike: 16 or 12 dots

    // Draws text with the top-left of its line at (left, top) of image in ink, one glyph after
    // the other, clipped to the image. Draws nothing and returns false when a character has no
    // glyph in this face: a face that cannot draw the whole piece leaves it to another.
    bool print(QImage &image, int left, int top, const QString &text, QRgb ink) const;

private:
    std::unique_ptr<DotFont> m_fullWidth;
    std::unique_ptr<DotFont> m_halfWidth;
};

enum class DotStyle
{
    Gothic,
    Mincho,
};

// The names the strip's scratch cell knows the dot faces by, and back.
QString dotFaceName(DotStyle style);
std::optional<DotStyle> dotStyleOfFace(const QString &face);
// The outline face that stands in for a dot face where it has no glyph or no file.
QString outlineFaceOf(DotStyle style);

// The face of a style with a strike of 16 or 12 dots, read at first use from the font folder;
// nullptr when its files are missing or unreadable (the strip then prints the outline face).
const DotFace *dotFace(DotStyle style, int dots);

// The folder the dot fonts are read from: Debian's X11 misc font folder. Setting another
// (an empty text goes back to Debian's) forgets the faces read so far.
QString dotFontFolder();
void setDotFontFolder(const QString &folder);

// The JIS X 0208 row-and-cell code of a double-byte code page 932 code (lead byte high);
// 0 for codes outside the rows JIS X 0208 defines (the vendors' extensions).
unsigned jisOfCp932(unsigned code);

} // namespace faruna
