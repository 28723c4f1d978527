#pragma once
// The time base of the stop-name scroll. The device's firmware advanced the strip once per
// millisecond tick; the strip asks this clock how many ticks have passed instead of sleeping.

#include <QElapsedTimer>

namespace faruna {

class ScrollClock
{
public:
    virtual ~ScrollClock() = default;
    // Monotonic milliseconds (fractions allowed) since an arbitrary origin.
    virtual double nowMs() const = 0;
};

// The real monotonic clock of the machine.
class SteadyScrollClock : public ScrollClock
{
public:
    SteadyScrollClock() { m_timer.start(); }
    double nowMs() const override { return double(m_timer.nsecsElapsed()) / 1.0e6; }

private:
    QElapsedTimer m_timer;
};

// A clock that moves only when told to: tests and harnesses step time exactly with it.
class ManualScrollClock : public ScrollClock
{
public:
    double nowMs() const override { return m_now; }
    void advance(double ms) { m_now += ms; }
    void set(double ms) { m_now = ms; }

private:
    double m_now = 0.0;
};

} // namespace faruna
