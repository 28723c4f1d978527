#pragma once
// The shape of a caption-less display's window (the LED panel, the LCD unit): shown at its own
// size the window is cut to the face's rounded outline; in full screen the window is the whole
// screen and black surrounds the face.

#include <QRect>
#include <QRegion>

class QPainter;
class QWidget;

namespace faruna {

// The rounded-rectangle region of a width x height window with an ellipseWidth x ellipseHeight
// corner ellipse, pixel by pixel as the window system rasterises it: a pixel stays when its
// centre lies inside the ellipse drawn through the centres of the corner box's edge pixels.
QRegion roundRectRegion(int width, int height, int ellipseWidth, int ellipseHeight);

// The face's outline where it stands in its window, its corners rounded with that ellipse.
QRegion faceShape(const QRect &face, int cornerEllipse);

// Cuts window to shape while the window is just the face; where it is larger (full screen) all
// of it shows.
void shapeWindowToFace(QWidget &window, const QRect &face, const QRegion &shape);

// Black over what of area lies outside shape.
void fillAroundFace(QPainter &painter, const QRegion &area, const QRegion &shape);

} // namespace faruna
