#pragma once
// The scratch cell `Picture3` of the stop-name strip: an 18 x 18-pixel picture, never shown,
// that one character is printed into in black on white so that its pixels can be read back
// as LED dots. Like the picture box it models, it keeps its face, size, bold and print row
// from one print to the next. Besides the outline faces it knows the dot faces (DotFace.h),
// whose glyphs it sets into the cell dot for dot.

#include <QFont>
#include <QImage>
#include <QRgb>
#include <QString>

namespace faruna {

class ChimeiScratchCell
{
public:
    static constexpr int Size = 18; // pixels
    static constexpr int SampleSize =
        19;                            // the firmware read 19 x 19; row and column 18 lie outside
    static constexpr int DotPitch = 3; // pixels per dot on the strip
    static constexpr int DotSize = 2;

    ChimeiScratchCell();

    // Clears to white; the print position returns to 0, 0.
    void Cls();
    void setFaceName(const QString &face);
    QString faceName() const { return m_face; }
    void setPointSize(double points);
    double pointSize() const { return m_points; }
    void setBold(bool bold);
    bool bold() const { return m_bold; }
    // CurrentY: the top of the next print, in pixels.
    void setPrintRow(int row) { m_printRow = row; }
    int printRow() const { return m_printRow; }

    // Prints text in black with its top-left at (0, printRow), monochrome, clipped to the cell.
    // A dot face puts its 16-dot line in the middle of the cell instead, (1, 1 + printRow),
    // and a 12-dot line (the 12-point size) at the same left and top; a piece the dot face
    // cannot draw whole, or a dot face without its files, is printed in the outline face of
    // the same style.
    void Print(const QString &text);
    // Every exactly black pixel (a, b) becomes the 2 x 2 square (x + 3a, y + 3b) ..
    // (x + 3a + 1, y + 3b + 1) of target in color; target must be Format_RGB32 or ARGB32.
    void stampDots(QImage &target, int x, int y, QRgb color) const;

    const QImage &image() const { return m_image; }
    // The font a print uses now: the glyph size in pixels is fixed as on the device's 96-dpi
    // screen (19 pixels for 14 and 14.25 points, 16 for 12), whatever this screen's dpi.
    const QFont &font() const { return m_font; }
    static int pixelSize(double points);

private:
    void updateFont();
    bool printDots(const QString &text);

    QImage m_image;
    QFont m_font;
    QString m_face;
    double m_points = 14.25;
    bool m_bold = false;
    int m_printRow = 0;
    // Pixels from the top of the cell to the baseline; -1 until the first print needs it, so
    // that the face is not looked up for a strip that has shown nothing yet.
    int m_ascent = -1;
};

} // namespace faruna
