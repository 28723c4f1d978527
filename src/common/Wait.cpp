#include "Wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace faruna {

namespace {

WaitHook &hook()
{
    static WaitHook instance;
    return instance;
}

constexpr auto NoInput = QEventLoop::ExcludeUserInputEvents;

} // namespace

void blockingWait(int ms)
{
    if (hook()) {
        hook()(ms);
        return;
    }
    if (ms <= 0) {
        QCoreApplication::processEvents(NoInput);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(NoInput);
}

void blockingWaitUntil(const std::function<bool()> &done)
{
    if (hook()) {
        hook()(-1);
        return;
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    if (done())
        return;
    poll.start(5);
    loop.exec(NoInput);
}

void processPendingEvents()
{
    QCoreApplication::processEvents(NoInput);
    // The held input is handled as soon as the event loop runs again, not at the next event
    // that happens to wake it.
    if (QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher())
        dispatcher->wakeUp();
}

void setWaitHook(WaitHook newHook)
{
    hook() = std::move(newHook);
}

} // namespace faruna
