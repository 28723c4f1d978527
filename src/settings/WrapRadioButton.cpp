/*
 * Paints a radio button as indicator plus wrapped caption and widens the click area to match. The
 * indicator's size and the spacing come from the style, while the positions are worked out here.
 */
#include "WrapRadioButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace faruna {

WrapRadioButton::WrapRadioButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
}

void WrapRadioButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();

    // The indicator sits beside the first line of the caption.
    const int lineHeight = fontMetrics().height();
    QStyleOptionButton indicator = option;
    const QRect indicatorRect =
        style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    // Centred on one text line, not on the widget: a 13-pixel indicator and a 15-pixel line give a
    // top of 1.
    indicator.rect = QRect(indicatorRect.left(), (lineHeight - indicatorRect.height()) / 2,
                           indicatorRect.width(), indicatorRect.height());
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);

    // QRect::right() is the last column inside, hence the + 1: left 0 and width 13 give 12, so the
    // caption starts at 13 plus the spacing.
    const int textLeft = indicatorRect.right() + 1 +
                         style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
    const QRect textRect(textLeft, 0, width() - textLeft, height());
    painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, palette(),
                         isEnabled(), text(), QPalette::WindowText);
}

bool WrapRadioButton::hitButton(const QPoint &pos) const
{
    // The whole wrapped caption is clickable, not only its first line.
    return rect().contains(pos);
}

} // namespace faruna
