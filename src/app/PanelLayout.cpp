#include "PanelLayout.h"

#include <array>
#include <cmath>

namespace faruna {

namespace {

constexpr std::array<int, SlotColumns> DigitLeft{97, 162, 226, 291, 355, 419};
constexpr std::array<int, SlotColumns> LabelLeft{100, 164, 229, 293, 357, 422};
constexpr std::array<int, SlotRows> DigitTop{129, 182, 235};
constexpr std::array<int, SlotRows> LabelTop{108, 162, 215};

int columnOf(int slot)
{
    return (slot - 1) % SlotColumns;
}
int rowOf(int slot)
{
    return (slot - 1) / SlotColumns;
}

bool validSlot(int slot)
{
    return slot >= 1 && slot <= FareSlots;
}

// Horizontal inset of row y (0 at the top edge) in a corner of an ew x eh ellipse box.
int cornerInset(int y, int ellipseWidth, int ellipseHeight)
{
    // Ellipse through the pixel centres of the box: centre and radii in pixel indexes.
    const double rx = (ellipseWidth - 1) / 2.0;
    const double ry = (ellipseHeight - 1) / 2.0;
    if (rx <= 0 || ry <= 0)
        return 0;
    const double dy = (ry - y) / ry;
    if (dy <= 0)
        return 0;
    const double dx = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
    // A pixel at index x stays when rx - x <= dx; a tiny tolerance keeps pixels on the boundary.
    return std::max(0, static_cast<int>(std::ceil(rx - dx - 1e-9)));
}

} // namespace

QRect fareDigitRect(int slot)
{
    if (!validSlot(slot))
        return {};
    return {QPoint(DigitLeft[columnOf(slot)], DigitTop[rowOf(slot)]), FareDigitSize};
}

QRect seiriLabelRect(int slot)
{
    if (!validSlot(slot))
        return {};
    return {QPoint(LabelLeft[columnOf(slot)], LabelTop[rowOf(slot)]), SeiriLabelSize};
}

QString panelCaption(const QString &modelName)
{
    return QStringLiteral("ファルナ - 型番:") + modelName;
}

QRegion roundRectRegion(int width, int height, int ellipseWidth, int ellipseHeight)
{
    if (width <= 0 || height <= 0)
        return {};
    ellipseWidth = std::min(ellipseWidth, width);
    ellipseHeight = std::min(ellipseHeight, height);
    const int band = ellipseHeight / 2;
    QRegion region(0, band, width, height - 2 * band);
    for (int y = 0; y < band; ++y) {
        const int inset = cornerInset(y, ellipseWidth, ellipseHeight);
        const int rowWidth = width - 2 * inset;
        if (rowWidth <= 0)
            continue;
        region += QRect(inset, y, rowWidth, 1);
        region += QRect(inset, height - 1 - y, rowWidth, 1);
    }
    return region;
}

} // namespace faruna
