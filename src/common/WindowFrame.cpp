#include "WindowFrame.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace faruna {

namespace {

// Qt knows the frame once the window manager has made it; a window it never frames (none
// running, or a frameless window) stays at its inner place.
bool framed(const QWidget &window)
{
    return window.frameGeometry() != window.geometry();
}

// A frame place asked for while the window is shown but not yet mapped by the window manager.
//
// The window system is asked for the frame's place at once, so that in most cases the window
// manager puts the frame there as it makes it. That request alone does not always hold: a window
// manager reads the hint saying whether a position means the frame or the inner window when it
// gets to it, not when it was written, and the move and resizes sent just before (each with the
// other meaning) may be read with either. Openbox also ignores a frame request for the exact
// place the inner window already has, taking it for a program that means its inner window. So
// once the window is mapped, when the frame and its widths are known, the frame is moved there
// once more with a plain move: a request for the inner window, which every window manager reads
// the same way, sent after everything else and so the one that stays.
class PendingFramePlace : public QObject
{
public:
    PendingFramePlace(QWidget &window, QWindow &handle, QPoint at)
        : QObject(&window), m_window(window), m_handle(&handle), m_at(at)
    {
        window.installEventFilter(this);
        handle.installEventFilter(this);
    }

    static PendingFramePlace *of(QWidget &window)
    {
        for (QObject *child : window.children()) {
            if (auto *pending = dynamic_cast<PendingFramePlace *>(child))
                return pending;
        }
        return nullptr;
    }

    void setPlace(QPoint at) { m_at = at; }

    void drop()
    {
        m_window.removeEventFilter(this);
        if (m_handle)
            m_handle->removeEventFilter(this);
        setParent(nullptr);
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_handle) {
            if (event->type() == QEvent::Expose && m_handle->isExposed())
                settle();
            return false;
        }
        if (watched != &m_window || event->spontaneous())
            return false;
        // The window system's answers to the requests on their way are no reason to give up;
        // the program putting the window elsewhere is.
        if (event->type() == QEvent::Move && m_window.pos() != m_at)
            drop();
        // A resize sends the inner window's place to the window system again, which takes
        // back the frame request.
        else if (event->type() == QEvent::Resize && m_handle)
            m_handle->setFramePosition(m_at);
        return false;
    }

private:
    void settle()
    {
        const QPoint at = m_at;
        drop();
        // The widths come from the window itself: the widget may still hold the ones it took
        // before the frame was made. QWidget::move adds those it holds.
        const QMargins frame = m_handle->frameMargins();
        const QPoint inner = at + QPoint(frame.left(), frame.top());
        const QPoint held = m_window.geometry().topLeft() - QPoint(m_window.x(), m_window.y());
        m_window.move(inner - held);
    }

    QWidget &m_window;
    QPointer<QWindow> m_handle;
    QPoint m_at;
};

} // namespace

void moveFrameTo(QWidget &window, const QPoint &topLeft)
{
    PendingFramePlace *pending = PendingFramePlace::of(window);
    if (pending)
        pending->setPlace(topLeft);
    // Right at once for Qt's own view of the window, and all it takes while the window does not
    // exist yet (the window manager places it from the hints when it is shown), once its frame
    // is known, or once it is mapped without one.
    window.move(topLeft);
    QWindow *handle = window.windowHandle();
    if (!handle || framed(window) || handle->isExposed()) {
        if (pending)
            pending->drop();
        return;
    }
    handle->setFramePosition(topLeft);
    if (!pending)
        new PendingFramePlace(window, *handle, topLeft);
}

} // namespace faruna
