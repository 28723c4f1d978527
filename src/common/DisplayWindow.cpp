#include "DisplayWindow.h"

#include <QMouseEvent>
#include <QWindow>

namespace faruna {

void DisplayWindow::dragByFace(QMouseEvent *event)
{
    event->accept();
    // Nothing moves yet: a click is a click. The drag begins once the pointer has moved with the
    // button held (a window manager's move begun on a press outlives a very short click, and the
    // window would follow the pointer with no button held).
    m_pressed = true;
    m_dragging = false;
    m_dragStartGlobal = event->globalPosition().toPoint();
    m_dragStartPos = pos();
}

bool DisplayWindow::startSystemMove()
{
    return windowHandle() && windowHandle()->startSystemMove();
}

void DisplayWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        m_pressed = m_dragging = false;
        return;
    }
    const QPoint moved = event->globalPosition().toPoint() - m_dragStartGlobal;
    if (m_pressed && !m_dragging) {
        if (moved.manhattanLength() < DragDistance)
            return;
        m_pressed = false;
        if (startSystemMove())
            return;
        // No window manager to move us (or a platform without it): follow the mouse ourselves.
        m_dragging = true;
    }
    if (m_dragging)
        move(m_dragStartPos + moved);
}

void DisplayWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = m_dragging = false;
}

} // namespace faruna
