/*
 * Divides the fare screen into ticket frames, in whole pixels and by arithmetic alone. A grid is
 * picked by the number of frames, pageCount() tells how many pages it then takes, and frameRect()
 * places each frame of a page. legendRect() splits the height just as frameRect() does, so legends
 * line up with their rows. frameLines() then divides a single frame.
 */
#include "LcdLayout.h"

#include <algorithm>

namespace faruna::lcd {

namespace {

// Both lists must run from the smallest capacity to the largest, because pick() takes the first
// grid that fits.
constexpr FareGrid CashGrids[] = {
    {3, 2, false}, {5, 2, false}, {6, 3, false},  {8, 3, false},
    {8, 4, false}, {8, 5, false}, {10, 5, false}, {10, 6, false},
};
constexpr FareGrid IcGrids[] = {
    {3, 2, true}, {5, 2, true}, {5, 3, true}, {6, 3, true}, {8, 3, true}, {8, 4, true},
};
constexpr int Gap = 4; // design pixels between frames

// Seven frames get the grid for 10. More than the last grid holds still get that grid, and the
// rest goes to further pages.
template <size_t N> FareGrid pick(const FareGrid (&grids)[N], int frames)
{
    for (const FareGrid &grid : grids) {
        if (frames <= grid.perPage())
            return grid;
    }
    return grids[N - 1];
}

// Splits length into n parts with gaps between them; part i's start and size.
std::pair<int, int> share(int start, int length, int n, int i)
{
    const int cell = (length - Gap * (n - 1));
    // Multiplying before dividing spreads the rounding, so the last part ends exactly at the end:
    // a length of 100 in 3 parts gives sizes 30, 31 and 31 with two gaps of 4.
    const int from = start + (cell * i) / n + Gap * i;
    const int to = start + (cell * (i + 1)) / n + Gap * i;
    return {from, to - from};
}

} // namespace

FareGrid fareGridFor(int frames, bool icRow)
{
    return icRow ? pick(IcGrids, frames) : pick(CashGrids, frames);
}

int pageCount(int frames, const FareGrid &grid)
{
    // No frames still count as one page, so page 0 always exists.
    if (frames <= 0 || grid.perPage() <= 0)
        return 1;
    return (frames + grid.perPage() - 1) / grid.perPage();
}

QRect frameRect(const FareGrid &grid, int index)
{
    if (grid.columns <= 0 || grid.rows <= 0 || index < 0 || index >= grid.perPage())
        return {};
    const int left = GridArea.x() + LegendWidth + Gap;
    const int width = GridArea.width() - LegendWidth - Gap;
    // Frames fill a row before the next begins: with 5 columns, index 7 is the third frame of the
    // second row.
    const auto [x, w] = share(left, width, grid.columns, index % grid.columns);
    const auto [y, h] = share(GridArea.y(), GridArea.height(), grid.rows, index / grid.columns);
    return {x, y, w, h};
}

QRect legendRect(const FareGrid &grid, int row)
{
    if (grid.rows <= 0 || row < 0 || row >= grid.rows)
        return {};
    const auto [y, h] = share(GridArea.y(), GridArea.height(), grid.rows, row);
    return {GridArea.x(), y, LegendWidth, h};
}

FrameLines frameLines(const QRect &frame, bool icRow)
{
    // The number takes a third of a cash-only frame, a quarter beside two fare lines.
    const int number =
        icRow ? std::max(12, frame.height() * 28 / 100) : std::max(12, frame.height() * 34 / 100);
    FrameLines lines;
    lines.number = QRect(frame.x(), frame.y(), frame.width(), number);
    const int rest = frame.height() - number;
    if (!icRow) {
        lines.cash = QRect(frame.x(), frame.y() + number, frame.width(), rest);
        return lines;
    }
    const int cash = rest / 2;
    lines.cash = QRect(frame.x(), frame.y() + number, frame.width(), cash);
    // The IC line takes what is left, so an odd pixel is not lost: a height of 101 splits into 28,
    // 36 and 37.
    lines.ic = QRect(frame.x(), frame.y() + number + cash, frame.width(), rest - cash);
    return lines;
}

} // namespace faruna::lcd
