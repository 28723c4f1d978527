/*
 * Encodes a route and a stop as tall and short bars. The width functions derive each field's size
 * from the plug-in's limits, and SeirikenBarcodeBars uses the same functions to check the room and
 * to write the fields, so the two cannot disagree.
 */
#include "SeirikenBarcode.h"

#include <algorithm>
#include <bit>

namespace faruna {

namespace {

bool pairedScheme(const PlgInfo &info)
{
    return info.barcodeScheme != 1;
}

// A highest value of 12 is 1100 in binary and needs 4 bars; zero or less still takes one.
int bitsFor(std::int32_t highest)
{
    return highest <= 0 ? 1 : static_cast<int>(std::bit_width(static_cast<std::uint32_t>(highest)));
}

void putField(std::vector<bool> &bars, std::size_t &at, std::uint32_t value, int width)
{
    for (int bit = width - 1; bit >= 0; --bit)
        bars[at++] = ((value >> bit) & 1U) != 0;
}

} // namespace

int barcodeRouteBars(const PlgInfo &info)
{
    // Pairing halves the range, rounding up: 25 routes make 13 pairs, which fit in 4 bars instead
    // of 5.
    return bitsFor(pairedScheme(info) ? (info.maxRoute + 1) / 2 : info.maxRoute);
}

int barcodeStopBars(const PlgInfo &info)
{
    return bitsFor(info.lastStop);
}

int barcodeNeededBars(const PlgInfo &info)
{
    return 1 + barcodeRouteBars(info) + (pairedScheme(info) ? 1 : 0) + barcodeStopBars(info) + 1 +
           1;
}

std::vector<bool> SeirikenBarcodeBars(const PlgInfo &info, std::int32_t route, std::int32_t stop)
{
    // Too little room yields all short bars, without even a start bar; a negative count gives an
    // empty row.
    if (info.bars < barcodeNeededBars(info))
        return std::vector<bool>(static_cast<std::size_t>(std::max(info.bars, 0)), false);
    std::vector<bool> bars(static_cast<std::size_t>(info.bars), false);

    const bool routeKnown = route >= 1 && route <= info.maxRoute;
    const bool stopKnown = stop >= info.firstStop && stop <= info.lastStop && stop >= 0;
    std::size_t at = 0;
    bars[at++] = true;
    if (pairedScheme(info)) {
        putField(bars, at, routeKnown ? static_cast<std::uint32_t>((route + 1) / 2) : 0U,
                 barcodeRouteBars(info));
        bars[at++] = routeKnown && route % 2 == 0;
    } else {
        putField(bars, at, routeKnown ? static_cast<std::uint32_t>(route) : 0U,
                 barcodeRouteBars(info));
    }
    putField(bars, at, stopKnown ? static_cast<std::uint32_t>(stop) : 0U, barcodeStopBars(info));
    int tall = 0;
    for (std::size_t i = 1; i < at; ++i)
        tall += bars[i] ? 1 : 0;
    // Counting began after the start bar. With 5 tall bars the parity bar is tall and makes 6.
    bars[at] = tall % 2 != 0;
    bars.back() = true;
    return bars;
}

} // namespace faruna
