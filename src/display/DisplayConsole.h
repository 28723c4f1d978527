#pragma once
// The console as the display's controller sees it: the operator's actions, each run through the
// console's own handler, as a click on the control would run it. The control panel implements
// it; nothing here knows a widget.

#include <QString>
#include <optional>

namespace faruna {

enum class StepDirection
{
    Back,
    Forward
};

enum class TapeAction
{
    Back,
    Next,
    Stop
};

// How a call ended. `reason` is Japanese text for the operator: why the console refused, the
// message it would have shown in a box, or what is wrong with the call.
struct CommandResult
{
    enum class Status
    {
        Done,
        Refused, // the control is out of use now (display erased, no route set, ...)
        Message, // the console answered with a message (a missing route file, ...)
        Invalid  // the call's arguments are not something the console can be given
    };
    Status status = Status::Done;
    QString reason;

    bool ok() const { return status == Status::Done; }
    static CommandResult done() { return {}; }
    static CommandResult refused(QString why) { return {Status::Refused, std::move(why)}; }
    static CommandResult message(QString text) { return {Status::Message, std::move(text)}; }
    static CommandResult invalid(QString why) { return {Status::Invalid, std::move(why)}; }

    bool operator==(const CommandResult &) const = default;
};

class DisplayConsole
{
public:
    virtual ~DisplayConsole() = default;

    // Route and section as digit texts (checked by the caller): the entry shows them as if they
    // had been keyed, then the reset button's handler runs.
    virtual CommandResult runSetRoute(const QString &route, const QString &section) = 0;
    virtual CommandResult runStep(StepDirection direction) = 0;
    virtual CommandResult runErase(bool on) = 0;
    // 0 OFF, 1 ON1, 2 ON2.
    virtual CommandResult runBacklight(int state) = 0;
    virtual CommandResult runLateNight(bool on) = 0;
    virtual CommandResult runTape(TapeAction action) = 0;
    // The stop-name scroll's speed (1..2000) and pause (0..3000 ms), each when given, as the
    // scroll bars set them.
    virtual CommandResult runScroll(std::optional<int> speed, std::optional<int> pauseMs) = 0;
    // The passengers' stop button: lights 「とまります」 (DisplayState::stopRequested). A press
    // while it is lit does nothing and is done, as a latched button is.
    virtual CommandResult runStopRequest() = 0;
};

} // namespace faruna
