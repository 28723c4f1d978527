/*
 * Converts by byte position, red lowest: 0x000000FF is pure red. Alpha is dropped on the way back.
 */
#include "Color.h"

namespace faruna {

QColor toQColor(OleColor color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

OleColor toOleColor(const QColor &color)
{
    return rgbColor(color.red(), color.green(), color.blue());
}

} // namespace faruna
