#include "M_Degit.h"

#include "common/DisplayScale.h"
#include "common/Twips.h"
#include "controls/DegitFormat.h"
#include "controls/SegmentPainter.h"
#include "reslib/Dlg100.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <limits>

namespace faruna {

namespace {

// Defaults of a new instance, which are also the property bag's defaults.
constexpr OleColor DefaultBaseForeColor = 0x00969696;
constexpr OleColor DefaultDegitForeColor = 0x0072D2F8;
constexpr OleColor DefaultBackColor = 0x00808080;
constexpr std::int16_t DefaultKeta = 4;

const QString KeyBaseForeColor = QStringLiteral("BaseForeColor");
const QString KeyDegitForeColor = QStringLiteral("DegitForeColor");
const QString KeyFillZero = QStringLiteral("FillZero");
const QString KeyZeroMode = QStringLiteral("ZeroMode");
const QString KeyShift = QStringLiteral("Shift");
const QString KeyKeta = QStringLiteral("Keta");
const QString KeyDegitSize = QStringLiteral("DegitSize");
const QString KeyDegitStyle = QStringLiteral("DegitStyle");
const QString KeyValue = QStringLiteral("Value");
const QString KeyUserSet = QStringLiteral("UserSet");
const QString KeyBackColor = QStringLiteral("BackColor");

QVariant defaultValue()
{
    return QVariant::fromValue<std::int16_t>(0);
}

// The bag's default value is the integer 0; only an integer 0 is left out, so a stored 0.0 or
// "0" comes back as what it was.
bool isDefaultValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong() == 0;
    default:
        return false;
    }
}

std::int16_t readInt16(const QVariantMap &bag, const QString &key, std::int16_t fallback)
{
    const auto found = bag.constFind(key);
    if (found == bag.cend())
        return fallback;
    // A stored number outside 16 bits is pinned to the nearest one rather than wrapped.
    const qlonglong value = found->toLongLong();
    return std::int16_t(std::clamp<qlonglong>(value, std::numeric_limits<std::int16_t>::min(),
                                              std::numeric_limits<std::int16_t>::max()));
}

OleColor readColor(const QVariantMap &bag, const QString &key, OleColor fallback)
{
    const auto found = bag.constFind(key);
    return found == bag.cend() ? fallback : OleColor(found->toLongLong());
}

void writeInt16(QVariantMap &bag, const QString &key, std::int16_t value, std::int16_t fallback)
{
    if (value != fallback)
        bag.insert(key, QVariant::fromValue<std::int16_t>(value));
}

void writeColor(QVariantMap &bag, const QString &key, OleColor value, OleColor fallback)
{
    if (value != fallback)
        bag.insert(key, QVariant::fromValue<quint32>(value));
}

} // namespace

M_Degit::M_Degit(QWidget *parent) : QWidget(parent)
{
    // The version test of the original device software chose a regular face with one pixel of
    // spacing for old systems and a bold face without spacing otherwise; there is no old system
    // here, so the bold branch applies.
    m_charExtra = 0;
    m_bold = true;

    setAttribute(Qt::WA_OpaquePaintEvent);
    // 780 x 300 twips: four cells of the smallest size.
    resize(twipsToPixels(780), twipsToPixels(300));
    m_surface = QImage(size(), QImage::Format_RGB32);
    // A new window shows only its background until something draws the digits.
    m_surface.fill(toQColor(m_backColor));
}

int M_Degit::cellWidth(int degitSize)
{
    return SegmentPainter::cellWidthPixels(degitSize);
}

int M_Degit::cellHeight(int degitSize)
{
    return SegmentPainter::cellHeightPixels(degitSize);
}

std::int32_t M_Degit::ShowSetDlg()
{
    // The dialog writes its choice straight into the three properties: no correction and no
    // change notification, exactly as the dialog leaves them.
    const std::int32_t result = Call_dlg100(hwnd(), m_keta, m_zeroMode, m_shift, m_fillZero);
    DrawDegit(m_value);
    return result;
}

void M_Degit::setBaseForeColor(OleColor color)
{
    m_baseForeColor = color;
    emit propertyChanged(KeyBaseForeColor);
    DrawDegit(m_value);
}

void M_Degit::setDegitForeColor(OleColor color)
{
    m_degitForeColor = color;
    emit propertyChanged(KeyDegitForeColor);
    DrawDegit(m_value);
}

