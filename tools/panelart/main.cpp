// faruna-panelart DIR: draws the fare display's built-in face (panel.png, 502 x 292) and the
// program icon (faruna.png) into DIR. The face follows the panel's layout table, so the stop-name
// strip, the digits and the labels of the window land exactly on their windows and strips.
// faruna-panelart --lit DIR: draws the same face with its backlight on, as panel pictures a user
// chooses per backlight state: panel-on1.bmp (the number strips lit) and panel-on2.bmp (the
// number strips and the legend lit, brighter).

#include "app/PanelLayout.h"
#include "stop/StopLamp.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdio>

using namespace faruna;

namespace {

// Face colours.
const QColor BorderLight(0xD4, 0xD4, 0xD4); // the light grey moulding around the face
const QColor BorderHighlight(0xF0, 0xF0, 0xF0);
const QColor BorderShadow(0x90, 0x90, 0x90);
const QColor Face(0x00, 0x00, 0x00);
// The grey window behind the dot-matrix strip, a shade darker than the strip's own grey so it
// frames it.
const QColor StripWindow(0x5C, 0x5C, 0x5C);
const QColor StripWindowEdge(0x3A, 0x3A, 0x3A);
const QColor GridLine(0xC8, 0xC8, 0xC8);
// The header strips carry labels in white (backlight OFF) and light green (ON1, ON2): a dark
// strip framed in white keeps both readable where a plain white strip would swallow them.
const QColor HeaderFill(0x14, 0x1E, 0x46);
const QColor HeaderFrame(0xFF, 0xFF, 0xFF);
// Lit by the backlight, the strips glow through their milky plates and the labels on them are
// printed dark (the demo settings give the ticket numbers a matching dark colour).
const QColor LitOn1(0xE6, 0xEA, 0xF0);
const QColor LitOn2(0xFF, 0xFF, 0xFF);
const QColor LitEdge(0xA8, 0xB4, 0xC8);
const QColor LitLegend(0x14, 0x1E, 0x46);
const QColor DigitBezel(0x2C, 0x2C, 0x2C);
const QColor DigitBezelEdge(0x68, 0x68, 0x68);
const QColor Legend(0xFF, 0xFF, 0xFF);
const QColor MakerPlate(0x9A, 0x9A, 0x9A);

constexpr int BorderWidth = 5;      // pixels of moulding on every side
constexpr int StripMargin = 6;      // grey seen around the dot-matrix strip
constexpr int CellPadLeft = 4;      // cell edge to the digit's left edge
constexpr int HeaderAboveLabel = 1; // header strip top above the label's top
constexpr int HeaderHeight = 18;
constexpr int LegendLeft = 14; // the "整理券 / 運賃" column

const QString GothicFace = QStringLiteral("IPAGothic");

// Left edge of grid column c (0..6; 6 is the right edge of the last column).
int columnEdge(int column)
{
    if (column < SlotColumns)
        return fareDigitRect(column + 1).left() - CellPadLeft;
    return fareDigitRect(SlotColumns).right() + 1 + CellPadLeft;
}

// Top edge of grid row r (0..3; 3 is the bottom of the last row).
int rowEdge(int row)
{
    if (row < SlotRows)
        return seiriLabelRect(row * SlotColumns + 1).top() - HeaderAboveLabel - 1;
    return fareDigitRect(FareSlots).bottom() + 3;
}

// What the backlight lights: the number strips over the fare windows, the legend (the
// "整理券" strip and the "運賃" column), and the colours they take.
struct Lighting
{
    bool numbersLit = false;
    bool legendLit = false;
    QColor glow;
};

const Lighting Unlit{};
const Lighting On1{true, false, LitOn1};
const Lighting On2{true, true, LitOn2};

void drawMoulding(QPainter &p)
{
    p.fillRect(0, 0, PanelWidth, PanelHeight, BorderLight);
    p.setPen(BorderHighlight);
    p.drawLine(0, 0, PanelWidth - 1, 0);
    p.drawLine(0, 0, 0, PanelHeight - 1);
    p.setPen(BorderShadow);
    p.drawLine(0, PanelHeight - 1, PanelWidth - 1, PanelHeight - 1);
    p.drawLine(PanelWidth - 1, 0, PanelWidth - 1, PanelHeight - 1);
    const QRect face(BorderWidth, BorderWidth, PanelWidth - 2 * BorderWidth,
                     PanelHeight - 2 * BorderWidth);
    p.setPen(BorderShadow);
    p.drawRect(face.adjusted(-1, -1, 0, 0));
    p.fillRect(face, Face);
}

void drawStripWindow(QPainter &p)
{
    const QRect window = ChimeiRect.adjusted(-StripMargin, -StripMargin, StripMargin, StripMargin);
    p.fillRect(window, StripWindow);
    p.setPen(StripWindowEdge);
    p.drawRect(window.adjusted(0, 0, -1, -1));
    p.drawRect(ChimeiRect.adjusted(-1, -1, 0, 0));
}

QRect headerStrip(int slot)
{
    const int column = (slot - 1) % SlotColumns;
    const QRect label = seiriLabelRect(slot);
    return QRect(
        QPoint(columnEdge(column) + 2, label.top() - HeaderAboveLabel),
        QPoint(columnEdge(column + 1) - 2, label.top() - HeaderAboveLabel + HeaderHeight - 1));
}

void drawHeader(QPainter &p, const QRect &strip, bool lit, const QColor &glow)
{
    if (!lit) {
        p.fillRect(strip, HeaderFill);
        p.setPen(HeaderFrame);
        p.drawRect(strip.adjusted(0, 0, -1, -1));
        return;
    }
    // A lit plate: the light falls off a little towards its rim.
    p.fillRect(strip, LitEdge);
    p.fillRect(strip.adjusted(1, 1, -1, -1), glow.darker(106));
    p.fillRect(strip.adjusted(2, 2, -2, -2), glow);
}

void drawGrid(QPainter &p, const Lighting &light)
{
    p.setPen(GridLine);
    const int top = rowEdge(0);
    const int bottom = rowEdge(SlotRows);
    for (int c = 0; c <= SlotColumns; ++c)
        p.drawLine(columnEdge(c), top, columnEdge(c), bottom);
    p.drawLine(LegendLeft, top, LegendLeft, bottom);
    for (int r = 0; r <= SlotRows; ++r)
        p.drawLine(r == 0 || r == SlotRows ? LegendLeft : columnEdge(0), rowEdge(r),
                   columnEdge(SlotColumns), rowEdge(r));
    // The legend column is one cell under its header.
    p.drawLine(LegendLeft, rowEdge(0) + HeaderHeight + 2, columnEdge(0),
               rowEdge(0) + HeaderHeight + 2);

    for (int slot = 1; slot <= FareSlots; ++slot) {
        drawHeader(p, headerStrip(slot), light.numbersLit, light.glow);
        const QRect digit = fareDigitRect(slot);
        const QRect bezel = digit.adjusted(-2, -2, 2, 2);
        p.fillRect(bezel, DigitBezel);
        p.setPen(DigitBezelEdge);
        p.drawRect(bezel.adjusted(0, 0, -1, -1));
    }
}

void drawLegend(QPainter &p, const Lighting &light)
{
    const QRect header(QPoint(LegendLeft + 2, headerStrip(1).top()),
                       QPoint(columnEdge(0) - 2, headerStrip(1).bottom()));
    drawHeader(p, header, light.legendLit, light.glow);
    const int columnLeft = LegendLeft;
    const int columnWidth = columnEdge(0) - LegendLeft;
    const int top = rowEdge(0) + HeaderHeight + 2;
    const int height = rowEdge(SlotRows) - top;
    if (light.legendLit)
        drawHeader(p, QRect(columnLeft + 2, top + 2, columnWidth - 3, height - 3), true,
                   light.glow);
    const QColor legend = light.legendLit ? LitLegend : Legend;

    QFont small(GothicFace);
    small.setPixelSize(13);
    small.setBold(true);
    p.setFont(small);
    p.setPen(legend);
    p.drawText(header, Qt::AlignCenter, QStringLiteral("整理券"));

    // "運賃" stands written downwards in the rest of the column.
    QFont big(GothicFace);
    big.setPixelSize(30);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRect(columnLeft, top + height / 2 - 44, columnWidth, 40), Qt::AlignCenter,
               QStringLiteral("運"));
    p.drawText(QRect(columnLeft, top + height / 2 + 4, columnWidth, 40), Qt::AlignCenter,
               QStringLiteral("賃"));

