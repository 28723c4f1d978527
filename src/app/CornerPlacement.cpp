/*
 * Puts the window's frame in the corner, then watches move and show events to correct it when the
 * frame changes. The last position set here tells its own moves from foreign ones, and the first
 * foreign one ends the watch.
 */
#include "CornerPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace faruna {

CornerPlacement::CornerPlacement(QWidget &window) : QObject(&window), m_window(window) {}

void CornerPlacement::placeBottomRight(QWidget &window)
{
    auto *placement = new CornerPlacement(window);
    placement->place();
    window.installEventFilter(placement);
}

QRect CornerPlacement::screenArea() const
{
    QScreen *screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    return screen->geometry();
}

void CornerPlacement::place()
{
    const QRect area = screenArea();
    const QSize outer = m_window.frameGeometry().size();
    // Stored before the move, since move() can deliver its event at once and the filter would take
    // a stale position for a foreign move.
    m_placedAt =
        QPoint(area.x() + area.width() - outer.width(), area.y() + area.height() - outer.height());
    m_window.move(m_placedAt);
}

bool CornerPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && (event->type() == QEvent::Move || event->type() == QEvent::Show)) {
        if (m_window.pos() != m_placedAt) {
            // Moved by the user or by restored settings: the corner is no longer ours to keep.
            deleteLater();
            // Deletion waits for the event loop, so the filter is detached now to stop further
            // events.
            m_window.removeEventFilter(this);
        } else {
            const QRect frame = m_window.frameGeometry();
            const QRect area = screenArea();
            if (frame.right() != area.right() || frame.bottom() != area.bottom())
                place();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace faruna
