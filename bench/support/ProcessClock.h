#pragma once
// The clocks of the CPU-share harnesses: the process's CPU time and the wall time, in seconds,
// and a stopwatch over both.

#include <ctime>

namespace faruna::bench {

inline double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double wallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The CPU time the process used and the wall time gone since start().
class CpuStopwatch
{
public:
    struct Lap
    {
        double cpu = 0;
        double wall = 0;
        double percentOfCore() const { return 100.0 * cpu / wall; }
    };

    CpuStopwatch() { start(); }

    void start()
    {
        m_cpu = processCpuSeconds();
        m_wall = wallSeconds();
    }

    Lap lap() const { return {processCpuSeconds() - m_cpu, wallSeconds() - m_wall}; }

private:
    double m_cpu = 0;
    double m_wall = 0;
};

} // namespace faruna::bench
