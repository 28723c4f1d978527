#pragma once
// Where the LCD fare display puts things: two 16:9 screens side by side in one bezel, the fare
// screen on the left (the next stop's name over a grid of ticket frames) and the side screen on
// the right (the coming stops, the time, notices). All in design pixels of the 1280 x 376 unit;
// the window scales them.

#include <QRect>
#include <QSize>

namespace faruna::lcd {

constexpr int DesignWidth = 1280;
constexpr int DesignHeight = 376;
constexpr QSize DesignSize(DesignWidth, DesignHeight);
constexpr int Bezel = 12;
constexpr QRect FareScreen(Bezel, Bezel, 624, 352);
constexpr QRect SideScreen(Bezel + 624 + 8, Bezel, 624, 352);

// Inside the fare screen (screen coordinates).
constexpr QRect NameBand(0, 0, 624, 100);
constexpr QRect GridArea(8, 108, 608, 236);
constexpr int LegendWidth = 44;

// How the ticket frames of one page stand: columns x rows, each frame with a ticket-number line
// over one fare line, or over two (cash, then IC) when the route has IC fares.
struct FareGrid
{
    int columns = 0;
    int rows = 0;
    bool icRow = false;

    int perPage() const { return columns * rows; }
    bool operator==(const FareGrid &) const = default;
};

// The grid for a number of frames: the first of a fixed series that holds them all, so a short
// route gets a few large frames; beyond the largest (60 frames, 32 with IC rows) the frames go
// on over pages of the largest.
FareGrid fareGridFor(int frames, bool icRow);
// Pages the frames take in that grid; at least 1.
int pageCount(int frames, const FareGrid &grid);

// Frame i (0-based, row by row) of a page in grid, in fare-screen coordinates.
QRect frameRect(const FareGrid &grid, int index);
// The legend beside row r (its "整理券" / "運賃" or "現金" / "IC" headings).
QRect legendRect(const FareGrid &grid, int row);

// A frame's lines: the ticket number on top, then the fare (cash), then IC.
struct FrameLines
{
    QRect number;
    QRect cash;
    QRect ic; // empty without IC row
};
FrameLines frameLines(const QRect &frame, bool icRow);

} // namespace faruna::lcd
