#pragma once
// Window positions are stored in twips: 15 to a logical pixel (1/1440 inch at 96 dpi).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace faruna {

constexpr int TwipsPerPixel = 15;

// Rounds to the nearest integer, halves to the even neighbour, as stored values are rounded.
// Stored values are 32 bits: a value beyond them (a window placed far off by a settings file)
// keeps the nearest one that fits, and a value that is no number is 0.
inline std::int32_t roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value); // default FP mode rounds to even
    return static_cast<std::int32_t>(std::clamp(rounded,
                                                double(std::numeric_limits<std::int32_t>::min()),
                                                double(std::numeric_limits<std::int32_t>::max())));
}

constexpr double pixelsToTwips(double pixels)
{
    return pixels * TwipsPerPixel;
}

inline int twipsToPixels(double twips)
{
    return roundHalfEven(twips / TwipsPerPixel);
}

} // namespace faruna
