#pragma once
// Draws the LCD fare display's two screens from their content at any scale: the window paints
// through it, and so do pictures of the display at another scale or time. Text is laid out in
// design pixels and drawn under the scale, so every size is sharp.

#include "lcd/LcdContent.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <QString>
#include <span>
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
    // Brings surface, an opaque image of the scaled design size that shows shown as this
    // painter drew it at scale, to content: only the parts whose texts differ are drawn again,
    // each on its own piece of the unchanging picture, so the pixels are those paint gives.
    // Without shown, or where the unchanging picture differs, all is drawn. Returns the device
    // pixels drawn.
    QRegion update(QImage &surface, const Content *shown, const Content &content, double scale);
    // The device pixels update would draw, without drawing.
    QRegion changes(const Content *shown, const Content &content, double scale) const;

    // The 「とまります」 band over the side screen's notice line.
    static void paintStopRequestBand(QPainter &painter, const QRect &band, Theme theme,
                                     double brightness = 1.0);

    struct Palette;

private:
    // The pieces of the screens that change on their own, each drawn over its part of the base
    // picture (what stays from stop to stop: bezel, bands, frames, headings).
    enum class Piece
    {
        NameBand, // prefix, reading, name, page mark
        Frames,   // the ticket frames' numbers and fares, frame by frame
        Heading,  // the route and the time
        Coming,   // the coming stops
        Notice,   // the notice line or the stop-request band
    };
    // A face with its cache key, matched once.
    struct KeptFont
    {
        QFont font;
        QString key;
    };
    struct FrameFonts;
    // What update draws: all, or the pieces that differ (and which frames) over these pixels.
    struct Plan
    {
        bool whole = false;
        std::vector<Piece> pieces;
        std::vector<int> frames;
        QRegion drawn;
    };
    static Plan plan(const Content *shown, const Content &content, double scale);

    // The unit's frame around the screens, and the painter set to draw on it at scale.
    static void paintBezel(QPainter &painter, double scale);
    // Runs draw for each screen with the painter clipped to it and its origin at the screen's
    // top-left corner, in design pixels.
    template <typename Draw> static void eachScreen(QPainter &painter, Draw draw);
    // The pieces' texts and marks over their base; of the frames only those listed, or all.
    void paintPieces(QPainter &painter, const Content &content, const Palette &colours,
                     std::span<const Piece> pieces, const std::vector<int> *frames = nullptr);
    void paintNameBand(QPainter &painter, const Content &content, const Palette &colours);
    void paintFrame(QPainter &painter, const Content &content, const Palette &colours,
                    const FrameFonts &fonts, int index);
    void paintHeading(QPainter &painter, const Content &content, const Palette &colours);
    void paintComing(QPainter &painter, const Content &content, const Palette &colours);
    void paintNotice(QPainter &painter, const Content &content, const Palette &colours);
    void paintFareBase(QPainter &painter, const Content &content, const Palette &colours);
    static void paintSideBase(QPainter &painter, const Content &content, const Palette &colours);
    FrameFonts frameFonts(const FareGrid &grid);
    const QImage &baseImage(const Content &content, const Palette &colours, double scale);
    void paintTestPattern(QPainter &painter, const QRect &screen, bool withCaption);
    // The face for a language at a size, matched once and kept.
    KeptFont font(StopLanguage language, double pixels, bool bold);
    // drawFitted through a cache of the drawn texts at the painter's scale: the same fare, name
    // or heading in the same box size and colour is drawn once and copied after that.
    void text(QPainter &painter, const QRectF &box, const QString &text, const KeptFont &font,
              Qt::Alignment alignment);
    // A large text from FreeType's glyph images, each glyph coloured once and kept.
    QImage largeText(const QSize &size, const QString &text, QFont font, double scale,
                     const QColor &colour, Qt::Alignment alignment);

    struct TextKey
    {
        QString text;
        QString font;
        QRgb colour;
        QSizeF box;
        QSize device;
        int alignment;
        double scale;
        bool operator==(const TextKey &) const = default;
    };
    friend size_t qHash(const TextKey &key, size_t seed);
    QHash<TextKey, QImage> m_texts;

    struct FontKey
    {
        StopLanguage language;
        int pixels;
        bool bold;
        bool operator==(const FontKey &) const = default;
    };
    friend size_t qHash(const FontKey &key, size_t seed);
    QHash<FontKey, KeptFont> m_fonts;

    struct GlyphKey
    {
        QString face;
        quint32 glyph;
        QRgb colour;
        bool operator==(const GlyphKey &) const = default;
    };
    friend size_t qHash(const GlyphKey &key, size_t seed);
    struct KeptGlyph
    {
        QImage image; // the glyph in its colour, its coverage as alpha
        QRectF bounds;
        QImage widened; // copies of image one pixel apart, for a face made bold
        int widenedBy = 0;
    };
    QHash<GlyphKey, KeptGlyph> m_glyphs;
    qint64 m_glyphBytes = 0;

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
    static BaseKey baseKey(const Content &content, double scale);
    struct Base
    {
        BaseKey key;
        QImage image;
        quint64 used = 0;
    };
    std::vector<Base> m_bases;
    quint64 m_uses = 0;
};

// Draws text into box at the font's size, pressed together sideways (down to half its width)
// and then made smaller where it would not fit.
void drawFitted(QPainter &painter, const QRectF &box, const QString &text, QFont font,
                Qt::Alignment alignment);

} // namespace faruna::lcd
