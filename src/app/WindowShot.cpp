/*
 * Paints the window's background and children into a transparent image of its size, clipped to the
 * mask; an empty mask means the whole rectangle.
 */
#include "WindowShot.h"

#include <QPainter>
#include <QWidget>

namespace faruna {

QImage windowShot(QWidget &window)
{
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRegion shape = window.mask().isEmpty() ? QRegion(window.rect()) : window.mask();
    QPainter painter(&image);
    window.render(&painter, QPoint(), shape, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    return image;
}

} // namespace faruna
