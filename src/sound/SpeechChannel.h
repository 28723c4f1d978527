#pragma once
// The announcer's own channel in the mixer, beside the four sound channels: the parts of one
// announcement played back to back, a new announcement replacing the old, stop cutting it off
// within one mixer buffer. It renders on the audio thread as a source of the mixer.

#include "AudioMixer.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace faruna {

class SampleBuffer;

class SpeechChannel : public AudioSource
{
public:
    SpeechChannel() = default;
    ~SpeechChannel() override;
    SpeechChannel(const SpeechChannel &) = delete;
    SpeechChannel &operator=(const SpeechChannel &) = delete;

    // Starts a new announcement with its first part; false when there is no sound device.
    bool play(std::shared_ptr<const SampleBuffer> samples);
    // Adds the next part, heard right after the parts before it.
    void append(std::shared_ptr<const SampleBuffer> samples);
    void stop();
    // True from play() until the last part has been mixed or stop().
    bool isPlaying() const;
    // When the buffer holding the announcement's first sample was mixed.
    std::optional<AudioMixer::Clock::time_point> started() const;

    void mix(float *out, int frames) override;

private:
    // Parts already heard; freed on the caller's thread, never on the audio thread.
    void releaseHeard(AudioMixer::Lock &held);

    bool m_attached = false;
    // Under the mixer's lock.
    std::deque<std::shared_ptr<const SampleBuffer>> m_parts;
    std::vector<std::shared_ptr<const SampleBuffer>> m_heard;
    std::size_t m_position = 0; // frames into m_parts.front()
    std::optional<AudioMixer::Clock::time_point> m_started;
};

} // namespace faruna
