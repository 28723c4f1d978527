#include "DisplayWindow.h"

#include <QMouseEvent>
#include <QWindow>

namespace faruna {

void DisplayWindow::dragByFace(QMouseEvent *event)
{
    event->accept();
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // No window manager to move us (or a platform without it): follow the mouse ourselves.
    m_dragging = true;
    m_dragStartGlobal = event->globalPosition().toPoint();
    m_dragStartPos = pos();
}

void DisplayWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(m_dragStartPos + event->globalPosition().toPoint() - m_dragStartGlobal);
}

void DisplayWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

} // namespace faruna
