/*
 * Mirrors the display model's stop request as a lit or dark plate. Construction, or a change
 * signal carrying the StopRequest flag, runs follow(), which stores the state and asks for a
 * repaint. paintPart() then draws from that stored state, for the widget itself or for a caller
 * with another box and scale.
 */
#include "StopLamp.h"

#include "common/Fonts.h"

#include <QPainter>

namespace faruna {

StopLamp::StopLamp(DisplayModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("StopLamp"));
    // Holds because paintPart() first fills its whole box with the rim colour, leaving no pixel to
    // Qt's background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks go to the panel under it (its menu, the drag).
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(DesignRect.size());
    if (m_model) {
        connect(m_model, &DisplayModel::changed, this, [this](DisplayFields fields) {
            if (fields & DisplayField::StopRequest)
                follow();
        });
    }
    follow();
}

void StopLamp::follow()
{
    m_lit = m_model && m_model->state().stopRequested;
    setAccessibleName(caption() +
                      (m_lit ? QStringLiteral("（点灯）") : QStringLiteral("（消灯）")));
    update();
}

void StopLamp::paintPart(QPainter &painter, const QRect &box, double scale) const
{
    painter.save();
    painter.fillRect(box, Rim);
    // Rounds to the nearest pixel but never below one: scale 1.6 gives 2, scale 0.3 still gives 1.
    const int rim = std::max(1, int(scale + 0.5));
    const QRect plate = box.adjusted(rim, rim, -rim, -rim);
    painter.fillRect(plate, m_lit ? LitPlate : DarkPlate);
    QFont face = fontForFace(QStringLiteral("ＭＳ ゴシック"));
    face.setPixelSize(std::max(1, int(DesignTextPixels * scale + 0.5)));
    face.setBold(true);
    painter.setFont(face);
    painter.setPen(m_lit ? LitText : DarkText);
    painter.drawText(plate, Qt::AlignCenter, caption());
    painter.restore();
}

void StopLamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPart(painter, rect(), double(width()) / DesignRect.width());
}

} // namespace faruna
