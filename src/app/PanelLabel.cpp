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

QRect PanelLabel::textBox() const
{
    return textBoxIn(contentsRect(), displayFont());
}

QRect PanelLabel::textBoxIn(const QRect &box, const QFont &face) const
{
    if (!(alignment() & Qt::AlignTop) || text().isEmpty())
        return box;
    // Rows of the glyphs below the box's top, as the line is printed from there.
    const QFontMetrics metrics(face);
    const QRect glyphs = metrics.tightBoundingRect(text());
    const int top = metrics.ascent() + glyphs.top();
    const int bottom = metrics.ascent() + glyphs.bottom();
    const int overflow = bottom - (box.height() - 1);
    // The box grows upwards rather than moving: the style cuts the text off at its edges.
    return box.adjusted(0, -std::clamp(overflow, 0, std::max(0, top)), 0, 0);
}

void PanelLabel::paintAt(QPainter &painter, const QRect &box, double scale) const
{
    // Plain text only, as the panel's labels hold: printed with the face of the scale in the
    // box of the scale less the label's own margins, aligned as the label is.
    const QRect inner = contentsRect();
    const QMargins margins(inner.left(), inner.top(), width() - inner.right() - 1,
                           height() - inner.bottom() - 1);
    const QFont face = fontAt(scale);
    painter.save();
    painter.setFont(face);
    style()->drawItemText(&painter, textBoxIn(box.marginsRemoved(margins), face),
                          int(alignment()), palette(), isEnabled(), text(), foregroundRole());
    painter.restore();
}

void PanelLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintAt(painter, rect(), m_scale);
}

} // namespace faruna
