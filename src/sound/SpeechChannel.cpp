/*
 * Queues sample parts that mix() takes from the front, adding them to the output and moving
 * finished ones to m_heard. The calling side holds the mixer's lock while it touches the queue;
 * mix() takes no lock itself. append() and stop() then free the finished parts through
 * releaseHeard().
 */
#include "SpeechChannel.h"

#include "SampleBuffer.h"

#include <algorithm>

namespace faruna {

SpeechChannel::~SpeechChannel()
{
    if (m_attached)
        AudioMixer::instance().detach(this);
}

bool SpeechChannel::play(std::shared_ptr<const SampleBuffer> samples)
{
    // Comes before the checks, so a part that is refused still ends the old announcement.
    stop();
    AudioMixer &mixer = AudioMixer::instance();
    if (!samples || !mixer.open() || samples->rate() != mixer.sampleRate())
        return false;
    if (!m_attached) {
        mixer.attach(this);
        m_attached = true;
    }
    auto held = mixer.lock();
    m_parts.push_back(std::move(samples));
    m_heard.reserve(64); // the audio thread moves heard parts here without allocating
    m_position = 0;
    m_started.reset();
    return true;
}

void SpeechChannel::append(std::shared_ptr<const SampleBuffer> samples)
{
    if (!samples || !m_attached || samples->rate() != AudioMixer::instance().sampleRate())
        return;
    auto held = AudioMixer::instance().lock();
    m_parts.push_back(std::move(samples));
    releaseHeard(held);
}

void SpeechChannel::stop()
{
    if (!m_attached)
        return;
    auto held = AudioMixer::instance().lock();
    for (auto &part : m_parts)
        m_heard.push_back(std::move(part));
    m_parts.clear();
    m_position = 0;
    m_started.reset();
    releaseHeard(held);
}

bool SpeechChannel::isPlaying() const
{
    if (!m_attached)
        return false;
    auto held = AudioMixer::instance().lock();
    return !m_parts.empty();
}

std::optional<AudioMixer::Clock::time_point> SpeechChannel::started() const
{
    if (!m_attached)
        return std::nullopt;
    auto held = AudioMixer::instance().lock();
    return m_started;
}

void SpeechChannel::mix(float *out, int frames)
{
    std::size_t done = 0;
    // With 512 frames asked for and 200 left in the front part, the first pass adds 200 and drops
    // the part, and the second adds up to 312 from the next. When the queue runs dry, the rest of
    // out is left as it was.
    while (done < std::size_t(frames) && !m_parts.empty()) {
        const SampleBuffer &part = *m_parts.front();
        const std::size_t count = std::min(std::size_t(frames) - done, part.frames() - m_position);
        part.addTo(out + done * SampleBuffer::Channels, m_position, count);
        if (!m_started)
            m_started = AudioMixer::Clock::now();
        done += count;
        m_position += count;
        if (m_position >= part.frames()) {
            m_heard.push_back(std::move(m_parts.front()));
            m_parts.pop_front();
            m_position = 0;
        }
    }
}

void SpeechChannel::releaseHeard(AudioMixer::Lock &held)
{
    std::vector<std::shared_ptr<const SampleBuffer>> heard;
    // The swap needs the lock, the freeing does not, so the samples are destroyed while it is
    // released. The caller gets the lock back held, but the queue may have moved on meanwhile.
    heard.swap(m_heard);
    held.unlock();
    heard.clear();
    held.lock();
}

} // namespace faruna
