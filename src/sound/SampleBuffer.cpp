/*
 * Turns Wave bytes or raw 16-bit PCM into samples at the device rate and serves them to the mixer.
 * fromWave() and fromPcm16() both end in convert(), where SDL changes format and channels, and the
 * rate goes through Resampler or, for ratios it does not take, through SDL as well.
 * speechFromWave() folds that stereo result to 16-bit mono, and joined() lays finished buffers end
 * to end. A buffer holds its sound in m_samples or in m_mono, and sample(), addTo() and bytes()
 * branch on m_mono. The factories answer a refused input with a null pointer.
 */
#include "SampleBuffer.h"

#include "Resampler.h"
#include "SdlLibrary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace faruna {

namespace {

constexpr std::size_t FrameBytes = sizeof(float) * SampleBuffer::Channels;

// A Wave file whose data chunk ends early is refused instead of played in part.
void refuseTruncatedWaves(const SdlLibrary &sdl)
{
    // The static's initialiser runs once per process, even when two threads arrive together. SDL
    // reads the hint while it loads a Wave file, so this has to come before the load.
    static const bool once = [&sdl] {
        sdl.SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
        return true;
    }();
    (void)once;
}

// Storage left uninitialised: every frame is written by the conversion, and zeroing a fresh
// megabyte first would double the cost of opening a file.
std::unique_ptr<float[]> storage(std::size_t bytes)
{
    // Rounds up to whole floats: 10 bytes give (10 + 3) / 4 = 3 floats. Plain new[] leaves them
    // unset, where make_unique would zero them.
    return std::unique_ptr<float[]>(new float[(bytes + sizeof(float) - 1) / sizeof(float)]);
}

// Intermediate buffers up to this size are kept for the next file of the thread; larger ones
// go back at once.
constexpr std::size_t KeptScratchBytes = std::size_t(8) << 20;

// SDL's change of sample format and channels (and of rate, when ours cannot do it).
class SdlConversion
{
public:
    SdlConversion(const SdlLibrary &sdl, SDL_AudioFormat format, int channels, int sourceRate,
                  int rate)
        : m_sdl(sdl),
          m_valid(sdl.SDL_BuildAudioCVT(&m_cvt, format, Uint8(channels), sourceRate, AUDIO_F32SYS,
                                        SampleBuffer::Channels, rate) >= 0)
    {
    }

