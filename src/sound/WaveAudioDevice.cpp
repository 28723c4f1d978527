/*
 * Plays one wave file as a voice of the shared AudioMixer. open() loads the samples and registers
 * them, and the object then keeps just the voice id and the length, passing play, stop and close
 * on to the mixer.
 */
#include "WaveAudioDevice.h"

#include "SampleBuffer.h"

#include "common/FileSystem.h"

#include <QFile>

namespace faruna {

std::unique_ptr<WaveAudioDevice> WaveAudioDevice::open(const QString &path)
{
    AudioMixer &mixer = AudioMixer::instance();
    // Needed first, as the samples are loaded for the mixer's rate.
    if (!mixer.isOpen())
        return nullptr;
    QFile file(path);
    // The size is checked before readAll brings the file into memory.
    if (!openRegularFile(file) || file.size() > MaxFileBytes)
        return nullptr;
    auto samples = SampleBuffer::fromWave(file.readAll(), mixer.sampleRate());
    if (!samples)
        return nullptr;
    // Read before the move below gives the samples away.
    const double lengthMs = samples->durationMs();
    const AudioMixer::VoiceId voice = mixer.addVoice(std::move(samples));
    return std::unique_ptr<WaveAudioDevice>(new WaveAudioDevice(voice, lengthMs));
}

WaveAudioDevice::WaveAudioDevice(AudioMixer::VoiceId voice, double lengthMs)
    : m_voice(voice), m_lengthMs(lengthMs)
{
}

void WaveAudioDevice::play()
{
    AudioMixer::instance().startVoice(m_voice);
}

void WaveAudioDevice::stop()
{
    AudioMixer::instance().stopVoice(m_voice);
}

bool WaveAudioDevice::isPlaying() const
{
    return AudioMixer::instance().isVoicePlaying(m_voice);
}

void WaveAudioDevice::close()
{
    AudioMixer::instance().removeVoice(m_voice);
    // Forgets the id, so later calls no longer name the removed voice.
    m_voice = 0;
}

} // namespace faruna
