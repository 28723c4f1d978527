#include "SoftLimiter.h"

#include <cmath>

namespace faruna {

namespace {

constexpr float Room = 1.0f - SoftLimiter::Knee; // between the knee and full scale

// Above the knee the curve is Knee + Room * tanh((x - Knee) / Room): it leaves the straight
// line with the same slope (tanh'(0) = 1), so the bend adds no click, and approaches full scale
// without passing it. A NaN (a broken source) becomes silence rather than reaching SDL.
float bend(float magnitude)
{
    return SoftLimiter::Knee + Room * std::tanh((magnitude - SoftLimiter::Knee) / Room);
}

} // namespace

float SoftLimiter::apply(float sample)
{
    if (std::fabs(sample) <= Knee)
        return sample;
    if (std::isnan(sample))
        return 0.0f;
    return std::copysign(bend(std::fabs(sample)), sample);
}

void SoftLimiter::process(float *samples, std::size_t count)
{
    // The common case is a quiet buffer: one comparison per sample, no branch into tanh.
    for (std::size_t i = 0; i < count; ++i) {
        const float s = samples[i];
        if (!(std::fabs(s) <= Knee))
            samples[i] = apply(s);
    }
}

} // namespace faruna
