/*
 * Turns a fare slot number into the rectangle of its digit window or label by looking up tables of
 * left and top edges, and builds the window caption.
 */
#include "PanelLayout.h"

#include <array>
#include <cmath>

namespace faruna {

namespace {

constexpr std::array<int, SlotColumns> DigitLeft{97, 162, 226, 291, 355, 419};
constexpr std::array<int, SlotColumns> LabelLeft{100, 164, 229, 293, 357, 422};
constexpr std::array<int, SlotRows> DigitTop{129, 182, 235};
constexpr std::array<int, SlotRows> LabelTop{108, 162, 215};

// Slots count from 1, row by row: slot 8 gives column 7 % 6 = 1 and row 7 / 6 = 1, so its digits
// start at (162, 182).
int columnOf(int slot)
{
    return (slot - 1) % SlotColumns;
}
int rowOf(int slot)
{
    return (slot - 1) / SlotColumns;
}

// Guards the table lookups; any other number gets a null rectangle.
bool validSlot(int slot)
{
    return slot >= 1 && slot <= FareSlots;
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

} // namespace faruna
