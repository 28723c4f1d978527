#pragma once
// The progress bar faruna-record draws on the terminal while it records: how much of the trip
// is done, the time recorded and how much faster than real time it goes.

#include <QString>
#include <cstdio>

namespace faruna {

class TripProgress
{
public:
    static constexpr int BarWidth = 30;

    // The bar's line for `fraction` (0..1) done, `recordedMs` of recording made in `wallMs`.
    static QString line(double fraction, qint64 recordedMs, qint64 wallMs);

    explicit TripProgress(std::FILE *out) : m_out(out) {}
    // Redraws the bar in place when it changed enough to be seen.
    void show(double fraction, qint64 recordedMs, qint64 wallMs);
    // The bar at its last state, and a new line.
    void done(qint64 recordedMs, qint64 wallMs);

private:
    std::FILE *m_out;
    int m_shownPercent = -1;
    qint64 m_shownSecond = -1;
    bool m_drawn = false;
};

} // namespace faruna
