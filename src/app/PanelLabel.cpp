#include "PanelLabel.h"

#include "common/DisplayScale.h"

#include <QPainter>
#include <QStyle>

namespace faruna {

PanelLabel::PanelLabel(QWidget *parent) : QLabel(parent) {}

void PanelLabel::setDisplayScale(double scale)
{
    if (!(scale >= MinDisplayScale && scale <= MaxDisplayScale) || scale == m_scale)
        return;
    m_scale = scale;
    update();
}

QFont PanelLabel::displayFont() const
{
    QFont face = font();
    if (m_scale == 1.0)
        return face;
    if (face.pointSizeF() > 0)
        face.setPointSizeF(face.pointSizeF() * m_scale);
    else if (face.pixelSize() > 0)
        face.setPixelSize(scaledEdge(face.pixelSize(), m_scale));
    return face;
}

void PanelLabel::paintEvent(QPaintEvent *event)
{
    if (m_scale == 1.0) {
        QLabel::paintEvent(event);
        return;
    }
    // Plain text only, as the panel's labels hold: printed with the enlarged face in the
    // enlarged box, aligned as the label is.
    QPainter painter(this);
    painter.setFont(displayFont());
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          text(), foregroundRole());
}

} // namespace faruna
