#pragma once
// The resource library's colour dialog with its table of seventeen custom colours: the first
// sixteen are the dialog's custom colour wells, the seventeenth is carried along untouched.

#include "common/Color.h"

#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace faruna {

using CustomColorTable = std::array<OleColor, 17>;

// Opens the dialog on color. Nonzero when the user confirmed; color then holds the choice.
// The wells start from the table and are written back to it whether or not the user confirmed.
std::int32_t Zk3ChooseColor(QWidget *owner, OleColor &color, CustomColorTable &custColors);

// Tests answer the dialog in its place; an empty responder restores the real dialog.
using Zk3ColorResponder =
    std::function<std::int32_t(QWidget *owner, OleColor &color, CustomColorTable &custColors)>;
void setZk3ColorResponder(Zk3ColorResponder responder);

} // namespace faruna