void M_Degit::setFillZero(std::int16_t fill)
{
    // Capped at the digit count only; zero and below fill nothing.
    m_fillZero = std::min(fill, m_keta);
    emit propertyChanged(KeyFillZero);
}

void M_Degit::setZeroMode(std::int16_t mode)
{
    // Negative modes are kept: they switch zero handling off.
    m_zeroMode = mode >= 4 ? std::int16_t(0) : mode;
    emit propertyChanged(KeyZeroMode);
}

void M_Degit::setShift(std::int16_t shift)
{
    // Upper bound first: with a digit count below 1 the lower bound wins. Worked out in int, so
    // a loaded digit count of -32768 does not wrap the bound around.
    int bounded = shift;
    if (bounded > m_keta - 1)
        bounded = m_keta - 1;
    if (bounded < 0)
        bounded = 0;
    m_shift = std::int16_t(bounded);
    emit propertyChanged(KeyShift);
}

void M_Degit::setKeta(std::int16_t keta)
{
    emit propertyChanged(KeyKeta); // the host hears of it before the correction
    m_keta = (keta <= 0 || keta >= 16) ? DefaultKeta : keta;
    resizeToCells();
}

void M_Degit::setDegitSize(std::int16_t size)
{
    emit propertyChanged(KeyDegitSize);
    m_degitSize = (size == 1 || size == 2 || size == 3) ? size : std::int16_t(0);
    resizeToCells();
}

void M_Degit::setDegitStyle(std::int16_t style)
{
    m_degitStyle = style;
    emit propertyChanged(KeyDegitStyle);
    DrawDegit(m_value);
}

void M_Degit::setValue(const QVariant &value)
{
    m_value = value;
    emit propertyChanged(KeyValue);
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
    setValue(nMode ? QString(std::max<int>(m_keta, 0), QLatin1Char('8')) : QString());
    // Restoring does not redraw: the lamp test or the dark cells stay until the next value.
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void M_Degit::setUserSet(bool userSet)
{
    m_userSet = userSet;
    emit propertyChanged(KeyUserSet);
}

void M_Degit::setBackColor(OleColor color)
{
    m_backColor = color;
    emit propertyChanged(KeyBackColor);
    DrawDegit(m_value);
}

void M_Degit::writeProperties(QVariantMap &bag) const
{
    writeColor(bag, KeyBaseForeColor, m_baseForeColor, DefaultBaseForeColor);
    writeColor(bag, KeyDegitForeColor, m_degitForeColor, DefaultDegitForeColor);
    writeInt16(bag, KeyFillZero, m_fillZero, 0);
    writeInt16(bag, KeyZeroMode, m_zeroMode, 0);
    writeInt16(bag, KeyShift, m_shift, 0);
    writeInt16(bag, KeyKeta, m_keta, DefaultKeta);
    writeInt16(bag, KeyDegitSize, m_degitSize, 0);
    writeInt16(bag, KeyDegitStyle, m_degitStyle, 0);
    if (!isDefaultValue(m_value))
        bag.insert(KeyValue, m_value);
    if (!m_userSet)
        bag.insert(KeyUserSet, m_userSet);
    writeColor(bag, KeyBackColor, m_backColor, DefaultBackColor);
}

void M_Degit::readProperties(const QVariantMap &bag)
{
    m_baseForeColor = readColor(bag, KeyBaseForeColor, DefaultBaseForeColor);
    m_degitForeColor = readColor(bag, KeyDegitForeColor, DefaultDegitForeColor);
    m_fillZero = readInt16(bag, KeyFillZero, 0);
    m_zeroMode = readInt16(bag, KeyZeroMode, 0);
    m_shift = readInt16(bag, KeyShift, 0);
    m_keta = readInt16(bag, KeyKeta, DefaultKeta);
    m_degitSize = readInt16(bag, KeyDegitSize, 0);
    m_degitStyle = readInt16(bag, KeyDegitStyle, 0);
    m_value = bag.value(KeyValue, defaultValue());
    m_userSet = bag.value(KeyUserSet, true).toBool();
    m_backColor = readColor(bag, KeyBackColor, DefaultBackColor);
    // Only the background is applied, which clears the surface; the digits wait for a redraw.
    fitSurface();
    m_surface.fill(toQColor(m_backColor));
    ++m_surfaceVersion;
    m_shownText.clear();
    m_digitsDrawn = false;
    m_paintPending = false;
    update();
}

void M_Degit::paintEvent(QPaintEvent *)
{
    paintPendingDigits();
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface);
}

