#pragma once
// The announcer's own channel in the mixer, beside the four sound channels: one spoken buffer
// at a time, a new one replacing the old, stop cutting it off within one mixer buffer.

#include "AudioMixer.h"

#include <memory>

namespace faruna {

class SampleBuffer;

class SpeechChannel
{
public:
    SpeechChannel() = default;
    ~SpeechChannel();
    SpeechChannel(const SpeechChannel &) = delete;
    SpeechChannel &operator=(const SpeechChannel &) = delete;

    // Opens the mixer when it is closed; false when there is no sound device.
    bool play(std::shared_ptr<const SampleBuffer> samples);
    void stop();
    bool isPlaying() const;
    // The mixer's voice of the buffer playing last (0 for none), for looking at its start.
    AudioMixer::VoiceId voice() const { return m_voice; }

private:
    AudioMixer::VoiceId m_voice = 0;
};

} // namespace faruna
