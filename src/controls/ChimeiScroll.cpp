#include "ChimeiScroll.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace faruna {

namespace {

// After a long stall of the event loop (a modal dialog, a suspended machine) the strip does not
// replay minutes of steps; it goes on from where the clock is now.
constexpr int MaxStepsPerAdvance = 100000;
// A seek runs at most this many steps: two passes of the longest name at the slowest speed take
// about a million. A strip that never leaves (no speed, or moving right) stops there, out of view
// or where it stood.
constexpr long long MaxStepsPerSeek = 20000000;
// Far beyond any window: a strip that moves away for ever stays within int.
constexpr double FarthestPosition = 1.0e9;

int pixelOf(double p)
{
    return int(std::floor(std::clamp(p, -FarthestPosition, FarthestPosition) + 0.5));
}

} // namespace

ChimeiScroll::State ChimeiScroll::state() const
{
    return {m_rule,      m_running,    m_p,          m_x,          m_shown, m_nextStepAt,
            m_startedAt, m_lastStepAt, m_stripWidth, m_frameWidth, m_pass};
}

ChimeiScroll ChimeiScroll::resumed(const State &state)
{
    ChimeiScroll scroll(state.rule);
    scroll.m_running = state.running;
    scroll.m_p = state.p;
    scroll.m_x = state.x;
    scroll.m_shown = state.shown;
    scroll.m_nextStepAt = state.nextStepAt;
    scroll.m_startedAt = state.startedAt;
    scroll.m_lastStepAt = state.lastStepAt;
    scroll.m_stripWidth = state.stripWidth;
    scroll.m_frameWidth = state.frameWidth;
    scroll.m_pass = state.pass;
    return scroll;
}

void ChimeiScroll::start(double nowMs, int stripWidth, int frameWidth)
{
    m_running = true;
    m_stripWidth = stripWidth;
    m_frameWidth = frameWidth;
    m_p = frameWidth;
    m_x = frameWidth;
    m_shown = frameWidth;
    m_nextStepAt = nowMs;
    m_startedAt = nowMs;
    // Nothing has run yet: this state holds for every earlier time.
    m_lastStepAt = -std::numeric_limits<double>::infinity();
    m_pass = 1;
}

void ChimeiScroll::stop(int x)
{
    m_running = false;
    m_x = x;
    m_shown = x;
}

bool ChimeiScroll::advance(double nowMs, std::int16_t speed, std::int32_t startWaitMs)
{
    if (!m_running)
        return false;
    const int before = m_x;
    int steps = 0;
    while (m_nextStepAt <= nowMs) {
        if (++steps > MaxStepsPerAdvance) {
            m_nextStepAt = nowMs;
            break;
        }
        m_lastStepAt = m_nextStepAt;
        m_nextStepAt += step(speed, startWaitMs);
    }
    return m_x != before;
}

ChimeiScroll ChimeiScroll::at(double nowMs, std::int16_t speed, std::int32_t startWaitMs) const
{
    ChimeiScroll scroll = *this;
    if (!m_running)
        return scroll;
    if (nowMs < m_lastStepAt)
        scroll.start(m_startedAt, m_stripWidth, m_frameWidth);
    scroll.seek(nowMs, speed, startWaitMs);
    return scroll;
}

void ChimeiScroll::seek(double nowMs, std::int16_t speed, std::int32_t startWaitMs)
{
    // Every pass but the first begins in the same state, so with the same speed and pause the
    // steps from one new pass to the next repeat exactly: measured once, whole repeats are
    // skipped by moving the clock times alone.
    std::optional<double> passBegunAt;
    for (long long steps = 0; m_nextStepAt <= nowMs && steps < MaxStepsPerSeek; ++steps) {
        const int pass = m_pass;
        const double at = m_nextStepAt;
        m_lastStepAt = at;
        m_nextStepAt += step(speed, startWaitMs);
        if (m_pass == pass)
            continue;
        if (!passBegunAt) {
            passBegunAt = at;
            continue;
        }
        const double period = at - *passBegunAt;
        const double repeats = period > 0.0 ? std::floor((nowMs - at) / period) : 0.0;
        if (repeats >= 1.0) {
            m_lastStepAt += repeats * period;
            m_nextStepAt += repeats * period;
            m_pass += int(std::min(repeats, 1.0e9));
        }
        passBegunAt.reset();
    }
}

double ChimeiScroll::step(std::int16_t speed, std::int32_t startWaitMs)
{
    const double wait = std::max<std::int32_t>(startWaitMs, 0);
    if (m_rule == Rule::Dx) {
        // The whole-number part of the step moves the strip before the test, the real part
        // after it, so a pass's first step moves by Speed \ 200 only.
        m_p -= speed / 200;
        m_x = pixelOf(m_p);
        m_shown = m_p;
        double slept = 1.0;
        if (m_x <= -m_stripWidth) {
            m_p = m_frameWidth;
            m_x = m_frameWidth;
            m_shown = m_frameWidth;
            ++m_pass;
            slept = wait;
        }
        m_p -= speed / 200.0;
        return slept;
    }
    m_p -= speed / 200.0;
    m_x = pixelOf(m_p);
    m_shown = m_p;
    double slept = 1.0;
    if (m_x + m_stripWidth <= -m_frameWidth) {
        m_p = m_frameWidth;
        m_x = m_frameWidth;
        m_shown = m_frameWidth;
        ++m_pass;
        slept += wait;
    }
    return slept;
}

} // namespace faruna