void M_Degit::resizeEvent(QResizeEvent *)
{
    // The drawing belongs to the size it was made for; the new size keeps it as it stands.
    paintPendingDigits();
    fitSurface();
}

void M_Degit::fitSurface() const
{
    // The persistent image follows the window's size and keeps what it shows; new area is
    // background. A hidden window hears of its new size only when shown, so drawing checks too.
    if (size() == m_surface.size())
        return;
    QImage resized(size(), QImage::Format_RGB32);
    resized.fill(toQColor(m_backColor));
    QPainter painter(&resized);
    painter.drawImage(0, 0, m_surface);
    painter.end();
    m_surface = resized;
}

void M_Degit::mousePressEvent(QMouseEvent *event)
{
    // A press on a digit window is the window's own: it does not drag the panel behind it.
    event->accept();
}

void M_Degit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the primary button double-clicks; the others belong to menus and the like.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    emit DblClick();
}

void M_Degit::resizeToCells()
{
    // Drawn again below over the whole surface: a drawing still waiting would be lost anyway.
    m_paintPending = false;
    const QSize cells(twipsToPixels(double(SegmentPainter::cellWidthTwips(m_degitSize)) * m_keta),
                      twipsToPixels(SegmentPainter::cellHeightTwips(m_degitSize)));
    if (m_scale == 1.0) {
        resize(cells);
    } else {
        m_designSize = cells;
        resize(scaledSize(cells, m_scale));
    }
    DrawDegit(m_value);
}

void M_Degit::setDisplayScale(double scale)
{
    if (!(scale >= MinDisplayScale && scale <= MaxDisplayScale) || scale == m_scale)
        return;
    const QSize design = designSize();
    m_scale = scale;
    m_designSize = design;
    if (m_digitsDrawn)
        m_paintPending = false; // drawn again below
    resize(scale == 1.0 ? design : scaledSize(design, scale));
    // What the window shows is drawn again at the new size; the value stays as it was.
    if (m_digitsDrawn)
        DrawDegit(m_value);
    else
        fitSurface();
    update();
}

void M_Degit::DrawDegit(const QVariant &value)
{
    // What shows is decided now, from the settings of this moment: the zero mode, shift and
    // fill may change afterwards without a redraw (the lamp test restores them so).
    m_shownText = degit::displayText(value, m_zeroMode, m_fillZero, m_shift, m_keta);
    m_digitsDrawn = true;
    m_pendingSize = size();
    m_paintPending = true;
    ++m_surfaceVersion;
    setAccessibleDescription(m_shownText.trimmed());
    update();
}

void M_Degit::paintPendingDigits() const
{
    if (!m_paintPending)
        return;
    m_paintPending = false;
    // Every pixel is painted below, so the surface only needs the size.
    if (m_surface.size() != m_pendingSize)
        m_surface = QImage(m_pendingSize, QImage::Format_RGB32);
    paintCells(m_surface, m_shownText, m_scale);
}

void M_Degit::paintCells(QImage &image, const QString &shown, double scale) const
{
    const SegmentPainter face(m_degitStyle, m_degitSize, m_bold, m_charExtra, scale);
    image.fill(toQColor(m_backColor));
    QPainter painter(&image);
    // Every cell shows its unlit segments; the value's segments light over them, right-aligned
    // to the last cell. Both rows are drawn one pixel up, where the faces sit in their cells.
    if (m_keta > 0)
        face.drawText(painter, 0, -1, QString(m_keta, QLatin1Char('8')), toQColor(m_baseForeColor));
    const int designWidth = scale == 1.0 ? image.width() : designSize().width();
    face.drawText(painter, designWidth - face.textWidth(shown), -1, shown,
                  toQColor(m_degitForeColor));
}

QImage M_Degit::surfaceAt(double scale) const
{
    if (scale == m_scale || !(scale >= MinDisplayScale && scale <= MaxDisplayScale))
        return surface();
    if (m_otherScale != scale || m_otherVersion != m_surfaceVersion) {
        const QSize design = designSize();
        m_otherSurface =
            QImage(scale == 1.0 ? design : scaledSize(design, scale), QImage::Format_RGB32);
        if (m_digitsDrawn)
            paintCells(m_otherSurface, m_shownText, scale);
        else
            m_otherSurface.fill(toQColor(m_backColor));
        m_otherScale = scale;
        m_otherVersion = m_surfaceVersion;
    }
    return m_otherSurface;
}

} // namespace faruna
