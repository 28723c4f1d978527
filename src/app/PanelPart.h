#pragma once
// A part added to the panel's face that can draw itself at any scale. The window draws the part
// by its own paintEvent; pictures of the panel at a scale other than the window's draw it here,
// sharp. A part without it is pictured from its window's pixels, enlarged smoothly.

#include <QRect>

class QPainter;

namespace faruna {

class PanelPart
{
public:
    virtual ~PanelPart() = default;
    // Draws the part into box (its design rectangle times scale, in the painter's pixels) as
    // its window would show it at that scale.
    virtual void paintPart(QPainter &painter, const QRect &box, double scale) const = 0;
};

} // namespace faruna
