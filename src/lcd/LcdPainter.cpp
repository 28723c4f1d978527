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
    if (brightness >= 1.0)
        return full;
    const auto dim = [brightness](const QColor &c) {
        return QColor(int(c.red() * brightness + 0.5), int(c.green() * brightness + 0.5),
                      int(c.blue() * brightness + 0.5));
    };
    return {dim(full.screen), dim(full.band),       dim(full.bandText),   dim(full.bandAccent),
            dim(full.number), dim(full.numberText), dim(full.cell),       dim(full.cellBorder),
            dim(full.cash),   dim(full.ic),         dim(full.legendText), dim(full.text),
            dim(full.muted),  dim(full.line),       dim(full.next)};
}

const QColor BezelColour(0x1A, 0x1C, 0x20);

// Device pixels from which a text is drawn from FreeType's glyph images (see largeText).
constexpr double LargeTextPixels = 60;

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

QFont Painter::font(StopLanguage language, double pixels, bool bold) const
{
    QFont f;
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
    f.setPixelSize(std::max(1, int(pixels + 0.5)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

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
            const double smaller = font.pixelSize() * box.width() / (width * squeeze);
            font.setPixelSize(std::max(1, int(smaller)));
            width = QFontMetricsF(font).horizontalAdvance(text);
        }
    }
    painter.save();
    painter.setFont(font);
    const double shown = width * squeeze;
    double x = box.left();
    if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - shown) / 2;
    else if (alignment & Qt::AlignRight)
        x = box.right() - shown;
    painter.translate(x, box.top());
    painter.scale(squeeze, 1.0);
    painter.drawText(QRectF(0, 0, width + 1, box.height()),
                     int(Qt::AlignLeft | (alignment & Qt::AlignVertical_Mask)), text);
    painter.restore();
}

