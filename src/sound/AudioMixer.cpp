/*
 * Mixes voices and attached sources into interleaved stereo floats. One render() does the work and
 * three clocks drive it: SDL's callback on the live clock, the same callback held back by a budget
 * of buffers on the manual clock, and advance() itself on the offline clock. The voices, sources,
 * budget, frame count and recording are shared under m_mutex, which whoever calls render() must
 * hold. open() fixes the clock, so a choice made while open counts only after close() and a new
 * open(). m_clockChanged links advance(), which adds budget and waits, with the callback, which
 * spends it.
 */
#include "AudioMixer.h"

#include "SampleBuffer.h"
#include "SdlLibrary.h"
#include "SoftLimiter.h"

#include <algorithm>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

namespace faruna {

namespace {

// The device id of a mixer open on the offline clock, which SDL never hands out.
constexpr std::uint32_t OfflineDevice = ~std::uint32_t(0);

void ignoreAlsaMessage(const char *, int, const char *, int, const char *, ...) {}

// On a machine without a sound card ALSA's library writes its complaints to the terminal while
// SDL looks for a device. SDL loads that library itself; it is loaded here first (and kept) so
// that its messages can be turned off. Machines without it need nothing.
void silenceAlsa()
{
    // The static's initialiser runs once per process, so later opens of the device skip the
    // library search.
    static const bool once = [] {
        void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa)
            return false;
        using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&ignoreAlsaMessage);
        return true;
    }();
    (void)once;
}

// Puts the calling thread on the round-robin real-time class at `priority`, or at the highest
// the user's limit allows when that is lower. False when the system refuses (an ordinary user
// without a real-time allowance): the thread stays as it was.
bool runInRealTime(int priority)
{
    rlimit limit{};
    // With a limit of 10, a request for 20 becomes 10. A limit of 0 is not taken over, because 0
    // is no valid round-robin priority; the request then goes out unchanged and the system
    // decides.
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        rlim_t(priority) > limit.rlim_cur && limit.rlim_cur > 0)
        priority = int(limit.rlim_cur);
    sched_param parameter{};
    parameter.sched_priority = priority;
    return pthread_setschedparam(pthread_self(), SCHED_RR, &parameter) == 0;
}

} // namespace

AudioMixer &AudioMixer::instance()
{
    static AudioMixer mixer;
    return mixer;
}

AudioMixer::~AudioMixer()
{
    close();
}

