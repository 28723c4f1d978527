#include "Wait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>
#include <memory>
#include <qpa/qwindowsysteminterface.h>
#include <utility>
#include <vector>

namespace faruna {

namespace {

WaitHook &hook()
{
    static WaitHook instance;
    return instance;
}

constexpr auto NoInput = QEventLoop::ExcludeUserInputEvents;

struct Waiter
{
    QPointer<QObject> context;
    std::function<void()> then;
};

struct Routines
{
    int depth = 0;
    std::vector<Waiter> waiters;
};

Routines &routines()
{
    static Routines instance;
    return instance;
}

void post(Waiter waiter)
{
    if (!waiter.context)
        return;
    QMetaObject::invokeMethod(
        waiter.context.data(),
        [context = waiter.context, then = std::move(waiter.then)] {
            if (context)
                then();
        },
        Qt::QueuedConnection);
}

// Input the window system held while a routine blocked. Taken in at the routine's end, it goes
// back to the window system as one request to close per window, then, for each control, the
// latest press with what belongs to it (its drag, its release): twenty clicks on a button during
// the lamp test are one click after it, not twenty more lamp tests.
class HeldInput : public QObject
{
public:
    // Takes in whatever input is waiting, then queues what is kept for the event loop.
    static void collectAndRequeue()
    {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        HeldInput held;
        QCoreApplication::instance()->installEventFilter(&held);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::instance()->removeEventFilter(&held);
        held.requeue();
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (!receiver->isWindowType() || !event->spontaneous())
            return false;
        auto *window = static_cast<QWindow *>(receiver);
        switch (event->type()) {
        case QEvent::Close:
            // Not answered now: nothing may close while the routine that held it has not ended.
            event->ignore();
            if (std::find(m_closes.begin(), m_closes.end(), window) == m_closes.end())
                m_closes.emplace_back(window);
            return true;
        case QEvent::ShortcutOverride:
            // Taken as the key press it announces, which follows.
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonDblClick:
            takeMouse(window, static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            takeKey(window, static_cast<QKeyEvent *>(event));
            return true;
        case QEvent::Wheel:
            take(window, event->clone(), newGesture(controlAt(window, event), WheelKind));
            return true;
        default:
            return false;
        }
    }

private:
    static constexpr int WheelKind = -1;
    static constexpr int KeyKind = 0x1000000;

    // What a press aims at: the widget under it, told apart by button or key.
    using Control = std::pair<QObject *, int>;

    struct Gesture
    {
        Control control;
        bool kept = true;
    };

    struct Held
    {
        QPointer<QWindow> window;
        std::unique_ptr<QEvent> event;
        int gesture = -1;
    };

    static QObject *controlAt(QWindow *window, QEvent *event)
    {
        const auto *pointer = static_cast<QSinglePointEvent *>(event);
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() != window)
                continue;
            QWidget *inside = top->childAt(pointer->position().toPoint());
            return inside ? inside : top;
        }
        return window;
    }

    int newGesture(QObject *target, int kind)
    {
        const Control control{target, kind};
        // A later press on the same control supersedes this one.
        if (const auto found = m_latest.find(control); found != m_latest.end())
            m_gestures[size_t(found->second)].kept = false;
        m_gestures.push_back({control, true});
        const int index = int(m_gestures.size()) - 1;
        m_latest[control] = index;
        return index;
    }

    void take(QWindow *window, QEvent *event, int gesture)
    {
        m_held.push_back({window, std::unique_ptr<QEvent>(event), gesture});
    }

    void takeMouse(QWindow *window, QMouseEvent *event)
    {
        const auto button = std::pair<QWindow *, int>(window, int(event->button()));
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_openButtons[button] = newGesture(controlAt(window, event), int(event->button()));
            take(window, event->clone(), m_openButtons[button]);
            break;
        case QEvent::MouseButtonRelease:
            if (const auto open = m_openButtons.find(button); open != m_openButtons.end()) {
                take(window, event->clone(), open->second);
                m_openButtons.erase(open);
            }
            break;
        case QEvent::MouseMove:
            // A move counts only as part of a drag; the pointer's place is the window system's.
            for (const auto &[held, gesture] : m_openButtons) {
                if (held.first == window && (event->buttons() & Qt::MouseButton(held.second))) {
                    take(window, event->clone(), gesture);
                    break;
                }
            }
            break;
        default:
            // A double click is made again from the press that is kept, when it still is one.
            break;
        }
    }

