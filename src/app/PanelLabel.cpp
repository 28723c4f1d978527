#include "PanelLabel.h"

#include "common/DisplayScale.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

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

QRect PanelLabel::textBox() const
{
    const QRect box = contentsRect();
    if (!(alignment() & Qt::AlignTop) || text().isEmpty())
        return box;
    // Rows of the glyphs below the box's top, as the line is printed from there.
    const QFontMetrics metrics(displayFont());
    const QRect glyphs = metrics.tightBoundingRect(text());
    const int top = metrics.ascent() + glyphs.top();
    const int bottom = metrics.ascent() + glyphs.bottom();
    const int overflow = bottom - (box.height() - 1);
    // The box grows upwards rather than moving: the style cuts the text off at its edges.
    return box.adjusted(0, -std::clamp(overflow, 0, std::max(0, top)), 0, 0);
}

void PanelLabel::paintEvent(QPaintEvent *)
{
    // Plain text only, as the panel's labels hold: printed with the face of the scale in the
    // box of the scale, aligned as the label is.
    QPainter painter(this);
    painter.setFont(displayFont());
    style()->drawItemText(&painter, textBox(), int(alignment()), palette(), isEnabled(), text(),
                          foregroundRole());
}

} // namespace faruna
