#pragma once
// The last stage of the loudspeaker's output: a soft limiter instead of a hard clamp. Samples
// below the knee (-1 dBFS) pass bit for bit; louder ones bend smoothly towards full scale and
// never pass it, so an arrangement that peaks a little too high sounds full instead of cracked.

#include <cstddef>

namespace faruna {

struct SoftLimiter
{
    // -1 dBFS.
    static constexpr float Knee = 0.891250938f;

    // Limits `count` samples in place.
    static void process(float *samples, std::size_t count);
    // One sample, for tests and tables.
    static float apply(float sample);
};

} // namespace faruna
