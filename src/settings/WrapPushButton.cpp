/*
 * Paints a push button with a wrapped caption: the style draws the bevel without text, then
 * drawItemText breaks the caption at word boundaries inside the margins.
 */
#include "WrapPushButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace faruna {

WrapPushButton::WrapPushButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void WrapPushButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    // A pressed button's caption moves with the bevel, one pixel right and down.
    QRect textRect = rect().adjusted(3, 2, -3, -2);
    // State_On is tested too, so a checked button, such as frmOption's current page button, keeps
    // its caption shifted after the mouse is released.
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        textRect.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.drawItemText(textRect, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(),
                         text(), QPalette::ButtonText);
}

} // namespace faruna
