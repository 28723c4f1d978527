#include "Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

namespace faruna {

namespace {

// The filter's half-height point lies at 0.98 of the lower Nyquist frequency and its length is
// ZeroCrossings each side: the top octave keeps its level (0.3 dB down at 0.9 of Nyquist), and
// what lies beyond 1.1 of Nyquist (the images of everything up to 0.9) is more than 60 dB down
// with this window.
constexpr double KaiserBeta = 6.3;
constexpr double CutoffFactor = 0.98;
// Taps of one phase come in whole groups of this many (the last ones zero).
constexpr int TapGroup = 4;

// Eight floats, one AVX register or two SSE ones (a GCC and Clang extension that falls back to
// narrower or scalar code where the machine has no wide vector unit).
typedef float Float8 __attribute__((vector_size(32)));

// The filter loop is built twice, for machines with AVX2 and FMA and for any x86-64, and the
// loader picks one when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define FARUNA_WIDE_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define FARUNA_WIDE_CLONES
#endif

struct Filter
{
    int up;
    int down;
    int length;
    int before;
    const float *taps;
    const float *pairedTaps;
};

FARUNA_WIDE_CLONES
void run(const Filter &f, const float *in, std::size_t inFrames, float *out, std::size_t frames)
{
    const auto last = std::ptrdiff_t(inFrames);
    std::size_t whole = 0; // input frame at or left of the output position
    int phase = 0;
    for (std::size_t n = 0; n < frames; ++n) {
        const float *taps = f.taps + std::size_t(phase) * f.length;
        const std::ptrdiff_t first = std::ptrdiff_t(whole) - f.before;
        float left = 0;
        float right = 0;
        if (first >= 0 && first + f.length <= last) {
            // Taps doubled for left and right run along the interleaved frames, eight floats at
            // a time in two independent sums (left, right, left, right ... each).
            const float *paired = f.pairedTaps + std::size_t(phase) * f.length * 2;
            const float *from = in + first * 2;
            const int floats = f.length * 2; // a multiple of eight
            Float8 a = {};
            Float8 b = {};
            int k = 0;
            for (; k + 16 <= floats; k += 16) {
                Float8 t0, t1, x0, x1;
                std::memcpy(&t0, paired + k, sizeof t0);
                std::memcpy(&t1, paired + k + 8, sizeof t1);
                std::memcpy(&x0, from + k, sizeof x0);
                std::memcpy(&x1, from + k + 8, sizeof x1);
                a += t0 * x0;
                b += t1 * x1;
            }
            if (k < floats) {
                Float8 t, x;
                std::memcpy(&t, paired + k, sizeof t);
                std::memcpy(&x, from + k, sizeof x);
                a += t * x;
            }
            const Float8 sum = a + b;
            left = (sum[0] + sum[2]) + (sum[4] + sum[6]);
            right = (sum[1] + sum[3]) + (sum[5] + sum[7]);
        } else {
            // Near the ends: silence beyond the buffer.
            for (int k = 0; k < f.length; ++k) {
                const std::ptrdiff_t i = first + k;
                if (i < 0 || i >= last)
                    continue;
                left += taps[k] * in[2 * i];
                right += taps[k] * in[2 * i + 1];
            }
        }
        out[2 * n] = left;
        out[2 * n + 1] = right;
        phase += f.down;
        whole += std::size_t(phase / f.up);
        phase %= f.up;
    }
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
    if (inRate <= 0 || outRate <= 0 || inRate > MaxRate || outRate > MaxRate)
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
    m_length = (m_before + 1 + int(std::ceil(halfWidth)) + TapGroup - 1) / TapGroup * TapGroup;
    if (std::size_t(m_up) * std::size_t(m_length) > MaxTaps)
        return;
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
    if (!isValid())
        return;
    const Filter filter{m_up, m_down, m_length, m_before, m_taps.data(), m_pairedTaps.data()};
    run(filter, in, inFrames, out, outputFrames(inFrames));
}

} // namespace faruna