    QFont plate(GothicFace);
    plate.setPixelSize(11);
    p.setFont(plate);
    p.setPen(MakerPlate);
    p.drawText(QRect(columnEdge(SlotColumns) - 120, rowEdge(SlotRows) + 3, 120,
                     PanelHeight - BorderWidth - rowEdge(SlotRows) - 4),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("ファルナ"));
}

// The face is kept as a picture of at most 256 colours, as a GIF holds it: it decodes several
// times faster than a true-colour one, which counts at start-up. Only the rarest blends of the
// anti-aliased legend go to their nearest neighbour.
QImage toPalette(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    QList<QPair<int, QRgb>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.append({it.value(), it.key()});
    std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QList<QRgb> table;
    for (const auto &entry : byCount) {
        if (table.size() == 256)
            break;
        table.append(entry.second);
    }
    std::sort(table.begin(), table.end());
    return image.convertToFormat(QImage::Format_Indexed8, table,
                                 Qt::ThresholdDither | Qt::AvoidDither);
}

// The housing of the lamp 「とまります」: a bezel like the digits' around the lamp's place, so
// that the face shows where the lamp sits also on a panel picture without it.
void drawStopLampHousing(QPainter &p)
{
    const QRect bezel = StopLamp::DesignRect.adjusted(-2, -2, 2, 2);
    p.fillRect(bezel, DigitBezel);
    p.setPen(DigitBezelEdge);
    p.drawRect(bezel.adjusted(0, 0, -1, -1));
    p.fillRect(StopLamp::DesignRect, StopLamp::Rim);
}

