#pragma once
// Reading the stop-name strip's dots back from its pixels: which of a cell's 18 x 18 dot places
// hold a dot of a colour.

#include "common/Color.h"

#include <QImage>
#include <array>

namespace faruna::test {

inline QRgb rgb(OleColor color)
{
    return toQColor(color).rgb() | 0xFF000000u;
}

using DotGrid = std::array<std::array<bool, 18>, 18>;

// The dots of the cell at strip x: the top-left pixel of each 2 x 2 dot on the 3-pixel pitch.
inline DotGrid dotsAt(const QImage &strip, int x, OleColor color)
{
    DotGrid grid{};
    for (int b = 0; b < 18; ++b)
        for (int a = 0; a < 18; ++a) {
            const int px = x + 3 * a;
            const int py = 3 * b;
            if (px >= 0 && px + 1 < strip.width())
                grid[b][a] = strip.pixel(px, py) == rgb(color);
        }
    return grid;
}

inline int dotCount(const DotGrid &grid)
{
    int n = 0;
    for (const auto &row : grid)
        for (bool dot : row)
            n += dot;
    return n;
}

} // namespace faruna::test
