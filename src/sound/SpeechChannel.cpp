#include "SpeechChannel.h"

namespace faruna {

SpeechChannel::~SpeechChannel()
{
    stop();
}

bool SpeechChannel::play(std::shared_ptr<const SampleBuffer> samples)
{
    stop();
    AudioMixer &mixer = AudioMixer::instance();
    if (!samples || !mixer.open())
        return false;
    m_voice = mixer.playBuffer(std::move(samples));
    return m_voice != 0;
}

void SpeechChannel::stop()
{
    if (m_voice)
        AudioMixer::instance().removeVoice(m_voice);
    m_voice = 0;
}

bool SpeechChannel::isPlaying() const
{
    return m_voice && AudioMixer::instance().isVoicePlaying(m_voice);
}

} // namespace faruna
