#include "ChimeiScratchCell.h"

#include "common/Fonts.h"
#include "controls/DotFace.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace faruna {

namespace {

// The device drew on a 96-dpi screen: points become pixels at 96 / 72, rounded.
constexpr double DevicePixelsPerPoint = 96.0 / 72.0;

// The system's window colour and window-text colour on the device: the cell is always read
// as black ink on white, so a desktop theme cannot change what becomes a dot.
constexpr QRgb Paper = 0xFFFFFFFF;
constexpr QRgb Ink = 0xFF000000;

// The dot faces' strikes: 16 dots for the name's and the prefix's 19-pixel print, 12 dots for
// the small "は" (16 pixels at 12 points).
constexpr int LargeDots = 16;
constexpr int SmallDots = 12;
constexpr int SmallestLargePrint = 18; // pixels

// The 16-dot line stands in the middle of the 18-dot cell.
constexpr int DotInset = (ChimeiScratchCell::Size - LargeDots) / 2;

} // namespace

ChimeiScratchCell::ChimeiScratchCell()
    : m_image(Size, Size, QImage::Format_RGB32), m_face(QStringLiteral("ＭＳ ゴシック"))
{
    updateFont();
    Cls();
}

int ChimeiScratchCell::pixelSize(double points)
{
    return int(std::floor(points * DevicePixelsPerPoint + 0.5));
}

void ChimeiScratchCell::Cls()
{
    m_image.fill(Paper);
    m_printRow = 0;
}

void ChimeiScratchCell::setFaceName(const QString &face)
{
    if (face == m_face)
        return;
    m_face = face;
    updateFont();
}

void ChimeiScratchCell::setPointSize(double points)
{
    if (points == m_points)
        return;
    m_points = points;
    updateFont();
}

void ChimeiScratchCell::setBold(bool bold)
{
    m_bold = bold;
}

void ChimeiScratchCell::updateFont()
{
    // A dot face prints in the outline face of its style wherever it cannot draw.
    const std::optional<DotStyle> dots = dotStyleOfFace(m_face);
    m_font = fontForFace(dots ? outlineFaceOf(*dots) : m_face);
    m_font.setPixelSize(pixelSize(m_points));
    // Bold is overstruck in Print: the IPA faces have no bold of their own, and an emboldened
    // outline fills the small counters of complex kanji at 19 pixels.
    // Dots come only from exactly black pixels: the glyph must be rendered without smoothing.
    m_font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    m_font.setHintingPreference(QFont::PreferFullHinting);
    m_font.setKerning(false);
    m_ascent = -1;
}

void ChimeiScratchCell::Print(const QString &text)
{
    if (text.isEmpty() || printDots(text))
        return;
    if (m_ascent < 0)
        m_ascent = QFontMetrics(m_font).ascent();
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(m_font);
    painter.setPen(QColor::fromRgb(Ink));
    // The print position is the top of the character cell, as the device printed.
    const QPoint origin(0, m_printRow + m_ascent);
    painter.drawText(origin, text);
    // The device's bold for a face without a bold design: the same glyph once more, one pixel
    // to the right, so stems get two pixels wide and horizontal strokes stay apart.
    if (m_bold)
        painter.drawText(origin + QPoint(1, 0), text);
}

bool ChimeiScratchCell::printDots(const QString &text)
{
    const std::optional<DotStyle> style = dotStyleOfFace(m_face);
    if (!style)
        return false;
    const int dots = pixelSize(m_points) >= SmallestLargePrint ? LargeDots : SmallDots;
    const DotFace *face = dotFace(*style, dots);
    const int top = DotInset + m_printRow;
    if (!face || !face->print(m_image, DotInset, top, text, Ink))
        return false;
    // Bold as the outline faces have it: the glyphs once more, one dot to the right.
    if (m_bold)
        face->print(m_image, DotInset + 1, top, text, Ink);
    return true;
}

void ChimeiScratchCell::stampDots(QImage &target, int x, int y, QRgb color) const
{
    const int width = target.width();
    const int height = target.height();
    uchar *bits = target.bits(); // detaches once, not per dot
    const qsizetype stride = target.bytesPerLine();
    auto fill = [&](int column, int row) {
        if (column >= 0 && column < width && row >= 0 && row < height)
            reinterpret_cast<QRgb *>(bits + row * stride)[column] = color;
    };
    // Column and row 18 of the 19 x 19 the firmware read lie outside the cell: never ink.
    for (int b = 0; b < Size; ++b) {
        const auto *source = reinterpret_cast<const QRgb *>(m_image.constScanLine(b));
        const int top = y + DotPitch * b;
        for (int a = 0; a < Size; ++a) {
            if ((source[a] & 0x00FFFFFF) != 0)
                continue;
            const int left = x + DotPitch * a;
            for (int dy = 0; dy < DotSize; ++dy)
                for (int dx = 0; dx < DotSize; ++dx)
                    fill(left + dx, top + dy);
        }
    }
}

} // namespace faruna
