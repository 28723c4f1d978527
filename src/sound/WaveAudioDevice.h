#pragma once
// A Wave file opened as "waveaudio": decoded whole into one voice of the mixer.

#include "AudioMixer.h"
#include "MciDevice.h"

#include <QString>
#include <memory>

namespace faruna {

class WaveAudioDevice : public MciDevice
{
public:
    // Longer than any Wave file the mixer would hold (SampleBuffer::MaxSeconds at 96 kHz,
    // 24 bits): a larger file is refused before it is read.
    static constexpr qint64 MaxFileBytes = qint64(512) << 20;

    // Nothing when the mixer is closed or the file is not a Wave file it can play.
    static std::unique_ptr<WaveAudioDevice> open(const QString &path);

    void play() override;
    void stop() override;
    bool isPlaying() const override;
    void close() override;
    double lengthMs() const override { return m_lengthMs; }

private:
    WaveAudioDevice(AudioMixer::VoiceId voice, double lengthMs);

    AudioMixer::VoiceId m_voice;
    double m_lengthMs;
};

} // namespace faruna