// The offline clock is looked at before the manual one and wins when both are chosen; SDL is then
// not touched at all.
bool AudioMixer::open()
{
    if (m_device)
        return true;
    if (m_failed)
        return false;
    if (m_offlineClock) {
        std::lock_guard guard(m_mutex);
        m_offline = true;
        // advance() does nothing unless this is set, so the offline clock counts as a manual one
        // too.
        m_manualActive = true;
        m_releaseClock = false;
        m_budget = 0;
        m_framesRendered = 0;
        m_recorded.clear();
        m_rate = PreferredRate;
        m_bufferFrames = BufferFrames;
        m_offlineBuffer.assign(std::size_t(BufferFrames) * Channels, 0.0f);
        // Any id but 0 means open to isOpen() and advance(); close() tells this one from a real
        // device by m_offline.
        m_device = OfflineDevice;
        return true;
    }
    const SdlLibrary *sdl = SdlLibrary::get();
    if (!sdl) {
        m_failed = true;
        return false;
    }
    // Qt owns the process's signals; SDL must not install its own.
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    silenceAlsa();
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_failed = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = PreferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = Channels;
    want.samples = Uint16(m_manualClock ? BufferFrames : DevicePeriodFrames);
    want.callback = &AudioMixer::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    {
        // The counters restart before the device exists, so frame 0 is the first frame of this
        // opening. The lock is let go again before SDL starts its audio thread.
        std::lock_guard guard(m_mutex);
        m_manualActive = m_manualClock;
        m_releaseClock = false;
        m_budget = 0;
        m_framesRendered = 0;
        m_recorded.clear();
    }
    // The new audio thread stores its own answer at its first callback.
    m_realTime = false;
    // Only the rate may differ from the request. Format and channel count stay 32-bit float
    // stereo, converted by SDL where needed, and callback() relies on that when it turns bytes
    // into frames.
    const SDL_AudioDeviceID device =
        sdl->SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_failed = true;
        return false;
    }
    {
        std::lock_guard guard(m_mutex);
        m_rate = have.freq;
        // advance() divides by this value, so a reported 0 must not get through.
        m_bufferFrames = have.samples > 0 ? have.samples : want.samples;
        m_device = device;
    }
    // SDL opens a device paused; the callbacks begin here, after rate, period and id are stored.
    sdl->SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioMixer::close()
{
    if (m_device && !m_offline) {
        {
            // A manual clock waiting for advance() must let the audio thread go, or SDL would
            // wait for it forever.
            std::lock_guard guard(m_mutex);
            m_releaseClock = true;
        }
        m_clockChanged.notify_all();
        // A device was opened: the library is loaded.
        const SdlLibrary *sdl = SdlLibrary::get();
        // SDL waits here for its audio thread to end, and that thread takes m_mutex in callback().
        // Holding the lock across this call would leave each waiting for the other.
        sdl->SDL_CloseAudioDevice(m_device);
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Declared outside the locked block, so sample buffers whose last owner was a voice are freed
    // after the lock is released.
    std::vector<Voice> dropped;
    {
        std::lock_guard guard(m_mutex);
        m_device = 0;
        m_offline = false;
        m_rate = 0;
        m_releaseClock = false;
        m_budget = 0;
        dropped.swap(m_voices);
    }
    // An advance() still waiting now sees m_device at 0 and returns, even though m_releaseClock is
    // already false again.
    m_clockChanged.notify_all();
    m_failed = false;
}

bool AudioMixer::isOpen() const
{
    std::lock_guard guard(m_mutex);
    return m_device != 0;
}

int AudioMixer::sampleRate() const
{
    std::lock_guard guard(m_mutex);
    return m_rate;
}

// Unlike the rate, this keeps its last value after close().
int AudioMixer::bufferFrames() const
{
    std::lock_guard guard(m_mutex);
    return m_bufferFrames;
}

bool AudioMixer::audioThreadRealTime() const
{
    return m_realTime;
}

AudioMixer::VoiceId AudioMixer::addVoice(std::shared_ptr<const SampleBuffer> samples)
{
    if (!samples)
        return 0;
    std::unique_lock held(m_mutex);
    // Finished one-shot voices are collected here, when the next voice is added. The call lets go
    // of the lock for a moment, so nothing read from m_voices before it may be used after it.
    dropFinished(held);
    Voice voice;
    voice.id = m_nextId++;
    voice.samples = std::move(samples);
    m_voices.push_back(std::move(voice));
    return m_voices.back().id;
}

void AudioMixer::startVoice(VoiceId id)
{
    std::lock_guard guard(m_mutex);
    if (Voice *voice = findVoice(id)) {
        voice->position = 0;
        voice->playing = true;
        // Cleared so that voiceStart() reports the new start once render() has mixed it, not the
        // earlier one.
        voice->start.reset();
    }
}

void AudioMixer::stopVoice(VoiceId id)
{
    std::lock_guard guard(m_mutex);
    if (Voice *voice = findVoice(id))
        voice->playing = false;
}

void AudioMixer::removeVoice(VoiceId id)
{
    // Declared before the guard and so destroyed after it: if this was the last owner, the samples
    // are freed with the mutex already released.
    std::shared_ptr<const SampleBuffer> released;
    std::lock_guard guard(m_mutex);
    const auto it = std::find_if(m_voices.begin(), m_voices.end(),
                                 [id](const Voice &voice) { return voice.id == id; });
    if (it != m_voices.end()) {
        released = std::move(it->samples);
        m_voices.erase(it);
    }
}

bool AudioMixer::isVoicePlaying(VoiceId id) const
{
    std::lock_guard guard(m_mutex);
    const Voice *voice = findVoice(id);
    return voice && voice->playing;
}

// Empty for an unknown voice and for one not mixed since its last start. The value outlasts the
// end of the sound, for as long as the voice is kept.
std::optional<AudioMixer::VoiceStart> AudioMixer::voiceStart(VoiceId id) const
{
    std::lock_guard guard(m_mutex);
    const Voice *voice = findVoice(id);
    return voice ? voice->start : std::nullopt;
}

AudioMixer::VoiceId AudioMixer::playBuffer(std::shared_ptr<const SampleBuffer> samples)
{
    const VoiceId id = addVoice(std::move(samples));
    std::lock_guard guard(m_mutex);
    // Both flags change under one lock, so the audio thread sees the voice either silent or as a
    // playing one-shot. Null samples give id 0, which no voice has, and 0 is returned.
    if (Voice *voice = findVoice(id)) {
        voice->oneShot = true;
        voice->playing = true;
    }
    return id;
}

void AudioMixer::attach(AudioSource *source)
{
    std::lock_guard guard(m_mutex);
    // A source attached twice would be mixed twice. The mixer does not own the pointer, so a
    // source must be detached before it is destroyed.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

void AudioMixer::detach(AudioSource *source)
{
    std::lock_guard guard(m_mutex);
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

AudioMixer::Lock AudioMixer::lock() const
{
    return Lock(m_mutex);
}

void AudioMixer::setManualClock(bool manual)
{
    std::lock_guard guard(m_mutex);
    m_manualClock = manual;
}

void AudioMixer::advance(int frames)
{
    std::unique_lock held(m_mutex);
    if (!m_device || !m_manualActive || frames <= 0)
        return;
    if (m_offline) {
        // Whole blocks only: 1000 frames with blocks of 512 run the loop at 1000 and 488 left,
        // giving 1024 frames.
        for (int left = frames; left > 0; left -= m_bufferFrames) {
            render(m_offlineBuffer.data(), m_bufferFrames);
            if (m_recording)
                m_recorded.insert(m_recorded.end(), m_offlineBuffer.begin(), m_offlineBuffer.end());
        }
        return;
    }
    // Rounds up to whole buffers: 1000 frames at 512 each are 1511 / 512 = 2 buffers.
    m_budget += (frames + m_bufferFrames - 1) / m_bufferFrames;
    m_clockChanged.notify_all();
    // Waiting releases the mutex, which the callback needs in order to mix.
    m_clockChanged.wait(held, [this] { return m_budget == 0 || m_releaseClock || !m_device; });
}

std::uint64_t AudioMixer::framesRendered() const
{
    std::lock_guard guard(m_mutex);
    return m_framesRendered;
}

void AudioMixer::setRecording(bool record)
{
    std::lock_guard guard(m_mutex);
    m_recording = record;
    // Turning recording off discards what was kept, so recorded() has to be called first.
    if (!record)
        m_recorded = {};
}

std::vector<float> AudioMixer::recorded() const
{
    std::lock_guard guard(m_mutex);
    return m_recorded;
}

void AudioMixer::setOfflineClock(bool offline)
{
    std::lock_guard guard(m_mutex);
    m_offlineClock = offline;
}

// Attached sources are not asked, so a source that is still sounding does not make this true.
bool AudioMixer::anyVoicePlaying() const
{
    std::lock_guard guard(m_mutex);
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [](const Voice &voice) { return voice.playing; });
}

void AudioMixer::setOutputTap(OutputTap tap)
{
    // Takes the previous tap and, declared before the guard, destroys it after the unlock.
    OutputTap old;
    std::lock_guard guard(m_mutex);
    old.swap(m_tap);
    m_tap = std::move(tap);
}

void AudioMixer::callback(void *self, unsigned char *stream, int bytes)
{
    auto *mixer = static_cast<AudioMixer *>(self);
    // SDL gives its audio thread the best ordinary priority; how soon it wakes still depends on
    // the machine's load (periods of 15 ms instead of 10.7 were measured at a load of 13). Asked
    // once per thread: SDL makes a new one whenever the device opens.
    thread_local const bool realTime = runInRealTime(AudioThreadPriority);
    mixer->m_realTime = realTime;
    // A stereo frame is 8 bytes, so 2048 bytes are 256 frames.
    const int frames = bytes / int(sizeof(float) * Channels);
    std::unique_lock held(mixer->m_mutex);
    auto *out = reinterpret_cast<float *>(stream);
    if (!mixer->m_manualActive) {
        mixer->render(out, frames);
        return;
    }
    mixer->m_clockChanged.wait(held,
                               [mixer] { return mixer->m_budget > 0 || mixer->m_releaseClock; });
    if (mixer->m_budget == 0) {
        // Closing: SDL may or may not still write this buffer, so it must not count as heard.
        std::fill(out, out + std::size_t(frames) * Channels, 0.0f);
        return;
    }
    mixer->render(out, frames);
    if (mixer->m_recording)
        mixer->m_recorded.insert(mixer->m_recorded.end(), out,
                                 out + std::size_t(frames) * Channels);
    // Spent only after mixing and recording, so advance() returns with the whole buffer counted
    // and kept.
    --mixer->m_budget;
    mixer->m_clockChanged.notify_all();
}

void AudioMixer::render(float *out, int frames)
{
    std::fill(out, out + std::size_t(frames) * Channels, 0.0f);
    // Voices that start in the same buffer share one time and one frame number.
    const Clock::time_point now = Clock::now();
    for (Voice &voice : m_voices) {
        if (!voice.playing)
            continue;
        const std::size_t total = voice.samples->frames();
        // With 1000 frames in total and 768 played, a 256-frame buffer gets 232 and the rest stays
        // silent. The position never passes the total, so the unsigned subtraction cannot wrap.
        const std::size_t count = std::min<std::size_t>(frames, total - voice.position);
        voice.samples->addTo(out, voice.position, count);
        if (!voice.start)
            voice.start = VoiceStart{m_framesRendered, now};
        voice.position += count;
        if (voice.position >= total) {
            voice.playing = false;
            voice.finished = voice.oneShot;
        }
    }
    for (AudioSource *source : m_sources)
        source->mix(out, frames);
    // Runs on the finished sum, so the tap and the recording get the limited signal. The length
    // counts single samples, two per frame.
    SoftLimiter::process(out, std::size_t(frames) * Channels);
    if (m_tap)
        m_tap(out, frames, m_framesRendered);
    // Raised last: until here the count is the number of this buffer's first frame, as voice
    // starts and the tap need it.
    m_framesRendered += std::uint64_t(frames);
}

// Call with m_mutex held; the pointer is good only until m_voices changes or the lock is released.
AudioMixer::Voice *AudioMixer::findVoice(VoiceId id)
{
    for (Voice &voice : m_voices) {
        if (voice.id == id)
            return &voice;
    }
    return nullptr;
}

const AudioMixer::Voice *AudioMixer::findVoice(VoiceId id) const
{
    return const_cast<AudioMixer *>(this)->findVoice(id);
}

void AudioMixer::dropFinished(Lock &held)
{
    std::vector<std::shared_ptr<const SampleBuffer>> released;
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        if (it->finished) {
            // Ownership moves out before the erase, so no buffer is freed while the audio thread
            // may be waiting for the lock.
            released.push_back(std::move(it->samples));
            it = m_voices.erase(it);
        } else {
            ++it;
        }
    }
    held.unlock();
    released.clear();
    held.lock();
}

} // namespace faruna
