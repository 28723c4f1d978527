#include "AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace faruna {

AfterFirstPaint::AfterFirstPaint(QWidget &window, std::function<void()> task)
    : QObject(&window), m_task(std::move(task))
{
    window.installEventFilter(this);
}

void AfterFirstPaint::schedule(QWidget &window, std::function<void()> task)
{
    new AfterFirstPaint(window, std::move(task));
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        watched->removeEventFilter(this);
        // Not inside the paint: the task may open a modal box, which would paint in turn.
        QTimer::singleShot(0, this, [this] {
            const std::function<void()> task = std::move(m_task);
            deleteLater();
            task();
        });
    }
    return false;
}

} // namespace faruna