namespace {

QImage largeText(const QSize &size, const QString &text, QFont font, double scale,
                 const QColor &colour, Qt::Alignment alignment)
{
    // Qt fills glyphs this large as outlines, which costs milliseconds for a name; FreeType's
    // own glyph images are drawn instead, laid out as Qt lays out the text.
    font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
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
    line.setLineWidth(1e6);
    layout.endLayout();

    QImage strip(int(std::ceil(width)) + 4, size.height(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    const double baseline = (size.height() - metrics.height()) / 2 + metrics.ascent();
    QPainter onStrip(&strip);
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        // A face without a bold of its own (IPA) is made bold as Qt would: its strokes widened.
        const int widen =
            font.bold() && !raw.styleName().contains(QLatin1String("Bold"), Qt::CaseInsensitive)
                ? std::max(1, int(std::lround(font.pixelSize() / 30.0)))
                : 0;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QImage alpha = raw.alphaMapForGlyph(glyphs[i], QRawFont::PixelAntialiasing);
            if (alpha.isNull())
                return {};
            // The glyph in the colour, its coverage as alpha.
            QImage glyph(alpha.size(), QImage::Format_ARGB32_Premultiplied);
            glyph.fill(colour);
            QPainter mask(&glyph);
            mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            mask.drawImage(0, 0, alpha.convertToFormat(QImage::Format_Alpha8));
            mask.end();
            const QRectF bounds = raw.boundingRect(glyphs[i]);
            const QPoint at =
                QPointF(positions[i].x() + bounds.left() + 2 - widen / 2.0, baseline + bounds.top())
                    .toPoint();
            for (int dx = 0; dx <= widen; ++dx)
                onStrip.drawImage(at + QPoint(dx, 0), glyph);
        }
    }
    onStrip.end();

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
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

} // namespace

void Painter::text(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
                   Qt::Alignment alignment)
{
    if (text.isEmpty() || box.isEmpty())
        return;
    const QTransform transform = painter.worldTransform();
    if (transform.type() > QTransform::TxScale) {
        drawFitted(painter, box, text, font, alignment);
        return;
    }
    // In device pixels, where the glyphs are drawn once.
    const QRect device = transform.mapRect(box).toAlignedRect();
    const QColor colour = painter.pen().color();
    const QString key = QStringLiteral("%1|%2|%3|%4x%5|%6|%7")
                            .arg(text, font.key())
                            .arg(colour.rgba())
                            .arg(device.width())
                            .arg(device.height())
                            .arg(int(alignment))
                            .arg(transform.m11());
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        constexpr int MaxTexts = 1024;
        if (m_texts.size() >= MaxTexts)
            m_texts.clear();
        QImage image;
        if (font.pixelSize() * transform.m22() >= LargeTextPixels)
            image = largeText(device.size(), text, font, transform.m22(), colour, alignment);
        if (image.isNull()) {
            image = QImage(device.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter own(&image);
            own.setRenderHint(QPainter::TextAntialiasing);
            own.setRenderHint(QPainter::Antialiasing);
            own.setPen(colour);
            own.scale(transform.m11(), transform.m22());
            drawFitted(own, QRectF(QPointF(), box.size()), text, font, alignment);
            own.end();
        }
        it = m_texts.insert(key, {std::move(image), 0});
    }
    it->used = ++m_uses;
    painter.save();
    painter.resetTransform();
    painter.drawImage(device.topLeft(), it->image);
    painter.restore();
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

void Painter::paint(QPainter &painter, const Content &content, double scale)
{
    if (content.screen == Screen::Normal) {
        // What stays from stop to stop (bezel, bands, frames, headings) is one picture; the
        // texts go over it.
        const Palette colours = dimmed(palette(content.theme), content.brightness);
        const QImage &base = baseImage(content, colours, scale);
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(), base);
        painter.restore();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        for (const QRect &screen : {FareScreen, SideScreen}) {
            painter.save();
            painter.setClipRect(screen);
            painter.translate(screenOrigin(screen));
            if (screen == FareScreen)
                paintFareScreen(painter, content, colours, false);
            else
                paintSideScreen(painter, content, colours, false);
            painter.restore();
        }
        painter.restore();
        return;
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BezelColour);
    painter.drawRoundedRect(QRectF(0, 0, DesignWidth, DesignHeight), 10, 10);
    for (const QRect &screen : {FareScreen, SideScreen}) {
        painter.save();
        painter.setClipRect(screen);
        painter.translate(screenOrigin(screen));
        const QRect own(QPoint(), screen.size());
        if (content.screen == Screen::Erased) {
            painter.fillRect(own, Qt::black);
        } else {
            paintTestPattern(painter, own, screen == SideScreen);
            // The backlight: a dimmer screen, not a darker picture of the bezel.
            if (content.brightness < 1.0) {
                painter.fillRect(
                    own,
                    QColor(0, 0, 0, std::clamp(int((1.0 - content.brightness) * 255), 0, 255)));
            }
        }
        painter.restore();
    }
    painter.restore();
}

const QImage &Painter::baseImage(const Content &content, const Palette &colours, double scale)
{
    const BaseKey key{content.theme, content.brightness,         scale,
                      content.grid,  int(content.frames.size()), content.stopRequested};
    for (Base &base : m_bases) {
        if (base.key == key) {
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
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BezelColour);
    painter.drawRoundedRect(QRectF(0, 0, DesignWidth, DesignHeight), 10, 10);
    for (const QRect &screen : {FareScreen, SideScreen}) {
        painter.save();
        painter.setClipRect(screen);
        painter.translate(screenOrigin(screen));
        painter.fillRect(QRect(QPoint(), screen.size()), colours.screen);
        if (screen == FareScreen)
            paintFareScreen(painter, content, colours, true);
        else
            paintSideScreen(painter, content, colours, true);
        painter.restore();
    }
    painter.end();
    m_bases.push_back(std::move(made));
    return m_bases.back().image;
}

void Painter::paintFareScreen(QPainter &painter, const Content &content, const Palette &colours,
                              bool base)
{
    // The name band: the prefix small on the left, the reading over the name.
    if (base) {
        painter.fillRect(NameBand, colours.band);
        painter.fillRect(QRect(NameBand.left(), NameBand.bottom() - 3, NameBand.width(), 4),
                         colours.bandAccent);
    }
    const bool japanese = content.language == StopLanguage::Japanese;
    double nameLeft = 18;
    if (!content.prefix.isEmpty() && !base) {
        painter.setPen(colours.bandAccent);
        const QFont prefixFont = font(content.language, japanese ? 30 : 26, true);
        const double prefixWidth =
            std::min(150.0, QFontMetricsF(prefixFont).horizontalAdvance(content.prefix) + 4);
        text(painter, QRectF(nameLeft, 40, prefixWidth, 50), content.prefix, prefixFont,
             Qt::AlignLeft | Qt::AlignVCenter);
        nameLeft += prefixWidth + 14;
    }
    const double nameRight = NameBand.width() - (content.pages > 1 ? 70 : 18);
    painter.setPen(colours.bandText);
    if (!content.reading.isEmpty() && !base) {
        text(painter, QRectF(nameLeft, 6, nameRight - nameLeft, 24), content.reading,
             font(StopLanguage::Japanese, 19, false), Qt::AlignHCenter | Qt::AlignVCenter);
    }
    if (!base) {
        text(painter, QRectF(nameLeft, 28, nameRight - nameLeft, 66), content.name,
             font(content.language, 56, true), Qt::AlignHCenter | Qt::AlignVCenter);
    }
    if (content.pages > 1 && !base) {
        painter.setPen(colours.bandAccent);
        text(painter, QRectF(nameRight + 4, 58, 60, 32), content.pageMark(),
             font(StopLanguage::Japanese, 24, true), Qt::AlignRight | Qt::AlignVCenter);
    }

    // The legend and the frames.
    const FareGrid &grid = content.grid;
    if (grid.perPage() <= 0)
        return;
    const QRect sample = frameRect(grid, 0);
    const FrameLines sampleLines = frameLines(sample, grid.icRow);
    const double numberPixels = std::min(sampleLines.number.height() * 0.78, 30.0);
    const double farePixels =
        std::min({sampleLines.cash.height() * 0.86, sample.width() * 0.42, 64.0});
    const double legendPixels = std::clamp(sampleLines.cash.height() * 0.42, 10.0, 17.0);
    const QFont numberFont = font(StopLanguage::Japanese, numberPixels, true);
    QFont fareFont = font(StopLanguage::English, farePixels, true);
    const QFont legendFont = font(StopLanguage::Japanese, legendPixels, true);
    // Headings only beside rows that hold frames (the last page may be short).
    const int rows = std::min(grid.rows, (int(content.frames.size()) + grid.columns - 1) /
                                             std::max(1, grid.columns));
    for (int row = 0; row < rows && base; ++row) {
        const QRect legend = legendRect(grid, row);
        const FrameLines lines =
            frameLines(QRect(legend.x(), legend.y(), legend.width(), legend.height()), grid.icRow);
        painter.setPen(colours.legendText);
        text(painter, lines.number, QStringLiteral("整理券"), legendFont, Qt::AlignCenter);
        text(painter, lines.cash, grid.icRow ? QStringLiteral("現金") : QStringLiteral("運賃"),
             legendFont, Qt::AlignCenter);
        if (grid.icRow) {
            painter.setPen(colours.ic);
            text(painter, lines.ic, QStringLiteral("IC"), legendFont, Qt::AlignCenter);
        }
    }
    const double radius = std::min(6.0, sample.height() * 0.12);
    for (int i = 0; i < int(content.frames.size()); ++i) {
        const TicketFrame &frame = content.frames[size_t(i)];
        const QRect box = frameRect(grid, i);
        const FrameLines lines = frameLines(box, grid.icRow);
        // The frame in its border colour, the number line over its top, the fare lines below
        // with their own rounded bottom: no clipping, which costs more than the fills.
        if (base) {
            const QRectF outer(box);
            const QRectF inner = outer.adjusted(1, 1, -1, -1);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colours.cellBorder);
            painter.drawRoundedRect(outer, radius, radius);
            painter.setBrush(colours.number);
            painter.drawRoundedRect(inner, radius - 1, radius - 1);
            const double split = lines.number.bottom() + 1;
            painter.setBrush(colours.cell);
            painter.drawRoundedRect(
                QRectF(inner.left(), split, inner.width(), inner.bottom() - split), radius - 1,
                radius - 1);
            painter.fillRect(QRectF(inner.left(), split, inner.width(), radius), colours.cell);
            if (grid.icRow) {
                painter.fillRect(
                    QRect(lines.ic.left() + 4, lines.ic.top(), lines.ic.width() - 8, 1),
                    colours.cellBorder);
            }
            continue;
        }

        painter.setPen(colours.numberText);
        text(painter, QRectF(lines.number).adjusted(2, 0, -2, 0), frame.label, numberFont,
             Qt::AlignCenter);
        painter.setPen(colours.cash);
        text(painter, QRectF(lines.cash).adjusted(3, 0, -3, 0), frame.cash, fareFont,
             Qt::AlignCenter);
        if (grid.icRow) {
            painter.setPen(colours.ic);
            text(painter, QRectF(lines.ic).adjusted(3, 0, -3, 0), frame.ic, fareFont,
                 Qt::AlignCenter);
        }
    }
}

void Painter::paintSideScreen(QPainter &painter, const Content &content, const Palette &colours,
                              bool base)
{
    const int width = SideScreen.width();
    const QRect band(0, SideScreen.height() - 56, width, 56);
    if (base) {
        // The heading, and the notice line when no stop is requested.
        painter.fillRect(QRect(0, 0, width, 56), colours.band);
        painter.fillRect(QRect(0, 52, width, 4), colours.bandAccent);
        if (!content.stopRequested)
            painter.fillRect(band, colours.band);
        return;
    }

    // Heading: the route on the left, the time on the right.
    painter.setPen(colours.bandText);
    text(painter, QRectF(18, 4, 300, 46), content.route, font(StopLanguage::Japanese, 28, true),
         Qt::AlignLeft | Qt::AlignVCenter);
    // In the Japanese face: the first picture at start-up, which shows only the time and the
    // notice, then needs no other font loaded.
    text(painter, QRectF(width - 190, 2, 172, 50), content.time,
         font(StopLanguage::Japanese, 40, true), Qt::AlignRight | Qt::AlignVCenter);

    // The coming stops on a line, the next one marked.
    constexpr int Top = 72;
    constexpr int Pitch = 72;
    constexpr double LineX = 44;
    if (!content.coming.empty()) {
        painter.fillRect(QRectF(LineX - 4, Top + 20, 8, Pitch * (content.coming.size() - 1) + 1),
                         colours.line);
    }
    for (int i = 0; i < int(content.coming.size()); ++i) {
        const ComingStop &stop = content.coming[size_t(i)];
        const double y = Top + i * Pitch;
        const bool next = i == 0;
        painter.setPen(QPen(next ? colours.next : colours.line, 4));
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

    // The notice line, or the band when a stop is requested.
    if (content.stopRequested) {
        paintStopRequestBand(painter, band, content.theme, content.brightness);
        return;
    }
    painter.setPen(colours.bandText);
    text(painter, QRectF(band).adjusted(20, 0, -20, 0), content.notice,
         font(StopLanguage::Japanese, 26, true), Qt::AlignCenter);
}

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
        const int left = screen.width() * i / count;
        const int right = screen.width() * (i + 1) / count;
        painter.fillRect(QRect(left, 0, right - left, barsHeight), bars[i]);
    }
    constexpr int Steps = 16;
    for (int i = 0; i < Steps; ++i) {
        const int left = screen.width() * i / Steps;
        const int right = screen.width() * (i + 1) / Steps;
        const int level = 255 * i / (Steps - 1);
        painter.fillRect(QRect(left, barsHeight, right - left, screen.height() - barsHeight),
                         QColor(level, level, level));
    }
    if (!withCaption)
        return;
    const QRect box(screen.width() / 2 - 150, barsHeight / 2 - 40, 300, 80);
    painter.fillRect(box, QColor(0, 0, 0, 200));
    painter.setPen(Qt::white);
    text(painter, box, QStringLiteral("系統選別中"), font(StopLanguage::Japanese, 44, true),
         Qt::AlignCenter);
}

} // namespace faruna::lcd
