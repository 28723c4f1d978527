/*
 * Draws a push button in two steps, the style's empty bevel first and the caption over it, with
 * the caption "r" painted as a cross of lines instead of a glyph.
 */
#include "SymbolButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace faruna {

SymbolButton::SymbolButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    QFont symbolFont(QStringLiteral("Marlett"));
    setFont(symbolFont);
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style would draw the caption itself, so its copy in the option is emptied; text() keeps
    // the real one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    if (text() != QLatin1String("r")) {
        painter.drawItemText(rect(), Qt::AlignCenter, palette(), isEnabled(), text(),
                             QPalette::ButtonText);
        return;
    }
    // Marlett's "r": a cross of two strokes, 7 x 7 pixels in the middle of the button.
    QPoint centre = rect().center();
    if (option.state & QStyle::State_Sunken)
        centre += QPoint(1, 1);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText),
        1));
    // The second pass repeats both diagonals one pixel to the right, which makes each stroke two
    // pixels wide.
    for (int offset = 0; offset < 2; ++offset) {
        painter.drawLine(centre + QPoint(-3 + offset, -3), centre + QPoint(3 + offset, 3));
        painter.drawLine(centre + QPoint(-3 + offset, 3), centre + QPoint(3 + offset, -3));
    }
}

} // namespace faruna
