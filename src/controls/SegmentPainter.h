#pragma once
// The segment faces of the digit windows. Each face is drawn from one set of segment shapes laid
// out on a 20 x 30 design cell and scaled to the cell of the window's digit size, so the three
// faces and four sizes come from the same routine.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <array>
#include <cstdint>

class QPainter;

namespace faruna {

class SegmentPainter
{
public:
    // The seven segments and the decimal point, as bits of a glyph.
    enum Segment : std::uint8_t
    {
        SegA = 0x01, // top
        SegB = 0x02, // top right
        SegC = 0x04, // bottom right
        SegD = 0x08, // bottom
        SegE = 0x10, // bottom left
        SegF = 0x20, // top left
        SegG = 0x40, // middle
        SegDP = 0x80,
    };

    // The cell table: cells in twips (15 to a pixel) by DegitSize; sizes not listed use size 0.
    static int cellWidthTwips(int degitSize);
    static int cellHeightTwips(int degitSize);
    static int cellWidthPixels(int degitSize);
    static int cellHeightPixels(int degitSize);

    // The segments a character lights: digits, "-", "." and the letters a seven-segment window
    // can form; a blank and anything else light none.
    static std::uint8_t segmentsOf(QChar ch);

    // degitStyle 1 and 2 choose faces B and C, any other value face A. A glyph advances by the
    // cell width less charExtra; charExtra pixels follow every character. At a display scale
    // above 1 the segments are drawn at the enlarged size, not enlarged from a small picture;
    // every measure below stays in design pixels.
    SegmentPainter(int degitStyle, int degitSize, bool bold, int charExtra, double scale = 1.0);

    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }
    // A glyph advances by the cell less the extra spacing that follows every character, so one
    // character plus its spacing takes exactly one cell.
    int glyphAdvance() const { return m_cellWidth - m_charExtra; }
    int pitch() const { return glyphAdvance() + m_charExtra; }
    // Width of text in pixels, spacing included.
    int textWidth(const QString &text) const { return int(text.size()) * pitch(); }

    // Draws text with its top-left corner at design pixel x, y (on the device: each cell's edge
    // scaled and rounded).
    void drawText(QPainter &painter, int x, int y, const QString &text, const QColor &color) const;

    // The outline of one segment of a glyph whose cell starts at 0, 0.
    const QPainterPath &segmentPath(int index) const { return m_segments[std::size_t(index)]; }

private:
    static const std::array<QPainterPath, 8> &pathsFor(int faceKey, int scaleKey);
    const QImage &glyph(std::uint8_t segments, const QColor &color) const;

    int m_cellWidth;
    int m_cellHeight;
    int m_charExtra;
    int m_faceKey;
    double m_scale;
    int m_scaleKey; // the scale in thousandths, for the caches
    int m_margin;   // device pixels around a cached glyph's cell
    const std::array<QPainterPath, 8> &m_segments;
};

} // namespace faruna
