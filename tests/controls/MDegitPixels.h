#pragma once
// Reads a segment digit window back from its pixels: which segments of which cell are lit, unlit
// or missing, by sampling the middle of every segment of the face.

#include "common/Color.h"
#include "controls/M_Degit.h"
#include "controls/SegmentPainter.h"

#include <QImage>
#include <QString>
#include <cmath>
#include <vector>

namespace faruna::test {

enum class Lamp
{
    Back,
    Unlit,
    Lit
};

struct CellLamps
{
    std::uint8_t lit = 0;  // segments in the lit colour
    std::uint8_t back = 0; // segments in the background colour (no unlit "8" under them)
};

inline double colourDistance(QColor a, QColor b)
{
    const double dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// The colour of the window nearest to the pixel.
inline Lamp lampOf(const M_Degit &degit, QColor pixel)
{
    const double back = colourDistance(pixel, toQColor(degit.BackColor()));
    const double unlit = colourDistance(pixel, toQColor(degit.BaseForeColor()));
    const double lit = colourDistance(pixel, toQColor(degit.DegitForeColor()));
    if (lit <= unlit && lit <= back)
        return Lamp::Lit;
    return unlit <= back ? Lamp::Unlit : Lamp::Back;
}

// Samples segment `segment` of a glyph whose cell starts at cellX (the faces are drawn one
// pixel up in their cells).
inline Lamp segmentLamp(const M_Degit &degit, const QImage &image, int cellX, int segment)
{
    const SegmentPainter face(degit.DegitStyle(), degit.DegitSize(), true, 0);
    const QPointF centre = face.segmentPath(segment).boundingRect().center() + QPointF(cellX, -1);
    const QPoint pixel(int(std::floor(centre.x())), int(std::floor(centre.y())));
    if (!image.rect().contains(pixel))
        return Lamp::Back;
    return lampOf(degit, image.pixelColor(pixel));
}

// The lamps of every cell, cells counted from the left edge of the window.
inline std::vector<CellLamps> readCells(const M_Degit &degit, const QImage &image)
{
    const int width = SegmentPainter::cellWidthPixels(degit.DegitSize());
    std::vector<CellLamps> cells;
    for (int cell = 0; cell < degit.Keta(); ++cell) {
        CellLamps lamps;
        for (int segment = 0; segment < 8; ++segment) {
            const Lamp lamp = segmentLamp(degit, image, cell * width, segment);
            if (lamp == Lamp::Lit)
                lamps.lit |= std::uint8_t(1u << segment);
            else if (lamp == Lamp::Back)
                lamps.back |= std::uint8_t(1u << segment);
        }
        cells.push_back(lamps);
    }
    return cells;
}

// The character a set of lit segments spells: a digit, "-", "." or " " for none; "?" otherwise.
inline QChar characterOf(std::uint8_t lit)
{
    // The lamps of a seven-segment window, written out here rather than taken from the painter,
    // so a wrong table in the painter cannot read back as right. Bits: a top, b top right,
    // c bottom right, d bottom, e bottom left, f top left, g middle, 0x80 the point.
    constexpr std::uint8_t a = 0x01, b = 0x02, c = 0x04, d = 0x08, e = 0x10, f = 0x20, g = 0x40;
    const struct
    {
        char ch;
        std::uint8_t segments;
    } lamps[] = {
        {'0', a | b | c | d | e | f},
        {'1', b | c},
        {'2', a | b | d | e | g},
        {'3', a | b | c | d | g},
        {'4', b | c | f | g},
        {'5', a | c | d | f | g},
        {'6', a | c | d | e | f | g},
        {'7', a | b | c},
        {'8', a | b | c | d | e | f | g},
        {'9', a | b | c | d | f | g},
        {'-', g},
        {'.', 0x80},
        {' ', 0},
    };
    for (const auto &entry : lamps) {
        if (entry.segments == lit)
            return QLatin1Char(entry.ch);
    }
    return QLatin1Char('?');
}

// What the window shows, one character a cell, read from the picture it paints. A cell whose
// seven segments are not all covered by the unlit "8" reads as "#".
inline QString readDigits(M_Degit &degit)
{
    const QImage image = degit.grab().toImage();
    QString text;
    for (const CellLamps &lamps : readCells(degit, image))
        text += (lamps.back & 0x7F) ? QLatin1Char('#') : characterOf(lamps.lit);
    return text;
}

} // namespace faruna::test
