#include "ChimeiScroll.h"

#include <algorithm>
#include <cmath>

namespace faruna {

namespace {

// After a long stall of the event loop (a modal dialog, a suspended machine) the strip does not
// replay minutes of steps; it goes on from where the clock is now.
constexpr int MaxStepsPerAdvance = 100000;

int pixelOf(double p)
{
    return int(std::floor(p + 0.5));
}

} // namespace

void ChimeiScroll::start(double nowMs, int stripWidth, int frameWidth)
{
    m_running = true;
    m_stripWidth = stripWidth;
    m_frameWidth = frameWidth;
    m_p = frameWidth;
    m_x = frameWidth;
    m_shown = frameWidth;
    m_nextStepAt = nowMs;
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
        m_nextStepAt += step(speed, startWaitMs);
    }
    return m_x != before;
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
