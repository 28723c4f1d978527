#pragma once
// How the demo model looks, as the display hangs in a bus: a black stop-name strip with amber
// dots, the panel lit by its backlight in ON1 and ON2, and names that scroll at a pace a
// passenger reads. The program's own defaults stay as they are; only the demo settings choose
// these.

#include "common/Color.h"

#include <array>

namespace faruna::demo {

// The stop-name strip: black, amber dots, the "次は" prefix in the same amber.
inline constexpr OleColor StripBack = rgbColor(0x00, 0x00, 0x00);
inline constexpr OleColor StripDots = rgbColor(0xFF, 0xA0, 0x00);
inline constexpr OleColor PrefixDots = StripDots;

// Scroll speed (Speed \ 200 + Speed / 200 pixels a millisecond: 0.15) and the blank pause
// before every pass but the first, in milliseconds. A name of eleven characters after the
// prefix (a 702-pixel strip) crosses the 432-pixel window in (432 + 702) / 0.15 = 7.56 s.
inline constexpr int ScrollSpeed = 30;
inline constexpr int ScrollPause = 1000;

// The lit panel pictures of ON1 and ON2 (faruna-panelart --lit), and the ticket numbers'
// colour on their lit strips. OFF keeps the built-in picture and the white numbers.
inline constexpr std::array<const char *, 2> LitPanels{"panel-on1.bmp", "panel-on2.bmp"};
inline constexpr OleColor LitNumbers = rgbColor(0x14, 0x1E, 0x46);

} // namespace faruna::demo