QImage drawPanel(const Lighting &light)
{
    QImage image(PanelWidth, PanelHeight, QImage::Format_RGB32);
    QPainter p(&image);
    drawMoulding(p);
    drawStripWindow(p);
    drawGrid(p, light);
    drawLegend(p, light);
    drawStopLampHousing(p);
    p.end();
    return toPalette(image);
}

// The program icon: the display in miniature, an amber dot strip above six fare windows.
QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    QPainterPath body;
    body.addRoundedRect(QRectF(2, 8, 60, 48), 5, 5);
    p.fillPath(body, BorderLight);
    QPainterPath face;
    face.addRoundedRect(QRectF(5, 11, 54, 42), 3, 3);
    p.fillPath(face, Face);
    p.fillRect(QRectF(8, 14, 48, 12), StripWindow.darker(180));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC0, 0x40));
    for (int x = 0; x < 11; ++x) {
        for (int y = 0; y < 2; ++y) {
            if ((x + y) % 3 != 2)
                p.drawEllipse(QPointF(10.5 + x * 4.3, 17.5 + y * 4.5), 1.4, 1.4);
        }
    }
    const QColor lit(0xF8, 0xD2, 0x72);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF cell(9 + col * 16, 30 + row * 11, 14, 9);
            p.fillRect(cell, DigitBezel);
            p.fillRect(QRectF(cell.left() + 3, cell.top() + 2, 8, 1.6), lit);
            p.fillRect(QRectF(cell.left() + 3, cell.top() + 5.4, 8, 1.6), lit);
        }
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool lit = argc == 3 && qstrcmp(argv[1], "--lit") == 0;
    if (argc != 2 && !lit) {
        std::fprintf(stderr, "usage: faruna-panelart [--lit] DIR\n");
        return 2;
    }
    const char *where = argv[argc - 1];
    const QDir dir(QString::fromLocal8Bit(where));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "faruna-panelart: cannot make %s\n", where);
        return 1;
    }
    // The backlit faces are BMP files, a panel picture format the program reads.
    const bool ok = lit ? drawPanel(On1).save(dir.filePath(QStringLiteral("panel-on1.bmp"))) &&
                              drawPanel(On2).save(dir.filePath(QStringLiteral("panel-on2.bmp")))
                        : drawPanel(Unlit).save(dir.filePath(QStringLiteral("panel.png"))) &&
                              drawIcon(64).save(dir.filePath(QStringLiteral("faruna.png")));
    if (!ok) {
        std::fprintf(stderr, "faruna-panelart: cannot write into %s\n", where);
        return 1;
    }
    return 0;
}
