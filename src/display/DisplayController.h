#pragma once
// Drives the display the way the operator does, for every input that is not a click on the
// console (the control interface, scripts, tests). Each call runs the console's own handler, so
// sounds, tape, preview and panel follow as after the click. Calls run from the event loop, one
// at a time and in the order made; one made while the console blocks (the lamp test, a
// synchronous sound) waits until that has ended. A message the console would show in a box
// comes back as the call's result instead, and no box opens.

#include "display/DisplayConsole.h"

#include <QObject>
#include <deque>
#include <functional>

namespace faruna {

class DisplayController : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const CommandResult &)>;

    explicit DisplayController(DisplayConsole &console, QObject *parent = nullptr);
    ~DisplayController() override;

    // Route up to five digits, section up to three, as the keypad takes them ("12", "1").
    void setRoute(const QString &route, const QString &section, Done done = {});
    void step(StepDirection direction, Done done = {});
    void setErase(bool on, Done done = {});
    // 0 OFF, 1 ON1, 2 ON2.
    void setBacklight(int state, Done done = {});
    void setLateNight(bool on, Done done = {});
    void tape(TapeAction action, Done done = {});
    // Speed 1..2000 and pause 0..3000 ms, each when given.
    void setScroll(std::optional<int> speed, std::optional<int> pauseMs, Done done = {});
    // A passenger presses the stop button: the lamp 「とまります」 lights, the chime and the
    // announcement follow. Refused while the display is erased; done without effect while lit.
    void requestStop(Done done = {});

    // Calls made that have not run yet.
    int pending() const { return int(m_queue.size()); }

private:
    struct Call
    {
        std::function<CommandResult()> run;
        Done done;
    };

    void enqueue(std::function<CommandResult()> run, Done done);
    void schedule();
    void runNext();

    DisplayConsole &m_console;
    std::deque<Call> m_queue;
    bool m_scheduled = false;
    bool m_running = false;
};

} // namespace faruna
