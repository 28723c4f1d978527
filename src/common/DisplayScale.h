#pragma once
// The panel can be shown larger than its design size. A design coordinate maps to a screen
// pixel by rounding each edge on its own, so neighbouring parts stay adjacent, a part drawn at
// scale s covers what its design pixels cover, and at 1 every pixel maps onto itself.

#include <QRect>
#include <cmath>

namespace faruna {

inline int scaledEdge(double designCoordinate, double scale)
{
    return int(std::floor(designCoordinate * scale + 0.5));
}

// A design rectangle on the screen: both edges rounded, so the size follows from them.
inline QRect scaledRect(const QRect &design, double scale)
{
    const int left = scaledEdge(design.x(), scale);
    const int top = scaledEdge(design.y(), scale);
    return {left, top, scaledEdge(design.x() + design.width(), scale) - left,
            scaledEdge(design.y() + design.height(), scale) - top};
}

inline QSize scaledSize(const QSize &design, double scale)
{
    return {scaledEdge(design.width(), scale), scaledEdge(design.height(), scale)};
}

// Scales read back from files or screens are kept to this range.
inline constexpr double MinDisplayScale = 1.0;
inline constexpr double MaxDisplayScale = 16.0;

} // namespace faruna
