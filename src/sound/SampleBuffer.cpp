#include "SampleBuffer.h"

#include <SDL.h>
#include <climits>
#include <cstring>

namespace faruna {

namespace {

// A Wave file whose data chunk ends early is refused instead of played in part.
void refuseTruncatedWaves()
{
    static const bool once = [] {
        SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
        return true;
    }();
    (void)once;
}

std::shared_ptr<const SampleBuffer> convert(const Uint8 *data, std::size_t bytes,
                                            SDL_AudioFormat format, int channels, int sourceRate,
                                            int rate)
{
    if (rate <= 0 || sourceRate <= 0 || channels <= 0)
        return nullptr;
    const std::size_t frameBytes = std::size_t(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (frameBytes == 0 || bytes % frameBytes != 0)
        return nullptr;
    const double outFrames = double(bytes / frameBytes) * rate / sourceRate;
    if (outFrames > SampleBuffer::MaxSeconds * rate || bytes > std::size_t(INT_MAX))
        return nullptr;

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, Uint8(channels), sourceRate, AUDIO_F32SYS,
                          SampleBuffer::Channels, rate) < 0)
        return nullptr;
    std::vector<Uint8> work(bytes * std::size_t(cvt.needed ? cvt.len_mult : 1));
    if (bytes)
        std::memcpy(work.data(), data, bytes);
    std::size_t converted = bytes;
    if (cvt.needed) {
        cvt.buf = work.data();
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) < 0)
            return nullptr;
        converted = std::size_t(cvt.len_cvt);
    }
    std::vector<float> samples(converted / sizeof(float) / SampleBuffer::Channels *
                               SampleBuffer::Channels);
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return std::make_shared<const SampleBuffer>(std::move(samples), rate);
}

} // namespace

SampleBuffer::SampleBuffer(std::vector<float> interleaved, int rate)
    : m_samples(std::move(interleaved)), m_rate(rate)
{
    m_samples.resize(m_samples.size() / Channels * Channels);
}

std::shared_ptr<const SampleBuffer> SampleBuffer::fromWave(const QByteArray &bytes, int rate)
{
    if (bytes.isEmpty())
        return nullptr;
    refuseTruncatedWaves();
    SDL_RWops *stream = SDL_RWFromConstMem(bytes.constData(), int(bytes.size()));
    if (!stream)
        return nullptr;
    SDL_AudioSpec spec;
    Uint8 *data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &data, &length))
        return nullptr;
    auto buffer = convert(data, length, spec.format, spec.channels, spec.freq, rate);
    SDL_FreeWAV(data);
    return buffer;
}

std::shared_ptr<const SampleBuffer> SampleBuffer::fromPcm16(const std::int16_t *samples,
                                                            std::size_t frames, int channels,
                                                            int sourceRate, int rate)
{
    if (!samples && frames)
        return nullptr;
    return convert(reinterpret_cast<const Uint8 *>(samples),
                   frames * std::size_t(channels) * sizeof(std::int16_t), AUDIO_S16SYS, channels,
                   sourceRate, rate);
}

} // namespace faruna
