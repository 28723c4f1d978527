#include "SegmentPainter.h"

#include <QHash>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cmath>

#include "common/DisplayScale.h"

namespace faruna {

namespace {

// The design cell every face is laid out on; it is scaled to the pixel cell of the digit size.
constexpr double DesignWidth = 20.0;
constexpr double DesignHeight = 30.0;
// Pixels around a cached glyph's cell, so that nothing of an outline is ever clipped.
constexpr int GlyphMargin = 2;

enum class EndShape
{
    Point, // pointed like an arrow head: the classic hexagonal segment
    Mitre, // cut at 45 degrees, the outer edge running into the corner
    Round, // a round cap
};

// One segment face. Coordinates are on the design cell and name the centre lines of the "8":
// left and right verticals, top, middle and bottom bars.
struct FaceDesign
{
    double left, right, top, middle, bottom;
    double thickness; // bar width
    double gap;       // free space where two segments meet
    double slant;     // rightward lean of the top, per design unit of height
    bool mitredCorners;
    bool blocks; // square bars: the top, middle and bottom ones take the corners
};

// A: upright pointed segments. B: heavier, leaning, with the outer segments mitred into the
// corners like an LED fare window. C: square blocks, the bars running through the corners.
constexpr std::array<FaceDesign, 3> Faces{{
    {5.0, 15.0, 4.6, 15.6, 26.6, 2.9, 0.55, 0.0, false, false},
    {5.3, 14.7, 4.6, 15.6, 26.6, 3.3, 0.6, 0.09, true, false},
    {5.0, 15.0, 4.8, 15.6, 26.4, 2.6, 0.75, 0.0, false, true},
}};

// Bars of the regular face are this much thinner than those of the bold one.
constexpr double RegularThickness = 0.8;

struct End
{
    EndShape shape;
    int outerSide; // for Mitre: -1 or +1, the side of the bar that reaches the corner
};

// A bar along u from u0 to u1, across v in [-t/2, t/2]; returned in (u, v) order.
QPolygonF barPolygon(double u0, double u1, double t, double gap, End start, End end)
{
    const double h = t / 2;
    QPolygonF polygon;
    // Start end, walking from the v = -h side over the tip to the v = +h side is reversed below;
    // the outline goes: start(-h) -> end(-h) -> end tip -> end(+h) -> start(+h) -> start tip.
    auto startAt = [&](double v) {
        if (start.shape == EndShape::Mitre)
            return u0 + gap + (v * start.outerSide > 0 ? -h : h);
        return u0 + gap + h;
    };
    auto endAt = [&](double v) {
        if (end.shape == EndShape::Mitre)
            return u1 - gap - (v * end.outerSide > 0 ? -h : h);
        return u1 - gap - h;
    };
    polygon << QPointF(startAt(-h), -h) << QPointF(endAt(-h), -h);
    if (end.shape == EndShape::Point)
        polygon << QPointF(u1 - gap, 0);
    polygon << QPointF(endAt(h), h) << QPointF(startAt(h), h);
    if (start.shape == EndShape::Point)
        polygon << QPointF(u0 + gap, 0);
    return polygon;
}

QPainterPath horizontalBar(const FaceDesign &face, double t, double y, End start, End end)
{
    QPainterPath path;
    if (face.blocks) {
        path.addRect(QRectF(face.left - t / 2, y - t / 2, face.right - face.left + t, t));
        return path;
    }
    QPolygonF polygon = barPolygon(face.left, face.right, t, face.gap, start, end);
    for (QPointF &point : polygon)
        point = QPointF(point.x(), y + point.y());
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

QPainterPath verticalBar(const FaceDesign &face, double t, double x, double y0, double y1,
                         End start, End end)
{
    QPainterPath path;
    if (face.blocks) {
        const double a = y0 + t / 2 + face.gap;
        const double b = y1 - t / 2 - face.gap;
        path.addRect(QRectF(x - t / 2, a, t, b - a));
        return path;
    }
    QPolygonF polygon = barPolygon(y0, y1, t, face.gap, start, end);
    for (QPointF &point : polygon)
        point = QPointF(x + point.y(), point.x());
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

std::array<QPainterPath, 8> buildPaths(int faceIndex, int degitSize, bool bold, double scale)
{
    const FaceDesign &face = Faces[std::size_t(faceIndex)];
    const double t = face.thickness * (bold ? 1.0 : RegularThickness);
    const End point{EndShape::Point, 0};
    auto corner = [&](int outerSide) {
        return face.mitredCorners ? End{EndShape::Mitre, outerSide} : point;
    };

    std::array<QPainterPath, 8> design;
    design[0] = horizontalBar(face, t, face.top, corner(-1), corner(-1));                     // a
    design[1] = verticalBar(face, t, face.right, face.top, face.middle, corner(1), point);    // b
    design[2] = verticalBar(face, t, face.right, face.middle, face.bottom, point, corner(1)); // c
    design[3] = horizontalBar(face, t, face.bottom, corner(1), corner(1));                    // d
    design[4] = verticalBar(face, t, face.left, face.middle, face.bottom, point, corner(-1)); // e
    design[5] = verticalBar(face, t, face.left, face.top, face.middle, corner(-1), point);    // f
    design[6] = horizontalBar(face, t, face.middle, point, point);                            // g
    // The decimal point takes a cell of its own; it sits at the bottom right of that cell,
    // clear of the unlit "8" under it.
    const double dot = t * 0.9;
    const double dotX = face.right + t / 2 + face.gap + dot / 2;
    design[7].addRect(QRectF(dotX - dot / 2, face.bottom - dot / 2, dot, dot));

    // Lean around the vertical centre, so the glyph stays centred in its cell; then scale the
    // design cell onto the pixel cell.
    const double centreY = (face.top + face.bottom) / 2;
    const QTransform toCell =
        QTransform(1, 0, -face.slant, 1, face.slant * centreY, 0) *
        QTransform::fromScale(SegmentPainter::cellWidthPixels(degitSize) / DesignWidth * scale,
                              SegmentPainter::cellHeightPixels(degitSize) / DesignHeight * scale);

    std::array<QPainterPath, 8> paths;
    for (std::size_t i = 0; i < paths.size(); ++i)
        paths[i] = toCell.map(design[i]);
    return paths;
}

int normalisedSize(int degitSize)
{
    return (degitSize >= 1 && degitSize <= 3) ? degitSize : 0;
}

int faceOf(int degitStyle)
{
    return (degitStyle == 1 || degitStyle == 2) ? degitStyle : 0;
}

} // namespace

int SegmentPainter::cellWidthTwips(int degitSize)
{
    static constexpr std::array<int, 4> widths{195, 255, 285, 165};
    return widths[std::size_t(normalisedSize(degitSize))];
}

int SegmentPainter::cellHeightTwips(int degitSize)
{
    static constexpr std::array<int, 4> heights{300, 390, 435, 225};
    return heights[std::size_t(normalisedSize(degitSize))];
}

int SegmentPainter::cellWidthPixels(int degitSize)
{
    return cellWidthTwips(degitSize) / 15;
}

int SegmentPainter::cellHeightPixels(int degitSize)
{
    return cellHeightTwips(degitSize) / 15;
}

std::uint8_t SegmentPainter::segmentsOf(QChar ch)
{
    constexpr std::array<std::uint8_t, 10> digits{
        SegA | SegB | SegC | SegD | SegE | SegF,        // 0
        SegB | SegC,                                    // 1
        SegA | SegB | SegD | SegE | SegG,               // 2
        SegA | SegB | SegC | SegD | SegG,               // 3
        SegB | SegC | SegF | SegG,                      // 4
        SegA | SegC | SegD | SegF | SegG,               // 5
        SegA | SegC | SegD | SegE | SegF | SegG,        // 6
        SegA | SegB | SegC,                             // 7
        SegA | SegB | SegC | SegD | SegE | SegF | SegG, // 8
        SegA | SegB | SegC | SegD | SegF | SegG,        // 9
    };
    const int digit = ch.digitValue(); // full-width digits light like the others
    if (digit >= 0 && digit <= 9)
        return digits[std::size_t(digit)];

    switch (ch.unicode()) {
    case '-':
    case 0x2212: // minus sign
        return SegG;
    case '.':
        return SegDP;
    case '_':
        return SegD;
    case '=':
        return SegD | SegG;
    case 'A':
        return SegA | SegB | SegC | SegE | SegF | SegG;
    case 'b':
        return SegC | SegD | SegE | SegF | SegG;
    case 'C':
        return SegA | SegD | SegE | SegF;
    case 'c':
        return SegD | SegE | SegG;
    case 'd':
        return SegB | SegC | SegD | SegE | SegG;
    case 'E':
        return SegA | SegD | SegE | SegF | SegG;
    case 'F':
        return SegA | SegE | SegF | SegG;
    case 'H':
        return SegB | SegC | SegE | SegF | SegG;
    case 'h':
        return SegC | SegE | SegF | SegG;
    case 'L':
        return SegD | SegE | SegF;
    case 'n':
        return SegC | SegE | SegG;
    case 'o':
        return SegC | SegD | SegE | SegG;
    case 'P':
        return SegA | SegB | SegE | SegF | SegG;
    case 'r':
        return SegE | SegG;
    case 't':
        return SegD | SegE | SegF | SegG;
    case 'U':
        return SegB | SegC | SegD | SegE | SegF;
    case 'u':
        return SegC | SegD | SegE;
    case 'y':
        return SegB | SegC | SegD | SegF | SegG;
    default:
        return 0;
    }
}

const std::array<QPainterPath, 8> &SegmentPainter::pathsFor(int faceKey, int scaleKey)
{
    // Built once per face, size, weight and display scale; the windows redraw from these.
    static QHash<qint64, std::array<QPainterPath, 8>> cache;
    const qint64 key = (qint64(scaleKey) << 16) | faceKey;
    auto found = cache.find(key);
    if (found == cache.end()) {
        if (cache.size() > 256) // a handful of faces and scales are ever in use
            cache.clear();
        found = cache.insert(
            key, buildPaths(faceKey / 100, faceKey / 10 % 10, faceKey % 10, scaleKey / 1000.0));
    }
    return found.value();
}

namespace {

int scaleKeyOf(double scale)
{
    const double bounded = std::clamp(scale, MinDisplayScale, MaxDisplayScale);
    return int(std::lround(bounded * 1000.0));
}

} // namespace

SegmentPainter::SegmentPainter(int degitStyle, int degitSize, bool bold, int charExtra,
                               double scale)
    : m_cellWidth(cellWidthPixels(degitSize)), m_cellHeight(cellHeightPixels(degitSize)),
      m_charExtra(charExtra),
      m_faceKey(faceOf(degitStyle) * 100 + normalisedSize(degitSize) * 10 + (bold ? 1 : 0)),
      m_scale(scaleKeyOf(scale) / 1000.0), m_scaleKey(scaleKeyOf(scale)),
      m_margin(int(std::ceil(GlyphMargin * m_scale))), m_segments(pathsFor(m_faceKey, m_scaleKey))
{
}

const QImage &SegmentPainter::glyph(std::uint8_t segments, const QColor &color) const
{
    // Each lit pattern is rasterised once per face and colour and then only copied: eighteen
    // windows redraw in a fraction of a frame. Colours change seldom (backlight, options), so
    // the cache stays small; it starts afresh should it ever grow large.
    static QHash<quint64, QImage> cache;
    const quint64 key = (quint64(m_scaleKey) << 48) | (quint64(m_faceKey) << 40) |
                        (quint64(segments) << 32) | color.rgba();
    auto found = cache.constFind(key);
    if (found != cache.cend())
        return found.value();
    if (cache.size() > 2048)
        cache.clear();

    QImage image(int(std::ceil(m_cellWidth * m_scale)) + 2 * m_margin,
                 int(std::ceil(m_cellHeight * m_scale)) + 2 * m_margin,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.translate(m_margin, m_margin);
    for (int segment = 0; segment < 8; ++segment) {
        if (segments & (1u << segment))
            painter.drawPath(m_segments[std::size_t(segment)]);
    }
    painter.end();
    return cache.insert(key, image).value();
}

void SegmentPainter::drawText(QPainter &painter, int x, int y, const QString &text,
                              const QColor &color) const
{
    // Characters wholly outside the device are skipped: a digit count loaded as stored may be
    // far wider than the window.
    const int deviceWidth = painter.device() ? painter.device()->width() : INT_MAX;
    const int deviceY = scaledEdge(y, m_scale);
    const int deviceCell = int(std::ceil(m_cellWidth * m_scale));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const double designX = double(x) + double(i) * pitch();
        // Far outside the device: skipped before any scaling can overflow.
        if (designX * m_scale + deviceCell + m_margin <= 0 ||
            designX * m_scale - m_margin >= deviceWidth)
            continue;
        const int cellX = scaledEdge(designX, m_scale);
        const std::uint8_t lit = segmentsOf(text.at(i));
        if (lit != 0)
            painter.drawImage(cellX - m_margin, deviceY - m_margin, glyph(lit, color));
    }
}

} // namespace faruna
