#include "WindowShape.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace faruna {

namespace {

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

QRegion faceShape(const QRect &face, int cornerEllipse)
{
    return roundRectRegion(face.width(), face.height(), cornerEllipse, cornerEllipse)
        .translated(face.topLeft());
}

void shapeWindowToFace(QWidget &window, const QRect &face, const QRegion &shape)
{
    // Full screen the whole screen is the window; the corners are cut in the drawing.
    if (window.size() == face.size())
        window.setMask(shape);
    else
        window.clearMask();
}

void fillAroundFace(QPainter &painter, const QRegion &area, const QRegion &shape)
{
    for (const QRect &around : area.subtracted(shape))
        painter.fillRect(around, Qt::black);
}

} // namespace faruna
