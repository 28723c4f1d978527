#pragma once
// Window positions are stored in twips: 15 to a logical pixel (1/1440 inch at 96 dpi).

#include <cmath>
#include <cstdint>

namespace faruna {

constexpr int TwipsPerPixel = 15;

// Rounds to the nearest integer, halves to the even neighbour, as stored values are rounded.
inline std::int32_t roundHalfEven(double value)
{
    return static_cast<std::int32_t>(std::nearbyint(value)); // default FP mode rounds to even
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
