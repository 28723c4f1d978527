#pragma once
// Enlarges a picture of hard-edged pixels, such as the LED dots of the stop-name strip, for a
// panel shown larger than its design size. No window here.

#include <QImage>

namespace faruna {

// Every pixel of image becomes the block of pixels its scaled, rounded edges enclose (see
// scaledEdge): a 2 x 2 dot on a 3-pixel pitch stays a sharp square of the scaled pitch, and no
// colour is blended with its neighbours. The result is Format_RGB32 or Format_ARGB32 like the
// source (other formats are converted to ARGB32 first); a scale outside the supported range
// gives a null image.
QImage scalePixelsSharp(const QImage &image, double scale);

} // namespace faruna