    void takeKey(QWindow *window, QKeyEvent *event)
    {
        const auto key = std::pair<QWindow *, int>(window, event->key());
        if (event->type() == QEvent::KeyPress) {
            QObject *focus = QGuiApplication::focusObject();
            m_openKeys[key] = newGesture(focus ? focus : window, KeyKind + event->key());
            take(window, event->clone(), m_openKeys[key]);
        } else if (const auto open = m_openKeys.find(key); open != m_openKeys.end()) {
            take(window, event->clone(), open->second);
            m_openKeys.erase(open);
        }
    }

    void requeue()
    {
        using WS = QWindowSystemInterface;
        using Queued = QWindowSystemInterface::AsynchronousDelivery;
        for (const QPointer<QWindow> &window : m_closes) {
            if (window)
                WS::handleCloseEvent<Queued>(window);
        }
        for (const Held &held : m_held) {
            if (!held.window || !m_gestures[size_t(held.gesture)].kept)
                continue;
            QWindow *window = held.window;
            QEvent *event = held.event.get();
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: {
                const auto *mouse = static_cast<QMouseEvent *>(event);
                WS::handleMouseEvent<Queued>(window, mouse->timestamp(), mouse->position(),
                                             mouse->globalPosition(), mouse->buttons(),
                                             mouse->button(), mouse->type(), mouse->modifiers());
                break;
            }
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                const auto *key = static_cast<QKeyEvent *>(event);
                // Shortcuts are looked up when the key is delivered again, not now.
                WS::handleExtendedKeyEvent(
                    window, key->timestamp(), key->type(), key->key(), key->modifiers(),
                    key->nativeScanCode(), key->nativeVirtualKey(), key->nativeModifiers(),
                    key->text(), key->isAutoRepeat(), ushort(key->count()), false);
                break;
            }
            case QEvent::Wheel: {
                const auto *wheel = static_cast<QWheelEvent *>(event);
                WS::handleWheelEvent(window, wheel->timestamp(), wheel->position(),
                                     wheel->globalPosition(), wheel->pixelDelta(),
                                     wheel->angleDelta(), wheel->modifiers(), wheel->phase(),
                                     wheel->source(), wheel->inverted());
                break;
            }
            default:
                break;
            }
        }
    }

    std::vector<QPointer<QWindow>> m_closes;
    std::vector<Held> m_held;
    std::vector<Gesture> m_gestures;
    std::map<Control, int> m_latest;
    std::map<std::pair<QWindow *, int>, int> m_openButtons;
    std::map<std::pair<QWindow *, int>, int> m_openKeys;
};

// One blocking routine; the last to end lets the waiters run.
class Routine
{
public:
    Routine() { ++routines().depth; }
    ~Routine()
    {
        Routines &all = routines();
        if (--all.depth > 0)
            return;
        std::vector<Waiter> waiters = std::move(all.waiters);
        all.waiters.clear();
        for (Waiter &waiter : waiters)
            post(std::move(waiter));
    }
    Routine(const Routine &) = delete;
    Routine &operator=(const Routine &) = delete;

    // At the end of the outermost wait: what the window system held meanwhile is sorted out.
    static void endWait()
    {
        if (routines().depth == 1)
            HeldInput::collectAndRequeue();
    }
};

} // namespace

void blockingWait(int ms)
{
    Routine routine;
    if (hook()) {
        hook()(ms);
    } else if (ms <= 0) {
        QCoreApplication::processEvents(NoInput);
    } else {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec(NoInput);
    }
    Routine::endWait();
}

void blockingWaitUntil(const std::function<bool()> &done)
{
    Routine routine;
    if (hook()) {
        hook()(-1);
    } else if (!done()) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(5);
        loop.exec(NoInput);
    }
    Routine::endWait();
}

void processPendingEvents()
{
    Routine routine;
    QCoreApplication::processEvents(NoInput);
    // The held input is handled as soon as the event loop runs again, not at the next event
    // that happens to wake it.
    if (QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher())
        dispatcher->wakeUp();
}

bool blockingRoutineRunning()
{
    return routines().depth > 0;
}

void afterBlockingRoutines(QObject *context, std::function<void()> then)
{
    Waiter waiter{context, std::move(then)};
    if (blockingRoutineRunning())
        routines().waiters.push_back(std::move(waiter));
    else
        post(std::move(waiter));
}

void setWaitHook(WaitHook newHook)
{
    hook() = std::move(newHook);
}

} // namespace faruna
