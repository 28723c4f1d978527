/*
 * Turns each display request into a queued call on the console and hands the outcome to the
 * request's callback. Setters with limited arguments check them first; a bad value is answered
 * before the setter returns and never enters the queue. enqueue, schedule and runNext then form a
 * loop: one call is taken per pass, and the pass ends by scheduling the next.
 */
#include "DisplayController.h"

#include "common/MessageBox.h"
#include "common/Wait.h"

namespace faruna {

namespace {

// Accepts 1 to maxDigits characters from ASCII 0 to 9. Full-width digits such as "１２" fail, and
// leading zeros stay allowed, so "012" passes for a route.
bool digitsOnly(const QString &text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

DisplayController::DisplayController(DisplayConsole &console, QObject *parent)
    : QObject(parent), m_console(console)
{
}

DisplayController::~DisplayController() = default;

void DisplayController::setRoute(const QString &route, const QString &section, Done done)
{
    if (!digitsOnly(route, 5)) {
        if (done)
            done(CommandResult::invalid(QStringLiteral("系統は1～5桁の数字で指定してください。")));
        return;
    }
    if (!digitsOnly(section, 3)) {
        if (done)
            done(CommandResult::invalid(QStringLiteral("区間は1～3桁の数字で指定してください。")));
        return;
    }
    enqueue([this, route, section] { return m_console.runSetRoute(route, section); },
            std::move(done));
}

void DisplayController::step(StepDirection direction, Done done)
{
    enqueue([this, direction] { return m_console.runStep(direction); }, std::move(done));
}

void DisplayController::setErase(bool on, Done done)
{
    enqueue([this, on] { return m_console.runErase(on); }, std::move(done));
}

void DisplayController::setBacklight(int state, Done done)
{
    if (state < 0 || state > 2) {
        if (done)
            done(CommandResult::invalid(
                QStringLiteral("バックライトは OFF、ON1、ON2 のいずれかで指定してください。")));
        return;
    }
    enqueue([this, state] { return m_console.runBacklight(state); }, std::move(done));
}

void DisplayController::setLateNight(bool on, Done done)
{
    enqueue([this, on] { return m_console.runLateNight(on); }, std::move(done));
}

void DisplayController::tape(TapeAction action, Done done)
{
    enqueue([this, action] { return m_console.runTape(action); }, std::move(done));
}

void DisplayController::setScroll(std::optional<int> speed, std::optional<int> pauseMs, Done done)
{
    // An absent value passes unchecked, but one bad value refuses both. Speed 0 is refused while
    // pause 0 is accepted.
    if ((speed && (*speed < 1 || *speed > 2000)) ||
        (pauseMs && (*pauseMs < 0 || *pauseMs > 3000))) {
        if (done)
            done(CommandResult::invalid(QStringLiteral(
                "スクロール速度は1～2000、間隔は0～3000ミリ秒で指定してください。")));
        return;
    }
    enqueue([this, speed, pauseMs] { return m_console.runScroll(speed, pauseMs); },
            std::move(done));
}

void DisplayController::requestStop(Done done)
{
    enqueue([this] { return m_console.runStopRequest(); }, std::move(done));
}

void DisplayController::enqueue(std::function<CommandResult()> run, Done done)
{
    m_queue.push_back({std::move(run), std::move(done)});
    schedule();
}

void DisplayController::schedule()
{
    // At most one wake-up is outstanding. A call made while another runs is only queued here; the
    // schedule() at the end of runNext picks it up.
    if (m_scheduled || m_running || m_queue.empty())
        return;
    m_scheduled = true;
    afterBlockingRoutines(this, [this] {
        // Cleared before runNext, which may need to schedule again and would otherwise be stopped
        // by its own flag.
        m_scheduled = false;
        runNext();
    });
}

void DisplayController::runNext()
{
    if (m_running || m_queue.empty())
        return;
    // Posted calls can come up inside a routine's own event processing; they wait for its end.
    if (blockingRoutineRunning()) {
        schedule();
        return;
    }
    Call call = std::move(m_queue.front());
    m_queue.pop_front();

    m_running = true;
    CommandResult result;
    {
        // The capture's scope closes before the callback runs, so it covers only what the
        // console's handler reports.
        MessageCapture messages;
        result = call.run();
        // Only a successful result is replaced by the captured texts, joined by line breaks; a
        // failed one keeps its own reason.
        if (result.ok() && !messages.messages().empty()) {
            QString text;
            for (const MessageRequest &message : messages.messages())
                text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + message.text;
            result = CommandResult::message(text);
        }
    }
    // Reset before the callback, so that a request made inside it can schedule itself. The
    // schedule() below then finds the flag set or the queue empty and does nothing more.
    m_running = false;

    if (call.done)
        call.done(result);
    schedule();
}

} // namespace faruna
