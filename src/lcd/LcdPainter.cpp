/*
 * Draws the LCD fare display in two layers. A base picture holds what stays from stop to stop and
 * is kept per BaseKey; the texts go over it piece by piece. paint() and render() make a whole
 * picture, while update() asks plan() what differs from the content last shown, copies the base
 * back over those areas and redraws only their texts. Text pictures, glyphs, fonts and bases are
 * cached in the Painter, so a key must hold everything its picture depends on. Layout is in design
 * pixels of one screen: eachScreen() clips and translates, and the painter's scale turns them into
 * device pixels.
 */
#include "LcdPainter.h"

#include "common/DisplayScale.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace faruna::lcd {

// palette() and dimmed() fill these fields by position, and they share one type, so a field added
// or moved here without the same change in both lists gives wrong colours and no compile error.
struct Painter::Palette
{
    QColor screen;     // background of both screens
    QColor band;       // the name band and the side screen's heading
    QColor bandText;   // names on the band
    QColor bandAccent; // prefix, page mark, the line under the band
    QColor number;     // ticket-number line of a frame
    QColor numberText;
    QColor cell; // fare lines
    QColor cellBorder;
    QColor cash;
    QColor ic;
    QColor legendText;
    QColor text;  // side screen names
    QColor muted; // translations, readings
    QColor line;  // the route line on the side screen
    QColor next;  // the coming stop's mark
};

namespace {

using Palette = Painter::Palette;

// Returns a reference to a static that lives for the whole program. Themes other than Black get
// the white palette.
const Palette &palette(Theme theme)
{
    static const Palette white{
        QColor(0xF2, 0xF4, 0xF7), QColor(0x0E, 0x3A, 0x7C), QColor(0xFF, 0xFF, 0xFF),
        QColor(0xFF, 0xC8, 0x3D), QColor(0x25, 0x5C, 0xB0), QColor(0xFF, 0xFF, 0xFF),
        QColor(0xFF, 0xFF, 0xFF), QColor(0xC3, 0xCC, 0xD8), QColor(0x14, 0x18, 0x1F),
        QColor(0x0B, 0x7A, 0x45), QColor(0x3B, 0x45, 0x55), QColor(0x14, 0x18, 0x1F),
        QColor(0x5A, 0x64, 0x72), QColor(0x25, 0x5C, 0xB0), QColor(0xE8, 0x6A, 0x0C)};
    static const Palette black{
        QColor(0x05, 0x06, 0x08), QColor(0x0B, 0x1A, 0x33), QColor(0xFF, 0xFF, 0xFF),
        QColor(0xFF, 0xB8, 0x1F), QColor(0x1D, 0x48, 0x8E), QColor(0xFF, 0xFF, 0xFF),
        QColor(0x12, 0x15, 0x1A), QColor(0x2C, 0x33, 0x3D), QColor(0xFF, 0xD2, 0x4A),
        QColor(0x5E, 0xDB, 0x8F), QColor(0xB8, 0xC2, 0xCF), QColor(0xF2, 0xF4, 0xF7),
        QColor(0x9A, 0xA6, 0xB5), QColor(0x3F, 0x7D, 0xD8), QColor(0xFF, 0x8A, 0x1F)};
    return theme == Theme::Black ? black : white;
}

// The palette at a backlight's brightness: the screen's light dimmed, the bezel as it is.
Palette dimmed(const Palette &full, double brightness)
{
    // Full brightness or more returns the colours untouched, so a value above 1 can't push a
    // channel past 255.
    if (brightness >= 1.0)
        return full;
    // Adds 0.5 so the cast rounds to nearest: 242 at brightness 0.5 gives 121.5 and becomes 121.
    // Alpha isn't carried over, so palette colours have to be opaque.
    const auto dim = [brightness](const QColor &c) {
        return QColor(int(c.red() * brightness + 0.5), int(c.green() * brightness + 0.5),
                      int(c.blue() * brightness + 0.5));
    };
    return {dim(full.screen), dim(full.band),       dim(full.bandText),   dim(full.bandAccent),
            dim(full.number), dim(full.numberText), dim(full.cell),       dim(full.cellBorder),
            dim(full.cash),   dim(full.ic),         dim(full.legendText), dim(full.text),
            dim(full.muted),  dim(full.line),       dim(full.next)};
}

// Kept out of Palette so that dimmed() doesn't reach it.
const QColor BezelColour(0x1A, 0x1C, 0x20);

// Device pixels from which a text is drawn from FreeType's glyph images (see largeText).
constexpr double LargeTextPixels = 60;

// The side screen's heading and notice line, design pixels high.
constexpr int SideBandHeight = 56;

QPointF screenOrigin(const QRect &screen)
{
    return screen.topLeft();
}

} // namespace

QString japaneseFamily()
{
    return QStringLiteral("IPAPGothic");
}

QString latinFamily()
{
    return QStringLiteral("DejaVu Sans");
}

QString chineseKoreanFamily()
{
    return QStringLiteral("WenQuanYi Micro Hei");
}

size_t qHash(const Painter::FontKey &key, size_t seed)
{
    return qHashMulti(seed, int(key.language), key.pixels, key.bold);
}

