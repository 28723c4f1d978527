#pragma once
// A segment digit window of the fare display: a row of seven-segment cells that always shows its
// unlit segments dimly and lights the segments of the value over them.

#include "common/Color.h"

#include <QImage>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>

namespace faruna {

class M_Degit : public QWidget
{
    Q_OBJECT

public:
    explicit M_Degit(QWidget *parent = nullptr);

    // Opens the digit settings dialog for this control. The zero mode, shift and fill the dialog
    // leaves behind are stored as they are (no correction), the digits are redrawn, and the
    // dialog's result is returned: 1 when the user confirmed.
    std::int32_t ShowSetDlg();

    // Unlit segments.
    OleColor BaseForeColor() const { return m_baseForeColor; }
    void setBaseForeColor(OleColor color);
    // Lit segments.
    OleColor DegitForeColor() const { return m_degitForeColor; }
    void setDegitForeColor(OleColor color);
    // Minimum number of digits, filled with leading zeros; capped at Keta. Does not redraw.
    std::int16_t FillZero() const { return m_fillZero; }
    void setFillZero(std::int16_t fill);
    // How 0, empty and -1 show (0..3); 4 and above become 0. Does not redraw.
    std::int16_t ZeroMode() const { return m_zeroMode; }
    void setZeroMode(std::int16_t mode);
    // Dark cells kept right of the value, 0..Keta-1. Does not redraw.
    std::int16_t Shift() const { return m_shift; }
    void setShift(std::int16_t shift);
    // Number of cells, 1..15 (anything else becomes 4); resizes the control.
    std::int16_t Keta() const { return m_keta; }
    void setKeta(std::int16_t keta);
    // Cell size 0..3 (anything else becomes 0); resizes the control.
    std::int16_t DegitSize() const { return m_degitSize; }
    void setDegitSize(std::int16_t size);
    // Segment face 0, 1 or 2 (any other value draws face 0).
    std::int16_t DegitStyle() const { return m_degitStyle; }
    void setDegitStyle(std::int16_t style);
    // Empty, an integer, a double or a text; reads back exactly what was assigned.
    QVariant Value() const { return m_value; }
    void setValue(const QVariant &value);
    // Lights every segment (nMode true) or darkens every cell, keeping zero mode, shift and fill.
    void ResetDegit(bool nMode);
    // Whether the host lets the user open the settings dialog by double-clicking.
    bool UserSet() const { return m_userSet; }
    void setUserSet(bool userSet);
    // The control's own window: the owner of its settings dialog.
    QWidget *hwnd() { return this; }
    // Colour around the cells.
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);

    // Property bag of the host form: one entry per key, entries equal to their default omitted.
    void writeProperties(QVariantMap &bag) const;
    // Takes every entry as stored, without the setters' corrections and without resizing; only
    // the background is applied, so the digits stay undrawn until something redraws them.
    void readProperties(const QVariantMap &bag);

    // What the surface shows now (the persistent image the control repaints from), and the
    // characters the last drawing lit, right-aligned to the last cell.
    const QImage &surface() const
    {
        paintPendingDigits();
        return m_surface;
    }
    const QString &shownText() const { return m_shownText; }

    // The panel shown larger: the window takes its design size times scale and draws its
    // segments at that size. At 1 the window is its design size.
    void setDisplayScale(double scale);
    double displayScale() const { return m_scale; }
    // The size the window has at scale 1, whatever the scale now.
    QSize designSize() const { return m_scale == 1.0 ? size() : m_designSize; }
    // What the surface would show at another scale, drawn there as the window would draw it;
    // the window itself is not touched. At the window's own scale it is surface().
    QImage surfaceAt(double scale) const;

    // The cell a glyph advances by and the control height, in pixels, for a DegitSize.
    static int cellWidth(int degitSize);
    static int cellHeight(int degitSize);

signals:
    void DblClick();
    // A property changed under its bag key (the host saves its design data on this).
    void propertyChanged(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void DrawDegit(const QVariant &value);
    // The cells with shown lit over them, on the background of image, at scale.
    void paintCells(QImage &image, const QString &shown, double scale) const;
    void paintPendingDigits() const;
    void resizeToCells();
    void fitSurface() const;

    OleColor m_baseForeColor = 0x00969696;
    OleColor m_degitForeColor = 0x0072D2F8;
    OleColor m_backColor = 0x00808080;
    std::int16_t m_fillZero = 0;
    std::int16_t m_zeroMode = 0;
    std::int16_t m_shift = 0;
    std::int16_t m_keta = 4;
    std::int16_t m_degitSize = 0;
    std::int16_t m_degitStyle = 0;
    QVariant m_value = QVariant::fromValue<std::int16_t>(0);
    bool m_userSet = true;

    // Decided once at creation: the extra pixels after every character and the bold face.
    int m_charExtra = 0;
    bool m_bold = true;

    // The segments of the last DrawDegit are painted into the surface once, when the window
    // paints or the surface is read: setters that redraw come many at a time, and only the
    // last drawing before a paint is ever seen.
    mutable QImage m_surface;
    mutable bool m_paintPending = false;
    QSize m_pendingSize; // the window's size when DrawDegit ran
    QString m_shownText;
    bool m_digitsDrawn = false; // false while only the background shows
    double m_scale = 1.0;
    QSize m_designSize;
    // The surface drawn at another scale for pictures, and for which drawing of the window
    // (counted up at every drawing and clearing of the surface).
    mutable QImage m_otherSurface;
    mutable double m_otherScale = 0.0;
    mutable quint64 m_otherVersion = 0;
    quint64 m_surfaceVersion = 1;
};

} // namespace faruna
