#pragma once
// The motion of the stop-name strip. The firmware moved the strip in a loop that slept one
// millisecond per step and ScrollStartWait milliseconds before each new pass; this class runs
// the same steps in virtual time against a clock, so the display timer can catch up with as
// many steps as have come due. No window here.

#include <cstdint>

namespace faruna {

class ChimeiScroll
{
public:
    enum class Rule
    {
        // The strip with the prefix: a step of Speed \ 200 then Speed / 200 pixels; a new pass
        // as soon as the strip has left the window on the left.
        Dx,
        // The strip without the prefix: a step of Speed / 200 pixels; a new pass once one
        // further blank window width has gone by.
        D,
    };

    explicit ChimeiScroll(Rule rule) : m_rule(rule) {}

    // Everything the scroll's next steps depend on besides speed and pause, so another view can
    // carry the same scroll on by the same steps (resumed() gives it back).
    struct State
    {
        Rule rule = Rule::Dx;
        bool running = false;
        double p = 0.0;
        int x = 0;
        double shown = 0.0;
        double nextStepAt = 0.0;
        double startedAt = 0.0;
        double lastStepAt = 0.0;
        int stripWidth = 0;
        int frameWidth = 0;
        int pass = 0;
    };
    State state() const;
    static ChimeiScroll resumed(const State &state);

    // Starts a pass at x = frameWidth; the first step is due at nowMs.
    void start(double nowMs, int stripWidth, int frameWidth);
    // Moves the time line by deltaMs (the control changed clocks).
    void rebase(double deltaMs)
    {
        m_startedAt += deltaMs;
        m_lastStepAt += deltaMs;
        m_nextStepAt += deltaMs;
    }
    // Ends the scroll; the strip stands at x.
    void stop(int x);
    // Runs every step due by nowMs with the given speed and pause (a negative pause counts
    // as 0). Returns true when the strip's x changed.
    bool advance(double nowMs, std::int16_t speed, std::int32_t startWaitMs);

    // The scroll as it stands at nowMs with the given speed and pause, this one untouched: carried
    // on from where it stands when nowMs is at or after its last step, else run again from the
    // start of the scroll. Every step due is run, however far ahead (advance stops after a
    // stall); once two passes have begun, the passes that repeat them are skipped whole.
    ChimeiScroll at(double nowMs, std::int16_t speed, std::int32_t startWaitMs) const;

    bool running() const { return m_running; }
    int x() const { return m_x; }
    // The position x was rounded from, for a window drawn larger than its design size: there
    // the strip moves by fractions of a design pixel, so x() == round(shownPosition()).
    double shownPosition() const { return m_shown; }
    double position() const { return m_p; }
    // Clock time of the next step (a pause shows as a step further ahead).
    double nextStepAt() const { return m_nextStepAt; }
    // Passes begun since start, the first included.
    int pass() const { return m_pass; }
    // Clock time of the scroll's first step.
    double startedAt() const { return m_startedAt; }
    Rule rule() const { return m_rule; }

private:
    // One turn of the firmware's loop; returns the milliseconds it slept.
    double step(std::int16_t speed, std::int32_t startWaitMs);
    // Runs the steps due by nowMs as at() does.
    void seek(double nowMs, std::int16_t speed, std::int32_t startWaitMs);

    Rule m_rule;
    bool m_running = false;
    double m_p = 0.0;
    int m_x = 0;
    double m_shown = 0.0;
    double m_nextStepAt = 0.0;
    double m_startedAt = 0.0;
    double m_lastStepAt = 0.0; // clock time of the step last run
    int m_stripWidth = 0;
    int m_frameWidth = 0;
    int m_pass = 0;
};

} // namespace faruna
