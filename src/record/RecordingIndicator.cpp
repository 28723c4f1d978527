/*
 * Draws a red dot and the elapsed minutes and seconds in a frameless top-level window that takes
 * neither focus nor mouse input. The constructor starts a timer that merely requests repaints, and
 * each paint asks the callback for the time anew through text(). follow() sizes, places and shows
 * the window, so it has to run again after the panel moves.
 */
#include "RecordingIndicator.h"

#include <QFontMetrics>
#include <QPainter>

namespace faruna {

namespace {

constexpr int Margin = 6; // pixels from the panel's corner, inside its rounding
constexpr int Inset = 12;
constexpr int DotSize = 10;

} // namespace

// The panel is held by reference and is not the Qt parent, so it must still exist whenever
// follow() runs.
RecordingIndicator::RecordingIndicator(QWidget &panel, std::function<qint64()> elapsedMs)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_panel(panel), m_elapsedMs(std::move(elapsedMs))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 9));
    setAccessibleName(QStringLiteral("録画中"));
    m_tick.setInterval(500);
    connect(&m_tick, &QTimer::timeout, this, [this] { update(); });
    m_tick.start();
}

QString RecordingIndicator::text() const
{
    // A negative time counts as zero, and minutes do not roll over into hours: 3900000 ms gives
    // 65:00.
    const qint64 seconds = std::max<qint64>(0, m_elapsedMs()) / 1000;
    return QStringLiteral("録画中 %1:%2")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void RecordingIndicator::follow()
{
    const QFontMetrics metrics(font());
    // Wide enough for an hour and more.
    const int width = Margin + DotSize + Margin +
                      metrics.horizontalAdvance(QStringLiteral("録画中 000:00")) + Margin;
    // The margins add 6 pixels in all and the 2 comes on top, so a font height of 12 gives 20.
    resize(width, std::max(DotSize, metrics.height()) + 2 * Margin / 2 + 2);
    move(m_panel.mapToGlobal(QPoint(Inset, Inset)));
    show();
    raise();
}

void RecordingIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 200));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE0, 0x20, 0x20));
    painter.drawEllipse(QRect(Margin, (height() - DotSize) / 2, DotSize, DotSize));
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(Margin + DotSize + Margin, 0, 0, 0),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace faruna
