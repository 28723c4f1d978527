#pragma once
// Work the first picture of a window does not need waits until the window has painted once, so
// that it neither delays nor precedes what the user sees first.

#include <QObject>
#include <functional>

class QWidget;

namespace faruna {

class AfterFirstPaint : public QObject
{
public:
    // Runs the task once, from the event loop, after the window's first paint. The task is
    // dropped if the window goes first.
    static void schedule(QWidget &window, std::function<void()> task);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AfterFirstPaint(QWidget &window, std::function<void()> task);

    std::function<void()> m_task;
    bool m_painted = false;
};

} // namespace faruna
