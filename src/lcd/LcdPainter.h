#pragma once
// Draws the LCD fare display's two screens from their content at any scale: the window paints
// through it, and so do pictures of the display at another scale or time. Text is laid out in
// design pixels and drawn under the scale, so every size is sharp.

#include "lcd/LcdContent.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <vector>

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
    static void paintStopRequestBand(QPainter &painter, const QRect &band, Theme theme,
                                     double brightness = 1.0);

    struct Palette;

private:
    // The screens in two layers: the base (what stays from stop to stop: bands, frames,
    // headings) and the texts over it.
    void paintFareScreen(QPainter &painter, const Content &content, const Palette &colours,
                         bool base);
    void paintSideScreen(QPainter &painter, const Content &content, const Palette &colours,
                         bool base);
    const QImage &baseImage(const Content &content, const Palette &colours, double scale);
    void paintTestPattern(QPainter &painter, const QRect &screen, bool withCaption);
    QFont font(StopLanguage language, double pixels, bool bold) const;
    // drawFitted through a cache of the drawn texts at the painter's scale: the same fare, name
    // or heading in the same place-size and colour is drawn once and copied after that.
    void text(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
              Qt::Alignment alignment);

    struct CachedText
    {
        QImage image;
        quint64 used = 0;
    };
    QHash<QString, CachedText> m_texts;
    quint64 m_uses = 0;

    struct BaseKey
    {
        Theme theme;
        double brightness;
        double scale;
        FareGrid grid;
        int frames;
        bool stopRequested;
        bool operator==(const BaseKey &) const = default;
    };
    struct Base
    {
        BaseKey key;
        QImage image;
        quint64 used = 0;
    };
    std::vector<Base> m_bases;
};

// Draws text into box at the font's size, pressed together sideways (down to half its width)
// and then made smaller where it would not fit.
void drawFitted(QPainter &painter, const QRectF &box, const QString &text, QFont font,
                Qt::Alignment alignment);

} // namespace faruna::lcd
