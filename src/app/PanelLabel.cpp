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

QFont PanelLabel::fontAt(double scale) const
{
    QFont face = font();
    if (scale == 1.0)
        return face;
    if (face.pointSizeF() > 0)
        face.setPointSizeF(face.pointSizeF() * scale);
    else if (face.pixelSize() > 0)
        face.setPixelSize(scaledEdge(face.pixelSize(), scale));
    return face;
}

void PanelLabel::paintAt(QPainter &painter, const QRect &box, double scale) const
{
    // Plain text only, as the panel's labels hold: printed with the enlarged face in the
    // enlarged box less the label's own margins, aligned as the label is.
    const QRect inner = contentsRect();
    const QMargins margins(inner.left(), inner.top(), width() - inner.right() - 1,
                           height() - inner.bottom() - 1);
    painter.save();
    painter.setFont(fontAt(scale));
    style()->drawItemText(&painter, box.marginsRemoved(margins), int(alignment()), palette(),
                          isEnabled(), text(), foregroundRole());
    painter.restore();
}

void PanelLabel::paintEvent(QPaintEvent *event)
{
    if (m_scale == 1.0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    paintAt(painter, rect(), m_scale);
}

} // namespace faruna
