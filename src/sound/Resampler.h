#pragma once
// Rate conversion of whole stereo float buffers: a polyphase windowed-sinc filter for rates in a
// small whole-number ratio (44.1 to 48 kHz is 147:160, 22.05 is 147:320, 16 is 1:3). The buffer
// is converted at once with silence beyond both ends, so its last milliseconds are kept.

#include <cstddef>
#include <vector>

namespace faruna {

class Resampler
{
public:
    // Ratios whose reduced output side exceeds this are not handled (an odd rate such as
    // 44 101 Hz); the filter table would grow past a few hundred kilobytes.
    static constexpr int MaxPhases = 2048;
    // Rates beyond any real recording, and tables beyond a few megabytes, are not built: a file
    // that claims 2 GHz would otherwise ask for gigabytes of taps.
    static constexpr int MaxRate = 384000;
    static constexpr std::size_t MaxTaps = std::size_t(1) << 20;
    static constexpr int ZeroCrossings = 17; // each side of the sinc, at the lower of the two rates

    Resampler(int inRate, int outRate);
    // The same, made once for a pair of rates used again and again.
    static const Resampler &forRates(int inRate, int outRate);

    bool isValid() const { return !m_taps.empty(); }
    // Frames out for `inFrames` frames in: the whole input, to its last frame.
    std::size_t outputFrames(std::size_t inFrames) const;
    // Interleaved stereo: `in` holds inFrames frames, `out` outputFrames(inFrames).
    void process(const float *in, std::size_t inFrames, float *out) const;

private:
    int m_up = 0;              // phases: output frames per step
    int m_down = 0;            // input frames per step
    int m_length = 0;          // taps per phase
    int m_before = 0;          // taps before the input frame at or left of the output position
    std::vector<float> m_taps; // m_up phases of m_length taps
    std::vector<float> m_pairedTaps; // the same, each tap twice
};

} // namespace faruna
