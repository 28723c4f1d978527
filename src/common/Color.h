#pragma once
// Colours as the device's data stores them: 32-bit 0x00BBGGRR.

#include <QColor>
#include <cstdint>

namespace faruna {

using OleColor = std::uint32_t;

constexpr OleColor rgbColor(int r, int g, int b)
{
    return OleColor(r & 0xFF) | (OleColor(g & 0xFF) << 8) | (OleColor(b & 0xFF) << 16);
}

QColor toQColor(OleColor color);
OleColor toOleColor(const QColor &color);

} // namespace faruna