// The device position is left out, so the same text in a box of equal size elsewhere reuses the
// picture. Colour and scale are in, as the stored picture is already coloured and in device
// pixels.
size_t qHash(const Painter::TextKey &key, size_t seed)
{
    return qHashMulti(seed, key.text, key.font, key.colour, key.box.width(), key.box.height(),
                      key.device.width(), key.device.height(), key.alignment, key.scale);
}

// The face string carries family, style, pixel size and weight, so glyphs of different sizes don't
// share an entry. The colour counts because the stored glyph is already tinted.
size_t qHash(const Painter::GlyphKey &key, size_t seed)
{
    return qHashMulti(seed, key.face, key.glyph, key.colour);
}

// Rounds the size to whole pixels, at least 1, before the lookup, so 25.8 and 26.3 share one kept
// font of 26. The font's own key string is made once here and kept beside it, which lets text()
// build its cache key without making that string on each call.
Painter::KeptFont Painter::font(StopLanguage language, double pixels, bool bold)
{
    const FontKey key{language, std::max(1, int(pixels + 0.5)), bold};
    if (const auto kept = m_fonts.constFind(key); kept != m_fonts.cend())
        return *kept;
    QFont f;
    // The first family is the main face; the second supplies characters the first lacks, such as
    // kanji in an English text.
    switch (language) {
    case StopLanguage::English:
        f.setFamilies({latinFamily(), japaneseFamily()});
        break;
    case StopLanguage::Chinese:
    case StopLanguage::Korean:
        f.setFamilies({chineseKoreanFamily(), japaneseFamily()});
        break;
    case StopLanguage::Japanese:
        f.setFamilies({japaneseFamily(), latinFamily()});
        break;
    }
    f.setPixelSize(key.pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return *m_fonts.insert(key, {f, f.key()});
}

// Draws text on one line, made to fit the box in two stages: first it is narrowed, down to half
// its width, then the font size is reduced. In a box 100 wide, a text of 160 is squeezed to 0.625.
// One of 250 stops at 0.5, which still leaves 125, so a 40 pixel font drops to 32. Takes the font
// by value because it may change the size; an empty text or box draws nothing.
void drawFitted(QPainter &painter, const QRectF &box, const QString &text, QFont font,
                Qt::Alignment alignment)
{
    if (text.isEmpty() || box.width() <= 0 || box.height() <= 0)
        return;
    double width = QFontMetricsF(font).horizontalAdvance(text);
    double squeeze = 1.0;
    if (width > box.width()) {
        squeeze = std::max(0.5, box.width() / width);
        if (width * squeeze > box.width()) {
            // The size is rounded down, so the text measured again below comes out at about the
            // box width or a little under once the same squeeze is applied.
            const double smaller = font.pixelSize() * box.width() / (width * squeeze);
            font.setPixelSize(std::max(1, int(smaller)));
            width = QFontMetricsF(font).horizontalAdvance(text);
        }
    }
    painter.save();
    painter.setFont(font);
    // The width on the painter after squeezing; alignment has to use this and not the measured
    // width, since the squeeze is applied after the translation.
    const double shown = width * squeeze;
    double x = box.left();
    if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - shown) / 2;
    else if (alignment & Qt::AlignRight)
        x = box.right() - shown;
    // Moves to the text's left edge first, so the horizontal scale works from there and doesn't
    // shift the start.
    painter.translate(x, box.top());
    painter.scale(squeeze, 1.0);
    // Horizontal placement is already done, so only the vertical alignment is passed on. The extra
    // pixel of width keeps rounding from clipping the last glyph.
    painter.drawText(QRectF(0, 0, width + 1, box.height()),
                     int(Qt::AlignLeft | (alignment & Qt::AlignVertical_Mask)), text);
    painter.restore();
}

