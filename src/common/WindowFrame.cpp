#include "WindowFrame.h"

#include <QEvent>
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

// A frame place asked for before the window is framed. A resize in the meantime sends the inner
// window's place to the window system again, which takes back the request: it is made once more
// after each, until the frame is there or someone else moves the window.
class PendingFramePlace : public QObject
{
public:
    PendingFramePlace(QWidget &window, QPoint at) : QObject(&window), m_window(window), m_at(at)
    {
        window.installEventFilter(this);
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
        setParent(nullptr);
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_window ||
            (event->type() != QEvent::Move && event->type() != QEvent::Resize))
            return false;
        if (framed(m_window) || m_window.pos() != m_at)
            drop();
        else if (event->type() == QEvent::Resize && m_window.windowHandle())
            m_window.windowHandle()->setFramePosition(m_at);
        return false;
    }

private:
    QWidget &m_window;
    QPoint m_at;
};

} // namespace

void moveFrameTo(QWidget &window, const QPoint &topLeft)
{
    PendingFramePlace *pending = PendingFramePlace::of(window);
    if (pending)
        pending->setPlace(topLeft);
    // Right at once for Qt's own view of the window, and all it takes while the window does not
    // exist yet or its frame is known.
    window.move(topLeft);
    QWindow *handle = window.windowHandle();
    if (!handle || framed(window)) {
        if (pending)
            pending->drop();
        return;
    }
    // Shown but not framed yet: the window system is asked for the frame's place, so that the
    // window manager puts the frame there once it has made it, whatever its size.
    handle->setFramePosition(topLeft);
    if (!pending)
        new PendingFramePlace(window, topLeft);
}

} // namespace faruna
