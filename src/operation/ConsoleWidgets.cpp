/*
 * Builds labels and buttons at fixed places, each owned by the parent passed in; makeLabel colours
 * through setColors and makePushCheck starts from makeButton, so a change to either helper reaches
 * both.
 */
#include "ConsoleWidgets.h"

#include "common/Fonts.h"

#include <QPalette>

namespace faruna::consoleui {

QFont face(const QString &family, double points, bool bold)
{
    QFont font = fontForFace(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void setColors(QWidget *widget, OleColor fore, OleColor back, bool fill)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, toQColor(fore));
    palette.setColor(QPalette::Window, toQColor(back));
    widget->setPalette(palette);
    // With fill false the back colour only stands in the palette and the parent shows through,
    // which is why makeLabel can pass Black.
    widget->setAutoFillBackground(fill);
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, OleColor fore,
                  Qt::Alignment align)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(align);
    setColors(label, fore, Black, false);
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    // Focus comes by Tab only: a click presses the button but leaves the keyboard focus where it
    // was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QPushButton *makePushCheck(QWidget *parent, const QString &text, const QRect &geometry)
{
    QPushButton *box = makeButton(parent, text, geometry);
    box->setCheckable(true);
    return box;
}

} // namespace faruna::consoleui
