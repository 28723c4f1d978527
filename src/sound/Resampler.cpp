#include "Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

namespace faruna {

namespace {

constexpr double KaiserBeta = 8.0;
// The pass band ends a little below the lower Nyquist frequency, so the transition of a short
// filter lies mostly where nothing is heard.
constexpr double CutoffFactor = 0.95;

// Four floats in one vector register (a GCC and Clang extension that falls back to scalar code
// where there is no vector unit).
typedef float Float4 __attribute__((vector_size(16)));

Float4 load(const float *from)
{
    Float4 v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

double besselI0(double x)
{
    double sum = 1;
    double term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-12)
            break;
    }
    return sum;
}

} // namespace

Resampler::Resampler(int inRate, int outRate)
{
    if (inRate <= 0 || outRate <= 0)
        return;
    const int common = std::gcd(inRate, outRate);
    m_up = outRate / common;
    m_down = inRate / common;
    if (m_up > MaxPhases)
        return;
    // Cutoff in cycles per input frame; below the output's Nyquist frequency when going down.
    const double cutoff = 0.5 * CutoffFactor * std::min(1.0, double(outRate) / inRate);
    const double halfWidth = ZeroCrossings / (2 * cutoff); // input frames each side
    m_before = int(std::ceil(halfWidth)) - 1;
    // Whole groups of four taps (the last ones zero), summed in independent chains.
    m_length = (m_before + 1 + int(std::ceil(halfWidth)) + 3) / 4 * 4;
    m_taps.assign(std::size_t(m_up) * m_length, 0.0f);
    const double windowScale = besselI0(KaiserBeta);
    for (int phase = 0; phase < m_up; ++phase) {
        const double offset = double(phase) / m_up; // output position past the input frame
        float *taps = m_taps.data() + std::size_t(phase) * m_length;
        double sum = 0;
        for (int k = 0; k < m_length; ++k) {
            const double x = (k - m_before) - offset; // input frame relative to the position
            const double r = x / halfWidth;
            if (std::fabs(r) >= 1)
                continue;
            const double arg = 2 * cutoff * x;
            const double sinc =
                arg == 0 ? 1 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
            const double value = sinc * besselI0(KaiserBeta * std::sqrt(1 - r * r)) / windowScale;
            taps[k] = float(value);
            sum += value;
        }
        // Every phase passes a constant level unchanged.
        for (int k = 0; k < m_length; ++k)
            taps[k] = float(taps[k] / sum);
    }
    m_pairedTaps.resize(m_taps.size() * 2);
    for (std::size_t i = 0; i < m_taps.size(); ++i)
        m_pairedTaps[2 * i] = m_pairedTaps[2 * i + 1] = m_taps[i];
}

const Resampler &Resampler::forRates(int inRate, int outRate)
{
    // Files of one kind come one after another; the table of the last pair of rates is kept
    // (per thread, as speech may convert on its own worker).
    thread_local int lastIn = 0;
    thread_local int lastOut = 0;
    thread_local Resampler last(0, 0);
    if (inRate != lastIn || outRate != lastOut) {
        last = Resampler(inRate, outRate);
        lastIn = inRate;
        lastOut = outRate;
    }
    return last;
}

std::size_t Resampler::outputFrames(std::size_t inFrames) const
{
    if (!isValid())
        return 0;
    return (inFrames * std::size_t(m_up) + std::size_t(m_down) - 1) / std::size_t(m_down);
}

void Resampler::process(const float *in, std::size_t inFrames, float *out) const
{
    const std::size_t frames = outputFrames(inFrames);
    const auto last = std::ptrdiff_t(inFrames);
    std::size_t whole = 0; // input frame at or left of the output position
    int phase = 0;
    for (std::size_t n = 0; n < frames; ++n) {
        const float *taps = m_taps.data() + std::size_t(phase) * m_length;
        const std::ptrdiff_t first = std::ptrdiff_t(whole) - m_before;
        float left = 0;
        float right = 0;
        if (first >= 0 && first + m_length <= last) {
            // Taps doubled for left and right run along the interleaved frames, four floats at
            // a time in two independent sums (left, right, left, right each).
            const float *paired = m_pairedTaps.data() + std::size_t(phase) * m_length * 2;
            const float *from = in + first * 2;
            Float4 a = {0, 0, 0, 0};
            Float4 b = {0, 0, 0, 0};
            for (int k = 0; k < m_length * 2; k += 8) {
                a += load(paired + k) * load(from + k);
                b += load(paired + k + 4) * load(from + k + 4);
            }
            const Float4 sum = a + b;
            left = sum[0] + sum[2];
            right = sum[1] + sum[3];
        } else {
            // Near the ends: silence beyond the buffer.
            for (int k = 0; k < m_length; ++k) {
                const std::ptrdiff_t i = first + k;
                if (i < 0 || i >= last)
                    continue;
                left += taps[k] * in[2 * i];
                right += taps[k] * in[2 * i + 1];
            }
        }
        out[2 * n] = left;
        out[2 * n + 1] = right;
        phase += m_down;
        whole += std::size_t(phase / m_up);
        phase %= m_up;
    }
}

} // namespace faruna
