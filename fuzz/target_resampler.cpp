// The resampler with any pair of rates a sound can declare: its tables stay bounded, the output
// length follows the ratio, and a constant level passes unchanged away from the edges.

#include "FuzzSupport.h"
#include "sound/Resampler.h"

#include <QtEndian>
#include <cmath>
#include <vector>

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 10)
        return 0;
    const std::int32_t inRate = qFromLittleEndian<std::int32_t>(data);
    const std::int32_t outRate = qFromLittleEndian<std::int32_t>(data + 4);
    // Frames of a constant level; the length from the input so short and long buffers are
    // both tried, bounded so one run stays quick.
    const std::size_t frames = qFromLittleEndian<std::uint16_t>(data + 8) % 4096;
    const float level = size > 10 ? float(data[10]) / 255.0f - 0.5f : 0.25f;

    const Resampler resampler(inRate, outRate);
    if (!resampler.isValid())
        return 0;
    fuzz::check(inRate > 0 && outRate > 0, "only real rates are handled");
    const std::size_t out = resampler.outputFrames(frames);
    // The whole input, to its last frame, at the new rate.
    const double expected = double(frames) * outRate / inRate;
    fuzz::check(std::fabs(double(out) - expected) <= 1.0 + expected * 1e-9,
                "the output length follows the ratio",
                QStringLiteral("%1 -> %2 Hz: %3 frames give %4")
                    .arg(inRate)
                    .arg(outRate)
                    .arg(frames)
                    .arg(out));

    std::vector<float> in(frames * 2, level);
    std::vector<float> result(out * 2 + 2, 1e30f);
    resampler.process(in.data(), frames, result.data());
    fuzz::check(result[out * 2] == 1e30f && result[out * 2 + 1] == 1e30f,
                "the output is written to its length and no further");

    // Output frame j stands at input position j * inRate / outRate; where the whole filter
    // lies inside the input (taken a little wider than the filter reaches), the level is kept.
    const double cutoff = 0.5 * 0.9 * std::min(1.0, double(outRate) / inRate);
    const double halfWidth = Resampler::ZeroCrossings / (2 * cutoff);
    for (std::size_t j = 0; j < out; ++j) {
        const double position = double(j) * inRate / outRate;
        if (position - halfWidth - 2 < 0 || position + halfWidth + 2 >= double(frames))
            continue;
        for (int channel = 0; channel < 2; ++channel) {
            const float sample = result[j * 2 + channel];
            if (std::fabs(sample - level) > 1e-4f) {
                fuzz::fail("a constant level passes unchanged",
                           QStringLiteral("%1 -> %2 Hz, frame %3: %4 for %5")
                               .arg(inRate)
                               .arg(outRate)
                               .arg(j)
                               .arg(sample)
                               .arg(level));
            }
        }
    }
    return 0;
}
