#pragma once
// A whole sound held in memory at the device rate: in the mixer's own format (interleaved
// stereo 32-bit float), so playing it is a plain copy, or, for speech, as one 16-bit channel
// heard on both sides, a quarter of the size, converted as it is mixed. Made from a Wave file or
// from raw PCM (the speech engine's output); converted whole, so the last milliseconds survive
// resampling.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace faruna {

class SampleBuffer
{
public:
    static constexpr int Channels = 2;

    // Sounds longer than this are refused rather than held in memory (about 230 MB at 48 kHz).
    static constexpr double MaxSeconds = 600;
    // Sample rates a sound may have; a file outside them is a bad file, whatever it holds.
    static constexpr int MinRate = 1;
    static constexpr int MaxRate = 384000;

    // Decodes a Wave file (PCM, float, ADPCM, A-law, mu-law) and converts it to `rate`.
    // Nothing for bytes that are not a complete Wave file of a supported kind.
    static std::shared_ptr<const SampleBuffer> fromWave(const QByteArray &bytes, int rate);

    // Signed 16-bit PCM, `channels` interleaved (1 or 2) at `sourceRate`, converted to `rate`.
    static std::shared_ptr<const SampleBuffer> fromPcm16(const std::int16_t *samples,
                                                         std::size_t frames, int channels,
                                                         int sourceRate, int rate);

    // A spoken text (mono): decoded and converted as fromWave() does, then held as one 16-bit
    // channel (the mean of the two when the file has two).
    static std::shared_ptr<const SampleBuffer> speechFromWave(const QByteArray &bytes, int rate);
    // Sounds of one rate end to end, compact when every one of them is; nothing when they hold
    // no frames or their rates differ.
    static std::shared_ptr<const SampleBuffer>
    joined(const std::vector<std::shared_ptr<const SampleBuffer>> &parts);

    // Already in the mixer's format.
    SampleBuffer(const std::vector<float> &interleaved, int rate);
    SampleBuffer(std::unique_ptr<float[]> interleaved, std::size_t frames, int rate);
    // One 16-bit channel, heard on both sides.
    SampleBuffer(std::unique_ptr<std::int16_t[]> mono, std::size_t frames, int rate);

    // The samples in the mixer's format; nothing for a compact buffer.
    const float *data() const { return m_samples.get(); }
    bool isCompact() const { return bool(m_mono); }
    // Frame `frame` of channel 0 (left) or 1 (right), as the mixer hears it.
    float sample(std::size_t frame, int channel) const;
    // Adds frames [first, first + count) into `out`, interleaved stereo float.
    void addTo(float *out, std::size_t first, std::size_t count) const;
    std::size_t frames() const { return m_frames; }
    int rate() const { return m_rate; }
    double durationMs() const { return m_rate ? m_frames * 1000.0 / m_rate : 0; }
    // Memory the samples take.
    std::size_t bytes() const;

private:
    std::unique_ptr<float[]> m_samples;
    std::unique_ptr<std::int16_t[]> m_mono;
    std::size_t m_frames = 0;
    int m_rate = 0;
};

} // namespace faruna
