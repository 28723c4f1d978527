#include "M_Degit.h"

#include "reslib/Dlg100.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace faruna {

namespace {

// The cell table, in twips (15 to a pixel).
struct CellSize
{
    int widthTwips;
    int heightTwips;
};

constexpr CellSize cellSizeOf(int degitSize)
{
    switch (degitSize) {
    case 1:
        return {255, 390};
    case 2:
        return {285, 435};
    case 3:
        return {165, 225};
    default:
        return {195, 300};
    }
}

} // namespace

M_Degit::M_Degit(QWidget *parent) : QWidget(parent)
{
    // There is no Windows 95 family here: the modern branch applies, bold face and no extra
    // spacing between characters.
    m_charExtra = 0;
    m_bold = true;
    resize(52, 20);
    m_surface = QImage(size(), QImage::Format_RGB32);
    m_surface.fill(toQColor(m_backColor));
}

int M_Degit::cellWidth(int degitSize)
{
    return cellSizeOf(degitSize).widthTwips / 15;
}

int M_Degit::cellHeight(int degitSize)
{
    return cellSizeOf(degitSize).heightTwips / 15;
}

std::int32_t M_Degit::ShowSetDlg()
{
    const int result = Call_dlg100(hwnd(), m_keta, m_zeroMode, m_shift, m_fillZero);
    DrawDegit(m_value);
    return result;
}

void M_Degit::setBaseForeColor(OleColor color)
{
    m_baseForeColor = color;
    emit propertyChanged(QStringLiteral("BaseForeColor"));
    DrawDegit(m_value);
}

void M_Degit::setDegitForeColor(OleColor color)
{
    m_degitForeColor = color;
    emit propertyChanged(QStringLiteral("DegitForeColor"));
    DrawDegit(m_value);
}

void M_Degit::setFillZero(std::int16_t fill)
{
    m_fillZero = fill > m_keta ? m_keta : fill;
    emit propertyChanged(QStringLiteral("FillZero"));
}

void M_Degit::setZeroMode(std::int16_t mode)
{
    m_zeroMode = mode >= 4 ? std::int16_t(0) : mode;
    emit propertyChanged(QStringLiteral("ZeroMode"));
}

void M_Degit::setShift(std::int16_t shift)
{
    if (shift > m_keta - 1)
        shift = std::int16_t(m_keta - 1);
    if (shift < 0)
        shift = 0;
    m_shift = shift;
    emit propertyChanged(QStringLiteral("Shift"));
}

void M_Degit::setKeta(std::int16_t keta)
{
    emit propertyChanged(QStringLiteral("Keta"));
    m_keta = (keta <= 0 || keta >= 16) ? std::int16_t(4) : keta;
    resizeToCells();
}

void M_Degit::setDegitSize(std::int16_t size)
{
    emit propertyChanged(QStringLiteral("DegitSize"));
    m_degitSize = (size == 1 || size == 2 || size == 3) ? size : std::int16_t(0);
    resizeToCells();
}

void M_Degit::setDegitStyle(std::int16_t style)
{
    m_degitStyle = style;
    emit propertyChanged(QStringLiteral("DegitStyle"));
    DrawDegit(m_value);
}

void M_Degit::setValue(const QVariant &value)
{
    m_value = value;
    emit propertyChanged(QStringLiteral("Value"));
    DrawDegit(m_value);
}

void M_Degit::ResetDegit(bool nMode)
{
    const std::int16_t shift = m_shift;
    const std::int16_t zeroMode = m_zeroMode;
    const std::int16_t fillZero = m_fillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(nMode ? QString(qMax<int>(m_keta, 0), QLatin1Char('8')) : QString());
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void M_Degit::setUserSet(bool userSet)
{
    m_userSet = userSet;
    emit propertyChanged(QStringLiteral("UserSet"));
}

void M_Degit::setBackColor(OleColor color)
{
    m_backColor = color;
    emit propertyChanged(QStringLiteral("BackColor"));
    DrawDegit(m_value);
}

void M_Degit::writeProperties(QVariantMap &) const {}

void M_Degit::readProperties(const QVariantMap &) {}

void M_Degit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface);
}

void M_Degit::resizeEvent(QResizeEvent *event)
{
    QImage grown(event->size(), QImage::Format_RGB32);
    grown.fill(toQColor(m_backColor));
    QPainter painter(&grown);
    painter.drawImage(0, 0, m_surface);
    painter.end();
    m_surface = grown;
}

void M_Degit::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit DblClick();
}

void M_Degit::resizeToCells()
{
    resize(cellWidth(m_degitSize) * m_keta, cellHeight(m_degitSize));
    DrawDegit(m_value);
}

void M_Degit::DrawDegit(const QVariant &)
{
    m_surface.fill(toQColor(m_backColor));
    update();
}

} // namespace faruna
