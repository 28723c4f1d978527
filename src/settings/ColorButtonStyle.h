#pragma once
// The look of the device's graphical colour buttons (colour choices, console keys): the colour
// flat over the whole face, inside a raised two-pixel edge that sinks while the button is held.
// Drawn as a style of its own rather than with a style sheet, whose machinery costs every start
// of the program several milliseconds; the pixels are the same.

#include <QProxyStyle>

namespace faruna {

class ColorButtonStyle : public QProxyStyle
{
public:
    // The one instance every colour button uses; it lives as long as the program.
    static ColorButtonStyle *instance();

    // The face colour a button carries, set by frmOption::setButtonColor.
    static bool hasColor(const QWidget *widget);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget) const override;

private:
    explicit ColorButtonStyle(QStyle *base);
};

} // namespace faruna