// Makes a picture of the given device size with the text fitted as in drawFitted(), but measured
// in device pixels. The glyphs go unsqueezed onto a strip, which is then drawn into the result at
// the squeezed width. Returns a null image when the text has no valid line or a glyph gives no
// image; text() then falls back to drawFitted().
QImage Painter::largeText(const QSize &size, const QString &text, QFont font, double scale,
                          const QColor &colour, Qt::Alignment alignment)
{
    // Qt fills glyphs this large as outlines, which costs milliseconds for a name; FreeType's
    // own glyph images are drawn instead, laid out as Qt lays out the text.
    font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
    // Measured after the font was scaled to device pixels, because the width is compared with a
    // size in device pixels.
    QFontMetricsF metrics(font);
    double width = metrics.horizontalAdvance(text);
    double squeeze = 1.0;
    if (width > size.width()) {
        squeeze = std::max(0.5, size.width() / width);
        if (width * squeeze > size.width()) {
            font.setPixelSize(
                std::max(1, int(font.pixelSize() * size.width() / (width * squeeze))));
            metrics = QFontMetricsF(font);
            width = metrics.horizontalAdvance(text);
        }
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return {};
    // Wide enough that the line never wraps; only this one line is read below, so wrapped text
    // would be lost.
    line.setLineWidth(1e6);
    layout.endLayout();

    // Four spare pixels: glyphs start 2 pixels in, which leaves room on both sides for edges that
    // reach past the measured width and for widened strokes.
    QImage strip(int(std::ceil(width)) + 4, size.height(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    // Centres the font's full height in the strip, whatever the vertical alignment asked for. A
    // strip of 66 with a font height of 60 and an ascent of 50 puts the baseline at 53.
    const double baseline = (size.height() - metrics.height()) / 2 + metrics.ascent();
    QPainter onStrip(&strip);
    std::vector<QRect> inked; // where glyphs were drawn on the strip
    // A text can give several runs, one for each face that supplies its glyphs, so face and
    // widening are worked out per run.
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        // A face without a bold of its own (IPA) is made bold as Qt would: its strokes widened.
        const int widen =
            font.bold() && !raw.styleName().contains(QLatin1String("Bold"), Qt::CaseInsensitive)
                ? std::max(1, int(std::lround(font.pixelSize() / 30.0)))
                : 0;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        // Part of the glyph's cache key: a glyph index means something only within one face at one
        // size.
        const QString face = QStringLiteral("%1|%2|%3|%4")
                                 .arg(raw.familyName(), raw.styleName())
                                 .arg(raw.pixelSize())
                                 .arg(raw.weight());
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const GlyphKey key{face, glyphs[i], colour.rgba()};
            auto kept = m_glyphs.constFind(key);
            if (kept == m_glyphs.cend()) {
                // Coverage comes from the raw font without a painter, so colour has to be added in
                // the next step.
                const QImage alpha = raw.alphaMapForGlyph(glyphs[i], QRawFont::PixelAntialiasing);
                if (alpha.isNull())
                    return {};
                // The glyph in the colour, its coverage as alpha.
                QImage glyph(alpha.size(), QImage::Format_ARGB32_Premultiplied);
                glyph.fill(colour);
                QPainter mask(&glyph);
                // DestinationIn keeps the colour already filled in and multiplies it by the mask's
                // alpha, which leaves the coloured glyph with smooth edges.
                mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                mask.drawImage(0, 0, alpha.convertToFormat(QImage::Format_Alpha8));
                mask.end();
                // Glyphs of all stops share the cache; past its size it starts again.
                constexpr qint64 MaxGlyphBytes = 32 << 20;
                // Checked before the insert, so the new glyph goes into the emptied cache. The
                // limit is 32 MiB, and the byte count has to be reset together with the hash.
                if (m_glyphBytes + glyph.sizeInBytes() > MaxGlyphBytes) {
                    m_glyphs.clear();
                    m_glyphBytes = 0;
                }
                m_glyphBytes += glyph.sizeInBytes();
                kept = m_glyphs.insert(key, {glyph, raw.boundingRect(glyphs[i]), {}, 0});
            }
            // The 2 matches the strip's left margin, and half the widening is taken off so the
            // thicker stroke stays centred on its place. Rounding to whole pixels lets the kept
            // glyph be copied without resampling.
            const QPoint at = QPointF(positions[i].x() + kept->bounds.left() + 2 - widen / 2.0,
                                      baseline + kept->bounds.top())
                                  .toPoint();
            // The area that the copies cover together: the glyph's own width plus one pixel for
            // each step of widening.
            const QRect spread(at, kept->image.size() + QSize(widen, 0));
            // Where the strip is still clear the widened glyph, made once, is the same as its
            // copies drawn one over the other; where it meets an earlier glyph they are drawn.
            const bool clear = std::none_of(inked.begin(), inked.end(),
                                            [&](const QRect &r) { return r.intersects(spread); });
            if (widen > 0 && clear) {
                // A new glyph starts with widenedBy 0 and this branch runs only for a widen above
                // 0, so its widened picture is made at first use. Later uses with the same
                // widening take it as it is.
                if (kept->widenedBy != widen) {
                    KeptGlyph &own = m_glyphs[key];
                    own.widened = QImage(spread.size(), QImage::Format_ARGB32_Premultiplied);
                    own.widened.fill(Qt::transparent);
                    QPainter copies(&own.widened);
                    // The bound is inclusive: a widening of 3 draws four copies, at 0, 1, 2 and 3
                    // pixels, which fills the width of spread exactly.
                    for (int dx = 0; dx <= widen; ++dx)
                        copies.drawImage(dx, 0, own.image);
                    copies.end();
                    own.widenedBy = widen;
                    m_glyphBytes += own.widened.sizeInBytes();
                    // The non-const lookup above may detach the hash and leave the old iterator
                    // unusable, so the entry is found again.
                    kept = m_glyphs.constFind(key);
                }
                onStrip.drawImage(at, kept->widened);
            } else {
                // For a face with its own bold, widen is 0 and this draws the glyph once.
                for (int dx = 0; dx <= widen; ++dx)
                    onStrip.drawImage(at + QPoint(dx, 0), kept->image);
            }
            inked.push_back(spread);
        }
    }
    onStrip.end();

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The strip is usually drawn at another width than its own when squeezed; without smoothing
    // the strokes would become uneven.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Includes the strip's four spare pixels, so alignment goes by the strip and not by the bare
    // text.
    const double shown = strip.width() * squeeze;
    double x = 0;
    if (alignment & Qt::AlignHCenter)
        x = (size.width() - shown) / 2;
    else if (alignment & Qt::AlignRight)
        x = size.width() - shown;
    painter.drawImage(QRectF(x, 0, shown, strip.height()), strip);
    painter.end();
    return image;
}

// Draws text through a cache of finished pictures. The colour is taken from the painter's pen, so
// the caller must set the pen first. On a miss the picture is made in device pixels, by
// largeText() or drawFitted(), and afterwards each call only copies it.
void Painter::text(QPainter &painter, const QRectF &box, const QString &text, const KeptFont &font,
                   Qt::Alignment alignment)
{
    if (text.isEmpty() || box.isEmpty())
        return;
    const QTransform transform = painter.worldTransform();
    // A cached picture can be reused only under translation and scaling. With rotation or shear
    // the text is drawn directly and not kept.
    if (transform.type() > QTransform::TxScale) {
        drawFitted(painter, box, text, font.font, alignment);
        return;
    }
    // In device pixels, where the glyphs are drawn once.
    const QRect device = transform.mapRect(box).toAlignedRect();
    const QColor colour = painter.pen().color();
    TextKey key{text,          font.key,       colour.rgba(),  box.size(),
                device.size(), int(alignment), transform.m11()};
    auto it = m_texts.constFind(key);
    if (it == m_texts.cend()) {
        constexpr int MaxTexts = 1024;
        // The whole cache is dropped when full. The iterator from the lookup isn't used after
        // this; the insert below sets it anew.
        if (m_texts.size() >= MaxTexts)
            m_texts.clear();
        QImage image;
        // Decided by the size in device pixels: the 56 pixel stop name stays under the limit at
        // scale 1.0 and passes it at 1.1 with 61.6.
        if (font.font.pixelSize() * transform.m22() >= LargeTextPixels)
            image = largeText(device.size(), text, font.font, transform.m22(), colour, alignment);
        // Reached for small text and also when largeText() gave nothing, so a face without glyph
        // images is still drawn.
        if (image.isNull()) {
            image = QImage(device.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter own(&image);
            own.setRenderHint(QPainter::TextAntialiasing);
            own.setRenderHint(QPainter::Antialiasing);
            own.setPen(colour);
            own.scale(transform.m11(), transform.m22());
            drawFitted(own, QRectF(QPointF(), box.size()), text, font.font, alignment);
            own.end();
        }
        it = m_texts.insert(std::move(key), std::move(image));
    }
    // The picture is already in device pixels, so the transform is taken off for the copy and put
    // back after it. The clip stays where it was set, since it doesn't move with the transform.
    painter.setWorldTransform(QTransform());
    painter.drawImage(device.topLeft(), *it);
    painter.setWorldTransform(transform);
}

// Also sets the scale and render hints that later drawing relies on, and leaves them set: after
// this call the painter works in design pixels.
void Painter::paintBezel(QPainter &painter, double scale)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BezelColour);
    painter.drawRoundedRect(QRectF(0, 0, DesignWidth, DesignHeight), 10, 10);
}