    bool isValid() const { return m_valid; }
    // Room the conversion of `bytes` needs.
    std::size_t capacity(std::size_t bytes) const
    {
        // SDL converts in place and the data may grow on the way, so the buffer must hold the
        // input times len_mult: 1,000 bytes with a len_mult of 4 need 4,000. Empty input still
        // gets room for one frame.
        return std::max<std::size_t>(sizeof(float) * SampleBuffer::Channels,
                                     bytes * std::size_t(m_cvt.needed ? m_cvt.len_mult : 1));
    }
    // Converts into `buffer` (capacity(bytes) long); the frames made, or nothing.
    std::optional<std::size_t> run(const Uint8 *data, std::size_t bytes, float *buffer)
    {
        // Empty input may come with a null pointer, which memcpy must not be given.
        if (bytes)
            std::memcpy(buffer, data, bytes);
        std::size_t converted = bytes;
        // When nothing needs converting, the copied bytes already are stereo floats at the target
        // rate.
        if (m_cvt.needed) {
            m_cvt.buf = reinterpret_cast<Uint8 *>(buffer);
            m_cvt.len = int(bytes);
            if (m_sdl.SDL_ConvertAudio(&m_cvt) < 0)
                return std::nullopt;
            converted = std::size_t(m_cvt.len_cvt);
        }
        return converted / FrameBytes;
    }

private:
    const SdlLibrary &m_sdl;
    // Must stay declared before m_valid: the initialiser of m_valid fills this struct, and in the
    // other order the {} would wipe it afterwards.
    SDL_AudioCVT m_cvt{};
    bool m_valid;
};

// The common path of both decoders. `data` is only read and stays the caller's; the result has its
// own storage.
std::shared_ptr<const SampleBuffer> convert(const SdlLibrary &sdl, const Uint8 *data,
                                            std::size_t bytes, SDL_AudioFormat format, int channels,
                                            int sourceRate, int rate)
{
    if (rate <= 0 || sourceRate < SampleBuffer::MinRate || sourceRate > SampleBuffer::MaxRate ||
        channels <= 0)
        return nullptr;
    // Only whole frames are taken: 16-bit stereo has 4 bytes a frame, so 10 bytes are refused.
    const std::size_t frameBytes = std::size_t(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (frameBytes == 0 || bytes % frameBytes != 0)
        return nullptr;
    // Worked out in double, so a huge length cannot wrap round before the test. At 48 kHz the
    // limit is 600 * 48,000 = 28.8 million frames. The byte limit leaves SDL's int lengths room to
    // grow sixteenfold.
    const double outFrames = double(bytes / frameBytes) * rate / sourceRate;
    if (outFrames > SampleBuffer::MaxSeconds * rate || bytes > std::size_t(INT_MAX) / 16)
        return nullptr;

    // SDL changes the sample format and the channels; rates in a whole-number ratio go through
    // our own resampler, several times faster than SDL's, odd ones through SDL's.
    const Resampler &resampler = Resampler::forRates(sourceRate, rate);
    // 44,101 to 48,000 Hz, for example, does not reduce and would need 48,000 phases, over
    // MaxPhases, so isValid() is false and SDL changes the rate.
    const bool resample = sourceRate != rate && resampler.isValid();
    // With our own resampler next in line, SDL gets the source rate on both sides and leaves the
    // rate alone.
    SdlConversion conversion(sdl, format, channels, sourceRate, resample ? sourceRate : rate);
    if (!conversion.isValid())
        return nullptr;
    const std::size_t capacity = conversion.capacity(bytes);
    // Here SDL's output is final, so it is written straight into the storage the buffer will own.
    if (!resample) {
        auto samples = storage(capacity);
        const auto frames = conversion.run(data, bytes, samples.get());
        if (!frames)
            return nullptr;
        return std::make_shared<const SampleBuffer>(std::move(samples), *frames, rate);
    }

    thread_local std::vector<float> kept;
    std::vector<float> once;
    // The kept vector is per thread and needs no lock. It never shrinks, so resize() zeroes only
    // what it adds.
    std::vector<float> &scratch = capacity <= KeptScratchBytes ? kept : once;
    scratch.resize(std::max(scratch.size(), (capacity + sizeof(float) - 1) / sizeof(float)));
    const auto frames = conversion.run(data, bytes, scratch.data());
    if (!frames)
        return nullptr;
    // From 44.1 to 48 kHz, 1,000 frames become (1,000 * 160 + 146) / 147 = 1,089, rounded up so
    // that the tail is kept.
    const std::size_t resampled = resampler.outputFrames(*frames);
    auto samples = storage(std::max<std::size_t>(1, resampled * FrameBytes));
    resampler.process(scratch.data(), *frames, samples.get());
    return std::make_shared<const SampleBuffer>(std::move(samples), resampled, rate);
}

} // namespace

SampleBuffer::SampleBuffer(const std::vector<float> &interleaved, int rate)
    : m_samples(storage(std::max<std::size_t>(1, interleaved.size() * sizeof(float)))),
      m_frames(interleaved.size() / Channels), m_rate(rate)
{
    // An odd last value is no whole frame and is dropped: 5 values make 2 frames.
    std::copy(interleaved.begin(), interleaved.begin() + std::ptrdiff_t(m_frames * Channels),
              m_samples.get());
}

// Takes the array over; it must hold at least frames * Channels floats.
SampleBuffer::SampleBuffer(std::unique_ptr<float[]> interleaved, std::size_t frames, int rate)
    : m_samples(std::move(interleaved)), m_frames(frames), m_rate(rate)
{
}

// m_samples stays null, and a non-null m_mono is what marks the buffer as compact.
SampleBuffer::SampleBuffer(std::unique_ptr<std::int16_t[]> mono, std::size_t frames, int rate)
    : m_mono(std::move(mono)), m_frames(frames), m_rate(rate)
{
}

namespace {

// SDL's own scale from 16-bit to float, so that a 16-bit sound held compact plays exactly as it
// would have converted.
constexpr float FromInt16 = 1.0f / 32768.0f;

std::int16_t toInt16(float value)
{
    // NaN would pass through clamp, and its cast to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // 0.5 becomes 16,384; 1.0 scales to 32,768, one too many for 16 bits, and is held at 32,767.
    return std::int16_t(std::clamp(std::nearbyint(value * 32768.0f), -32768.0f, 32767.0f));
}

} // namespace

float SampleBuffer::sample(std::size_t frame, int channel) const
{
    if (frame >= m_frames || channel < 0 || channel >= Channels)
        return 0.0f;
    return m_mono ? float(m_mono[frame]) * FromInt16 : m_samples[frame * Channels + channel];
}

// Adds to what `out` already holds, so several sounds can be mixed into one block; `out` must be
// initialised. Frame `first` lands at out[0].
void SampleBuffer::addTo(float *out, std::size_t first, std::size_t count) const
{
    if (first >= m_frames)
        return;
    // The test above keeps this subtraction from wrapping. Of 1,000 frames, a request for 256 from
    // 900 adds 100 and leaves the rest of `out` alone.
    count = std::min(count, m_frames - first);
    if (m_mono) {
        const std::int16_t *from = m_mono.get() + first;
        for (std::size_t i = 0; i < count; ++i) {
            const float value = float(from[i]) * FromInt16;
            out[2 * i] += value;
            out[2 * i + 1] += value;
        }
        return;
    }
    const float *from = m_samples.get() + first * Channels;
    for (std::size_t i = 0; i < count * Channels; ++i)
        out[i] += from[i];
}

std::size_t SampleBuffer::bytes() const
{
    // One second at 48 kHz takes 96,000 bytes compact and 384,000 as stereo float.
    return m_mono ? m_frames * sizeof(std::int16_t) : m_frames * Channels * sizeof(float);
}

std::shared_ptr<const SampleBuffer> SampleBuffer::speechFromWave(const QByteArray &bytes, int rate)
{
    const std::shared_ptr<const SampleBuffer> stereo = fromWave(bytes, rate);
    if (!stereo)
        return nullptr;
    const std::size_t frames = stereo->frames();
    auto mono = std::unique_ptr<std::int16_t[]>(new std::int16_t[std::max<std::size_t>(1, frames)]);
    const float *from = stereo->data();
    // Equal channels are taken as they are; otherwise 0.5 and 0.25 give 0.375.
    for (std::size_t i = 0; i < frames; ++i)
        mono[i] = toInt16(from[i * Channels] == from[i * Channels + 1]
                              ? from[i * Channels]
                              : 0.5f * (from[i * Channels] + from[i * Channels + 1]));
    return std::make_shared<const SampleBuffer>(std::move(mono), frames, rate);
}

std::shared_ptr<const SampleBuffer>
SampleBuffer::joined(const std::vector<std::shared_ptr<const SampleBuffer>> &parts)
{
    std::size_t frames = 0;
    bool compact = true;
    int rate = 0;
    for (const auto &part : parts) {
        if (!part)
            continue;
        // A rate of 0 means no part has been seen yet. Null parts are skipped, but an empty one
        // still counts for rate and compactness.
        if (rate && part->rate() != rate)
            return nullptr;
        rate = part->rate();
        frames += part->frames();
        compact = compact && part->isCompact();
    }
    if (frames == 0)
        return nullptr;
    std::size_t at = 0;
    if (compact) {
        auto mono = std::unique_ptr<std::int16_t[]>(new std::int16_t[frames]);
        for (const auto &part : parts) {
            if (part) {
                std::copy_n(part->m_mono.get(), part->frames(), mono.get() + at);
                at += part->frames();
            }
        }
        return std::make_shared<const SampleBuffer>(std::move(mono), frames, rate);
    }
    auto samples = storage(frames * FrameBytes);
    // storage() leaves its floats unset and addTo() adds, so the sum has to start from silence.
    // addTo() also widens compact parts when the list is mixed.
    std::fill(samples.get(), samples.get() + frames * Channels, 0.0f);
    for (const auto &part : parts) {
        if (part) {
            part->addTo(samples.get() + at * Channels, 0, part->frames());
            at += part->frames();
        }
    }
    return std::make_shared<const SampleBuffer>(std::move(samples), frames, rate);
}

std::shared_ptr<const SampleBuffer> SampleBuffer::fromWave(const QByteArray &bytes, int rate)
{
    const SdlLibrary *sdl = SdlLibrary::get();
    if (bytes.isEmpty() || !sdl)
        return nullptr;
    refuseTruncatedWaves(*sdl);
    // The stream reads `bytes` in place, so they must outlive the load below.
    SDL_RWops *stream = sdl->SDL_RWFromConstMem(bytes.constData(), int(bytes.size()));
    if (!stream)
        return nullptr;
    SDL_AudioSpec spec;
    Uint8 *data = nullptr;
    Uint32 length = 0;
    // The 1 has SDL close the stream, on failure too.
    if (!sdl->SDL_LoadWAV_RW(stream, 1, &spec, &data, &length))
        return nullptr;
    auto buffer = convert(*sdl, data, length, spec.format, spec.channels, spec.freq, rate);
    // The decoded data is SDL's own allocation and goes back to it whether or not convert()
    // succeeded.
    sdl->SDL_FreeWAV(data);
    return buffer;
}

std::shared_ptr<const SampleBuffer> SampleBuffer::fromPcm16(const std::int16_t *samples,
                                                            std::size_t frames, int channels,
                                                            int sourceRate, int rate)
{
    const SdlLibrary *sdl = SdlLibrary::get();
    // A null pointer is accepted only with zero frames, which gives an empty buffer.
    if ((!samples && frames) || !sdl)
        return nullptr;
    return convert(*sdl, reinterpret_cast<const Uint8 *>(samples),
                   frames * std::size_t(channels) * sizeof(std::int16_t), AUDIO_S16SYS, channels,
                   sourceRate, rate);
}

} // namespace faruna
