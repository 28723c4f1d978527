#pragma once
// The built-in pictures as the build stores them (tools/artgen): the colours of a picture and its
// pixels as runs of one colour, left to right and top to bottom.

#include <QRgb>
#include <cstdint>

namespace faruna::art {

struct RunPicture
{
    int width;
    int height;
    const QRgb *colours;          // 32-bit ARGB values
    const std::uint8_t *indices;  // per run: its colour
    const std::uint16_t *lengths; // per run: its pixels
    int runs;
};

extern const RunPicture Panel; // assets/panel.png
extern const RunPicture Icon;  // assets/faruna.png
// The Fusion style's group-box frame of the Qt the program is built against.
extern const RunPicture GroupBoxFrame;

} // namespace faruna::art