// Runs draw once for each screen with the origin at that screen's top left corner. The clip is set
// before the translation because the rectangle is in coordinates of the whole unit. State changed
// inside draw is undone before the next screen.
template <typename Draw> void Painter::eachScreen(QPainter &painter, Draw draw)
{
    for (const QRect &screen : {FareScreen, SideScreen}) {
        painter.save();
        painter.setClipRect(screen);
        painter.translate(screenOrigin(screen));
        draw(screen);
        painter.restore();
    }
}

QImage Painter::render(const Content &content, double scale)
{
    QImage image(scaledSize(DesignSize, scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, content, scale);
    painter.end();
    return image;
}

// Draws the whole display with its top left corner at the painter's origin. The Normal screen is
// the base plus its five pieces of text; the other screens are drawn straight, with no base
// picture.
void Painter::paint(QPainter &painter, const Content &content, double scale)
{
    if (content.screen == Screen::Normal) {
        // What stays from stop to stop (bezel, bands, frames, headings) is one picture; the
        // texts go over it.
        const Palette colours = dimmed(palette(content.theme), content.brightness);
        const QImage &base = baseImage(content, colours, scale);
        painter.save();
        // Source replaces what is there, including the see-through corners outside the bezel. It
        // is set inside its own save and restore because the texts after it must blend.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Drawn before the scale is set, as the base is already in device pixels.
        painter.drawImage(QPoint(), base);
        painter.restore();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        static constexpr Piece All[] = {Piece::NameBand, Piece::Frames, Piece::Heading,
                                        Piece::Coming, Piece::Notice};
        // No frame list is passed, which means every frame of the page is drawn.
        paintPieces(painter, content, colours, All);
        painter.restore();
        return;
    }

    painter.save();
    paintBezel(painter, scale);
    eachScreen(painter, [&](const QRect &screen) {
        const QRect own(QPoint(), screen.size());
        if (content.screen == Screen::Erased) {
            painter.fillRect(own, Qt::black);
            return;
        }
        paintTestPattern(painter, own, screen == SideScreen);
        // The backlight: a dimmer screen, not a darker picture of the bezel.
        if (content.brightness < 1.0) {
            // Black laid over the finished pattern does the dimming, since its colours don't come
            // from a palette. Brightness 0.5 gives an alpha of 127.
            painter.fillRect(
                own, QColor(0, 0, 0, std::clamp(int((1.0 - content.brightness) * 255), 0, 255)));
        }
    });
    painter.restore();
}

namespace {

// A design rectangle of a screen in the device pixels that drawing inside it can touch.
QRect devicePixels(const QRect &screen, const QRectF &inScreen, double scale)
{
    return QTransform::fromScale(scale, scale)
        .mapRect(inScreen.translated(screenOrigin(screen)))
        .toAlignedRect();
}

} // namespace

// Works out what differs between the content on the surface and the new one: the pieces, the
// frames and the device area they cover. Each comparison has to name every value the matching
// paint method reads, apart from those in BaseKey; a value left out would leave old text on the
// screen.
Painter::Plan Painter::plan(const Content *shown, const Content &content, double scale)
{
    Plan plan;
    // Everything is redrawn when nothing was shown yet, when either content isn't the Normal
    // screen, or when the base changes. Theme, brightness, grid, frame count and a stop request
    // are in the base key, so the comparisons below needn't look at them.
    plan.whole = !shown || shown->screen != Screen::Normal || content.screen != Screen::Normal ||
                 !(baseKey(*shown, scale) == baseKey(content, scale));
    if (plan.whole) {
        plan.drawn = QRect(QPoint(), scaledSize(DesignSize, scale));
        return plan;
    }
    const int width = SideScreen.width();
    // Area is in coordinates of its screen and must cover all that the piece draws, because only
    // this area is wiped before the redraw.
    const auto piece = [&](bool changed, Piece which, const QRect &screen, const QRect &area) {
        if (!changed)
            return;
        plan.pieces.push_back(which);
        plan.drawn += devicePixels(screen, area, scale);
    };
    piece(shown->prefix != content.prefix || shown->reading != content.reading ||
              shown->name != content.name || shown->language != content.language ||
              shown->page != content.page || shown->pages != content.pages,
          Piece::NameBand, FareScreen, NameBand);
    // The base holds as many frames as the content: only their texts can differ.
    for (int i = 0; i < int(content.frames.size()); ++i) {
        // Indexing shown with the same i relies on the check above: equal base keys mean equal
        // frame counts.
        if (shown->frames[size_t(i)] == content.frames[size_t(i)])
            continue;
        plan.frames.push_back(i);
        plan.drawn += devicePixels(FareScreen, frameRect(content.grid, i), scale);
    }
    if (!plan.frames.empty())
        plan.pieces.push_back(Piece::Frames);
    piece(shown->route != content.route || shown->time != content.time, Piece::Heading, SideScreen,
          QRect(0, 0, width, SideBandHeight));
    // The language counts here too, since it picks the font of the translations even when the
    // stops are the same.
    piece(shown->coming != content.coming || shown->language != content.language, Piece::Coming,
          SideScreen, QRect(0, SideBandHeight, width, SideScreen.height() - 2 * SideBandHeight));
    piece(shown->notice != content.notice, Piece::Notice, SideScreen,
          QRect(0, SideScreen.height() - SideBandHeight, width, SideBandHeight));
    return plan;
}

QRegion Painter::changes(const Content *shown, const Content &content, double scale) const
{
    return plan(shown, content, scale).drawn;
}

// Brings a surface that shows the content in shown up to date and returns the device area it
// touched, empty when nothing changed. If the surface doesn't really hold that content, the areas
// left alone keep their old pixels.
QRegion Painter::update(QImage &surface, const Content *shown, const Content &content, double scale)
{
    const Plan what = plan(shown, content, scale);
    if (what.whole) {
        QPainter painter(&surface);
        // Clears the surface first, because the bezel's rounded corners leave some pixels
        // uncovered when it is drawn over what is there.
        painter.fillRect(surface.rect(), Qt::black);
        paint(painter, content, scale);
        return what.drawn;
    }
    if (what.pieces.empty())
        return {};
    // The key is unchanged on this path, so the base is usually still kept; if it was dropped
    // meanwhile, baseImage() makes it again.
    const Palette colours = dimmed(palette(content.theme), content.brightness);
    const QImage &base = baseImage(content, colours, scale);
    QPainter painter(&surface);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Base and surface share device coordinates, so the same rectangle serves as source and
    // target. Copying it wipes the old texts.
    for (const QRect &area : what.drawn)
        painter.drawImage(area.topLeft(), base, area);
    // Back to blending, or the clear parts of the text pictures would punch holes in the base just
    // copied.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    paintPieces(painter, content, colours, what.pieces, &what.frames);
    return what.drawn;
}

struct Painter::FrameFonts
{
    KeptFont number;
    KeptFont fare;
    KeptFont legend;
};

// Draws the texts of the named pieces over a base that is already in place. The painter must be in
// design pixels. A null frames pointer means all frames; otherwise only the listed indices are
// drawn.
void Painter::paintPieces(QPainter &painter, const Content &content, const Palette &colours,
                          std::span<const Piece> pieces, const std::vector<int> *frames)
{
    const auto has = [&](Piece which) {
        return std::find(pieces.begin(), pieces.end(), which) != pieces.end();
    };
    eachScreen(painter, [&](const QRect &screen) {
        if (screen == FareScreen) {
            if (has(Piece::NameBand))
                paintNameBand(painter, content, colours);
            // An empty grid has no first frame to take the font sizes from.
            if (has(Piece::Frames) && content.grid.perPage() > 0) {
                const FrameFonts fonts = frameFonts(content.grid);
                if (frames) {
                    for (const int i : *frames)
                        paintFrame(painter, content, colours, fonts, i);
                } else {
                    for (int i = 0; i < int(content.frames.size()); ++i)
                        paintFrame(painter, content, colours, fonts, i);
                }
            }
            return;
        }
        if (has(Piece::Heading))
            paintHeading(painter, content, colours);
        if (has(Piece::Coming))
            paintComing(painter, content, colours);
        if (has(Piece::Notice))
            paintNotice(painter, content, colours);
    });
}

// Whatever paintFareBase() or paintSideBase() reads has to be in here. The colours aren't, because
// they follow from theme and brightness.
Painter::BaseKey Painter::baseKey(const Content &content, double scale)
{
    return {content.theme, content.brightness,         scale,
            content.grid,  int(content.frames.size()), content.stopRequested};
}

// Finds the base for this content or makes it. The returned reference points into m_bases and
// holds only until the next call, which may erase or add an entry and move the others.
const QImage &Painter::baseImage(const Content &content, const Palette &colours, double scale)
{
    const BaseKey key = baseKey(content, scale);
    for (Base &base : m_bases) {
        if (base.key == key) {
            // A running count stands for the time of last use, so the entry with the lowest count
            // is the one to drop when four are kept.
            base.used = ++m_uses;
            return base.image;
        }
    }
    // A few at once: the pages of a route can differ in their frames, and so can the stops.
    constexpr size_t MaxBases = 4;
    if (m_bases.size() >= MaxBases) {
        m_bases.erase(
            std::min_element(m_bases.begin(), m_bases.end(),
                             [](const Base &a, const Base &b) { return a.used < b.used; }));
    }
    Base made{key, QImage(scaledSize(DesignSize, scale), QImage::Format_ARGB32_Premultiplied),
              ++m_uses};
    made.image.fill(Qt::transparent);
    QPainter painter(&made.image);
    paintBezel(painter, scale);
    eachScreen(painter, [&](const QRect &screen) {
        painter.fillRect(QRect(QPoint(), screen.size()), colours.screen);
        if (screen == FareScreen)
            paintFareBase(painter, content, colours);
        else
            paintSideBase(painter, content, colours);
    });
    painter.end();
    m_bases.push_back(std::move(made));
    return m_bases.back().image;
}

Painter::FrameFonts Painter::frameFonts(const FareGrid &grid)
{
    const QRect sample = frameRect(grid, 0);
    const FrameLines lines = frameLines(sample, grid.icRow);
    return {font(StopLanguage::Japanese, std::min(lines.number.height() * 0.78, 30.0), true),
            font(StopLanguage::English,
                 std::min({lines.cash.height() * 0.86, sample.width() * 0.42, 64.0}), true),
            font(StopLanguage::Japanese, std::clamp(lines.cash.height() * 0.42, 10.0, 17.0), true)};
}

// Lays the band out from left to right, with the name centred in what the prefix and page mark
// leave over. A prefix 60 wide takes 64, so the name starts at 18 + 64 + 14 = 96.
void Painter::paintNameBand(QPainter &painter, const Content &content, const Palette &colours)
{
    // The prefix small on the left, the reading over the name.
    const bool japanese = content.language == StopLanguage::Japanese;
    double nameLeft = 18;
    if (!content.prefix.isEmpty()) {
        painter.setPen(colours.bandAccent);
        const KeptFont prefixFont = font(content.language, japanese ? 30 : 26, true);
        // At most 150 wide, so a long prefix is squeezed and can't take the room of the name.
        const double prefixWidth =
            std::min(150.0, QFontMetricsF(prefixFont.font).horizontalAdvance(content.prefix) + 4);
        text(painter, QRectF(nameLeft, 40, prefixWidth, 50), content.prefix, prefixFont,
             Qt::AlignLeft | Qt::AlignVCenter);
        nameLeft += prefixWidth + 14;
    }
    // With several pages the name ends at 554 rather than 606, which leaves 558 to 618 for the
    // page mark.
    const double nameRight = NameBand.width() - (content.pages > 1 ? 70 : 18);
    painter.setPen(colours.bandText);
    if (!content.reading.isEmpty()) {
        text(painter, QRectF(nameLeft, 6, nameRight - nameLeft, 24), content.reading,
             font(StopLanguage::Japanese, 19, false), Qt::AlignHCenter | Qt::AlignVCenter);
    }
    text(painter, QRectF(nameLeft, 28, nameRight - nameLeft, 66), content.name,
         font(content.language, 56, true), Qt::AlignHCenter | Qt::AlignVCenter);
    if (content.pages > 1) {
        painter.setPen(colours.bandAccent);
        text(painter, QRectF(nameRight + 4, 58, 60, 32), content.pageMark(),
             font(StopLanguage::Japanese, 24, true), Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Draws only the texts of one frame; its box comes from paintFareBase(). The index must lie within
// content.frames and also gives the place in the grid. Insets of 2 or 3 pixels keep squeezed text
// off the border.
void Painter::paintFrame(QPainter &painter, const Content &content, const Palette &colours,
                         const FrameFonts &fonts, int index)
{
    const TicketFrame &frame = content.frames[size_t(index)];
    const FrameLines lines = frameLines(frameRect(content.grid, index), content.grid.icRow);
    painter.setPen(colours.numberText);
    text(painter, QRectF(lines.number).adjusted(2, 0, -2, 0), frame.label, fonts.number,
         Qt::AlignCenter);
    painter.setPen(colours.cash);
    text(painter, QRectF(lines.cash).adjusted(3, 0, -3, 0), frame.cash, fonts.fare,
         Qt::AlignCenter);
    if (content.grid.icRow) {
        painter.setPen(colours.ic);
        text(painter, QRectF(lines.ic).adjusted(3, 0, -3, 0), frame.ic, fonts.fare,
             Qt::AlignCenter);
    }
}

void Painter::paintFareBase(QPainter &painter, const Content &content, const Palette &colours)
{
    painter.fillRect(NameBand, colours.band);
    // QRect's bottom() is the last row inside it, here 99, so the accent line covers rows 96 to 99
    // and stays within the band.
    painter.fillRect(QRect(NameBand.left(), NameBand.bottom() - 3, NameBand.width(), 4),
                     colours.bandAccent);

    // The legend and the frames.
    const FareGrid &grid = content.grid;
    if (grid.perPage() <= 0)
        return;
    const FrameFonts fonts = frameFonts(grid);
    // Headings only beside rows that hold frames (the last page may be short).
    const int rows = std::min(grid.rows, (int(content.frames.size()) + grid.columns - 1) /
                                             std::max(1, grid.columns));
    for (int row = 0; row < rows; ++row) {
        const FrameLines lines = frameLines(legendRect(grid, row), grid.icRow);
        painter.setPen(colours.legendText);
        text(painter, lines.number, QStringLiteral("整理券"), fonts.legend, Qt::AlignCenter);
        text(painter, lines.cash, grid.icRow ? QStringLiteral("現金") : QStringLiteral("運賃"),
             fonts.legend, Qt::AlignCenter);
        if (grid.icRow) {
            painter.setPen(colours.ic);
            text(painter, lines.ic, QStringLiteral("IC"), fonts.legend, Qt::AlignCenter);
        }
    }
    // Each frame in its border colour, the number line over its top, the fare lines below with
    // their own rounded bottom: no clipping, which costs more than the fills.
    const double radius = std::min(6.0, frameRect(grid, 0).height() * 0.12);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < int(content.frames.size()); ++i) {
        const QRect box = frameRect(grid, i);
        const FrameLines lines = frameLines(box, grid.icRow);
        const QRectF outer(box);
        const QRectF inner = outer.adjusted(1, 1, -1, -1);
        painter.setBrush(colours.cellBorder);
        painter.drawRoundedRect(outer, radius, radius);
        painter.setBrush(colours.number);
        painter.drawRoundedRect(inner, radius - 1, radius - 1);
        // The first pixel row below the number line, again because QRect's bottom() is the last
        // row inside.
        const double split = lines.number.bottom() + 1;
        painter.setBrush(colours.cell);
        painter.drawRoundedRect(QRectF(inner.left(), split, inner.width(), inner.bottom() - split),
                                radius - 1, radius - 1);
        // Squares off the upper corners of the fare area, which the rounded rectangle just drawn
        // would leave showing the number colour; only its lower corners stay round.
        painter.fillRect(QRectF(inner.left(), split, inner.width(), radius), colours.cell);
        if (grid.icRow) {
            // A thin line between the cash and the IC fare, set in by 4 pixels on each side.
            painter.fillRect(QRect(lines.ic.left() + 4, lines.ic.top(), lines.ic.width() - 8, 1),
                             colours.cellBorder);
        }
    }
}

void Painter::paintSideBase(QPainter &painter, const Content &content, const Palette &colours)
{
    // The heading, and the notice line when no stop is requested.
    const int width = SideScreen.width();
    painter.fillRect(QRect(0, 0, width, SideBandHeight), colours.band);
    painter.fillRect(QRect(0, SideBandHeight - 4, width, 4), colours.bandAccent);
    // With a stop requested the strip stays in the screen colour here, since paintNotice() covers
    // it with the request band.
    if (!content.stopRequested) {
        painter.fillRect(QRect(0, SideScreen.height() - SideBandHeight, width, SideBandHeight),
                         colours.band);
    }
}

void Painter::paintHeading(QPainter &painter, const Content &content, const Palette &colours)
{
    // The route on the left, the time on the right.
    const int width = SideScreen.width();
    painter.setPen(colours.bandText);
    text(painter, QRectF(18, 4, 300, 46), content.route, font(StopLanguage::Japanese, 28, true),
         Qt::AlignLeft | Qt::AlignVCenter);
    // In the Japanese face: the first picture at start-up, which shows only the time and the
    // notice, then needs no other font loaded.
    text(painter, QRectF(width - 190, 2, 172, 50), content.time,
         font(StopLanguage::Japanese, 40, true), Qt::AlignRight | Qt::AlignVCenter);
}

// The name is in the Japanese face whatever the language; the translation under it follows the
// content's language. Stops stand 72 apart from 72 down, so a third ends at 216 + 42 + 24 = 282,
// within the area from 56 to 296 that plan() has wiped. A change of Top or Pitch has to keep to
// that area.
void Painter::paintComing(QPainter &painter, const Content &content, const Palette &colours)
{
    // The coming stops on a line, the next one marked.
    const int width = SideScreen.width();
    constexpr int Top = 72;
    constexpr int Pitch = 72;
    constexpr double LineX = 44;
    if (!content.coming.empty()) {
        // Runs from the first mark's centre to the last: three stops give 2 x 72 + 1 = 145 pixels
        // from 92. The emptiness check above is needed because size() - 1 has no meaning for an
        // empty list.
        painter.fillRect(QRectF(LineX - 4, Top + 20, 8, Pitch * (content.coming.size() - 1) + 1),
                         colours.line);
    }
    for (int i = 0; i < int(content.coming.size()); ++i) {
        const ComingStop &stop = content.coming[size_t(i)];
        const double y = Top + i * Pitch;
        const bool next = i == 0;
        painter.setPen(QPen(next ? colours.next : colours.line, 4));
        // Later stops are filled with the screen colour, which hides the route line inside the
        // ring; so the line has to be drawn before the marks.
        painter.setBrush(next ? colours.next : colours.screen);
        const double r = next ? 14 : 10;
        painter.drawEllipse(QPointF(LineX, y + 20), r, r);
        painter.setPen(next ? colours.next : colours.text);
        text(painter, QRectF(76, y - 2, width - 96, next ? 46 : 42), stop.name,
             font(StopLanguage::Japanese, next ? 40 : 32, true), Qt::AlignLeft | Qt::AlignVCenter);
        painter.setPen(colours.muted);
        text(painter, QRectF(78, y + 42, width - 98, 24), stop.translation,
             font(content.language, 19, false), Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void Painter::paintNotice(QPainter &painter, const Content &content, const Palette &colours)
{
    // The notice line, or the band when a stop is requested.
    const QRect band(0, SideScreen.height() - SideBandHeight, SideScreen.width(), SideBandHeight);
    // A stop request takes the place of the notice text. The switch between them shows up in the
    // base key, not in plan()'s comparison of notices.
    if (content.stopRequested) {
        paintStopRequestBand(painter, band, content.theme, content.brightness);
        return;
    }
    painter.setPen(colours.bandText);
    text(painter, QRectF(band).adjusted(20, 0, -20, 0), content.notice,
         font(StopLanguage::Japanese, 26, true), Qt::AlignCenter);
}

// Works out its own colours from theme and brightness and draws with drawFitted(), so it needs
// neither a palette nor the text cache. At brightness 0.5, b is 128 and a red channel of 224
// becomes 112.
void Painter::paintStopRequestBand(QPainter &painter, const QRect &band, Theme theme,
                                   double brightness)
{
    const QColor red = theme == Theme::Black ? QColor(0xD8, 0x1E, 0x1E) : QColor(0xE0, 0x24, 0x24);
    const int b = std::clamp(int(brightness * 255 + 0.5), 0, 255);
    painter.fillRect(band,
                     QColor(red.red() * b / 255, red.green() * b / 255, red.blue() * b / 255));
    painter.setPen(QColor(b, b, b));
    QFont f;
    f.setFamilies({japaneseFamily()});
    // Integer arithmetic: a band 56 high gives a font of 39 pixels.
    f.setPixelSize(std::max(1, band.height() * 70 / 100));
    f.setBold(true);
    drawFitted(painter, QRectF(band).adjusted(12, 0, -12, 0), QStringLiteral("とまります"), f,
               Qt::AlignCenter);
}

void Painter::paintTestPattern(QPainter &painter, const QRect &screen, bool withCaption)
{
    // Colour bars, then a ramp of greys: every sub-pixel lit at every level.
    static const QColor bars[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                                  Qt::magenta, Qt::red,    Qt::blue, Qt::black};
    const int count = int(std::size(bars));
    const int barsHeight = screen.height() * 3 / 4;
    for (int i = 0; i < count; ++i) {
        // Each bar ends exactly where the next begins, as both edges come from the same division.
        // A width of 100 gives edges 0, 12, 25, so bars differ by a pixel but leave no gap.
        const int left = screen.width() * i / count;
        const int right = screen.width() * (i + 1) / count;
        painter.fillRect(QRect(left, 0, right - left, barsHeight), bars[i]);
    }
    constexpr int Steps = 16;
    for (int i = 0; i < Steps; ++i) {
        const int left = screen.width() * i / Steps;
        const int right = screen.width() * (i + 1) / Steps;
        // Dividing by Steps - 1 makes the ramp end at full white: the levels go up by 17 from 0 to
        // 255.
        const int level = 255 * i / (Steps - 1);
        painter.fillRect(QRect(left, barsHeight, right - left, screen.height() - barsHeight),
                         QColor(level, level, level));
    }
    if (!withCaption)
        return;
    // Centred across the screen and on the height of the bars, clear of the grey ramp. The fill is
    // partly transparent, so the bars show through behind the caption.
    const QRect box(screen.width() / 2 - 150, barsHeight / 2 - 40, 300, 80);
    painter.fillRect(box, QColor(0, 0, 0, 200));
    painter.setPen(Qt::white);
    text(painter, box, QStringLiteral("系統選別中"), font(StopLanguage::Japanese, 44, true),
         Qt::AlignCenter);
}

} // namespace faruna::lcd
