#pragma once
// The simulator's loudspeaker: one SDL audio device, opened on first use, and the mixer that
// adds every playing sound into it. Mixing runs on SDL's audio thread, one device period at a
// time, at a real-time priority where the system allows it; every change made from the
// user-interface thread takes effect at the next period, so a sound starts, stops or restarts
// within one period of the command.
//
// Two kinds of sound are mixed: voices, each playing a SampleBuffer held in memory (Wave files,
// speech), and sources that render while they play (the MIDI synthesiser).

#include "PriorityMutex.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace faruna {

class SampleBuffer;

// A sound made on the audio thread, called with the mixer's lock held.
class AudioSource
{
public:
    virtual ~AudioSource() = default;
    // Adds `frames` stereo frames (interleaved float at the device rate) into `out`.
    virtual void mix(float *out, int frames) = 0;
};

class AudioMixer
{
public:
    using VoiceId = std::uint64_t; // 0 is no voice
    using Lock = std::unique_lock<PriorityMutex>;
    using Clock = std::chrono::steady_clock;

    static constexpr int Channels = 2;
    static constexpr int PreferredRate = 48000;
    // The longest a play command waits to be mixed: 512 frames, 10.7 ms at 48 kHz. The manual
    // and offline clocks mix in blocks of this size.
    static constexpr int BufferFrames = 512;
    // The sound device's period on the live clock: half a buffer, so that a command made just
    // after the device took a period (5.3 ms at 48 kHz) is still mixed well within BufferFrames,
    // the audio thread's wake-up included.
    static constexpr int DevicePeriodFrames = BufferFrames / 2;
    // The audio thread's round-robin real-time priority: above every ordinary thread, whatever
    // the machine's load, and below the kernel's interrupt threads (50).
    static constexpr int AudioThreadPriority = 20;

    // Where a voice first produced sound: the frame of the mixed output since the device
    // opened, and when the buffer holding it was mixed.
    struct VoiceStart
    {
        std::uint64_t frame;
        Clock::time_point time;
    };

    static AudioMixer &instance();

    AudioMixer(const AudioMixer &) = delete;
    AudioMixer &operator=(const AudioMixer &) = delete;
    ~AudioMixer();

    // Opens the device unless it is open. False when SDL has no usable device; that answer
    // stands until close(), so a machine without sound does not search on every key press.
    bool open();
    // Closes the device and drops every voice (sources stay attached).
    void close();
    bool isOpen() const;
    int sampleRate() const; // 0 while closed
    // Frames mixed at a time: the device's period (DevicePeriodFrames asked for) on the live
    // clock, BufferFrames on the manual and offline clocks.
    int bufferFrames() const;
    // Whether the audio thread runs at AudioThreadPriority (known after its first period): false
    // where the system refuses it, and it keeps SDL's own priority.
    bool audioThreadRealTime() const;

    // A voice holds its samples and a play position; it sounds only once started.
    VoiceId addVoice(std::shared_ptr<const SampleBuffer> samples);
    // Plays from the first frame, also when already playing.
    void startVoice(VoiceId id);
    // Silences at once; the voice stays for a later start.
    void stopVoice(VoiceId id);
    void removeVoice(VoiceId id);
    // True from start until the last frame has been mixed, or until stopped or removed.
    bool isVoicePlaying(VoiceId id) const;
    std::optional<VoiceStart> voiceStart(VoiceId id) const;

    // Plays an in-memory buffer once (a spoken text, ...); the voice goes away by itself when it
    // has finished, and removeVoice() cuts it off before that.
    VoiceId playBuffer(std::shared_ptr<const SampleBuffer> samples);

    void attach(AudioSource *source);
    void detach(AudioSource *source);
    // Holds the mixer between two buffers, for sources that change what they render.
    Lock lock() const;

    // With the manual clock (chosen before open), the device mixes only the buffers that
    // advance() asks for, so tests and benchmarks see exact frame positions.
    void setManualClock(bool manual);
    // Mixes at least `frames` more frames (whole buffers) and returns when they are mixed.
    void advance(int frames);
    // Frames mixed since the device opened.
    std::uint64_t framesRendered() const;
    // With recording chosen before open (and the manual clock), every buffer that advance()
    // asks for is also kept, exactly as it went to the device; recorded() returns them since
    // the device opened (interleaved stereo). Buffers the device mixes while it closes are
    // silence and are neither recorded nor counted in framesRendered().
    void setRecording(bool record);
    std::vector<float> recorded() const;

    // With the offline clock (chosen before open) no device opens: the mixer runs at
    // PreferredRate and advance() mixes on the calling thread, as fast as it can, for a
    // recording made faster than real time.
    void setOfflineClock(bool offline);
    // True while a voice (a Wave sound, ...) plays.
    bool anyVoicePlaying() const;

    // The mixed output as it goes to the device: `frames` interleaved stereo frames at
    // sampleRate(), the first of them frame `firstFrame` since the device opened. Called on the
    // mixing thread for every buffer with the mixer's lock held, so it must only copy. An empty
    // tap removes the one set; once set or removed, no call of the old one is running.
    using OutputTap =
        std::function<void(const float *samples, int frames, std::uint64_t firstFrame)>;
    void setOutputTap(OutputTap tap);

private:
    struct Voice
    {
        VoiceId id = 0;
        std::shared_ptr<const SampleBuffer> samples;
        std::size_t position = 0; // frames
        bool playing = false;
        bool oneShot = false;
        bool finished = false; // a one-shot voice that may be dropped
        std::optional<VoiceStart> start;
    };

    AudioMixer() = default;
    static void callback(void *self, unsigned char *stream, int bytes);
    void render(float *out, int frames);
    Voice *findVoice(VoiceId id);
    const Voice *findVoice(VoiceId id) const;
    // Drops finished one-shot voices; their buffers are freed here, not on the audio thread.
    void dropFinished(Lock &held);

    mutable PriorityMutex m_mutex;
    std::condition_variable_any m_clockChanged;
    std::uint32_t m_device = 0;
    bool m_failed = false;
    int m_rate = 0;
    int m_bufferFrames = BufferFrames;
    std::atomic<bool> m_realTime{false};
    bool m_manualClock = false;
    bool m_manualActive = false;
    bool m_releaseClock = false;
    bool m_recording = false;
    std::vector<float> m_recorded;
    bool m_offlineClock = false;
    bool m_offline = false; // open without a device
    std::vector<float> m_offlineBuffer;
    OutputTap m_tap;
    int m_budget = 0; // buffers the manual clock still allows
    std::uint64_t m_framesRendered = 0;
    VoiceId m_nextId = 1;
    std::vector<Voice> m_voices;
    std::vector<AudioSource *> m_sources;
};

} // namespace faruna
