#pragma once
// Draws the LCD fare display's two screens from their content at any scale: the window paints
// through it, and so do pictures of the display at another scale or time. Text is laid out in
// design pixels and drawn under the scale, so every size is sharp.

#include "lcd/LcdContent.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

namespace faruna::lcd {

// The faces the display uses: Japanese (IPA), Latin, and the Chinese and Korean face.
QString japaneseFamily();
QString latinFamily();
QString chineseKoreanFamily();

class Painter
{
public:
    // The whole unit (bezel and both screens) into painter, whose origin is the unit's top-left
    // corner, at scale times the design size.
    void paint(QPainter &painter, const Content &content, double scale);
    // The same into a new premultiplied ARGB image of the scaled design size.
    QImage render(const Content &content, double scale);

    // The 「とまります」 band over the side screen's notice line.
    static void paintStopRequestBand(QPainter &painter, const QRect &band, Theme theme);

private:
    void paintFareScreen(QPainter &painter, const Content &content);
    void paintSideScreen(QPainter &painter, const Content &content);
    void paintTestPattern(QPainter &painter, const QRect &screen, bool withCaption);
    QFont font(StopLanguage language, double pixels, bool bold) const;
};

// Draws text into box at the font's size, pressed together sideways (down to half its width)
// and then made smaller where it would not fit.
void drawFitted(QPainter &painter, const QRectF &box, const QString &text, QFont font,
                Qt::Alignment alignment);

} // namespace faruna::lcd
