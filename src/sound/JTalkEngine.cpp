#include "JTalkEngine.h"

#include "SampleBuffer.h"
#include "SpeechText.h"

#include <QMetaObject>
#include <algorithm>
#include <future>

namespace faruna {

namespace {

// The parts of one text as one sound, for the cache.
std::shared_ptr<const SampleBuffer>
concatenate(const std::vector<std::shared_ptr<const SampleBuffer>> &parts, int rate)
{
    std::size_t frames = 0;
    for (const auto &part : parts)
        frames += part ? part->frames() : 0;
    if (frames == 0)
        return nullptr;
    auto samples = std::make_unique<float[]>(frames * SampleBuffer::Channels);
    float *to = samples.get();
    for (const auto &part : parts) {
        if (!part)
            continue;
        to = std::copy(part->data(), part->data() + part->frames() * SampleBuffer::Channels, to);
    }
    return std::make_shared<SampleBuffer>(std::move(samples), frames, rate);
}

} // namespace

std::unique_ptr<JTalkEngine> JTalkEngine::create(const VoiceSettings &settings)
{
    const auto setup = findOpenJTalk();
    if (!setup)
        return nullptr;
    const QStringList voices = installedVoices();
    if (chooseVoice(settings, voices).isEmpty())
        return nullptr;
    return std::make_unique<JTalkEngine>(*setup, voices, settings);
}

JTalkEngine::JTalkEngine(JTalkSetup setup, QStringList voices, const VoiceSettings &settings,
                         QObject *parent)
    : QObject(parent), m_setup(std::move(setup)), m_voices(std::move(voices)),
      m_settings(settings.clamped())
{
    m_demandWorker = std::thread([this] { work(m_demand, false); });
    m_prepareWorker = std::thread([this] { work(m_preparing, true); });
}

JTalkEngine::~JTalkEngine()
{
    {
        std::lock_guard guard(m_mutex);
        m_quit = true;
        m_demand.clear();
        m_preparing.clear();
    }
    m_cancel = true;
    m_wake.notify_all();
    m_demandWorker.join();
    m_prepareWorker.join();
    // Each run ends soon once cancelled; its future waits for it.
    m_demandRuns.clear();
}

int JTalkEngine::playRate()
{
    const int rate = AudioMixer::instance().sampleRate();
    return rate > 0 ? rate : AudioMixer::PreferredRate;
}

QString JTalkEngine::keyFor(const QString &text, const VoiceSettings &settings) const
{
    const QString input = speechInput(text);
    if (input.isEmpty())
        return {};
    VoiceSettings used = settings.clamped();
    used.voice = chooseVoice(settings, m_voices);
    return used.key() + u' ' + QString::number(playRate()) + u'\x1f' + input;
}

void JTalkEngine::Speak(const QString &text)
{
    speakWith(text, m_settings);
}

void JTalkEngine::speakWith(const QString &text, const VoiceSettings &settings)
{
    Stop();
    // Open now, so that the sound is made at the rate the device really plays.
    AudioMixer::instance().open();
    const QString key = keyFor(text, settings);
    if (key.isEmpty())
        return;
    std::unique_lock held(m_mutex);
    if (const auto it = m_cache.constFind(key); it != m_cache.constEnd()) {
        const Cached cached = *it;
        held.unlock();
        m_channel.play(cached.samples);
        return;
    }
    m_wanted = key;
    m_wantedStarted = false;
    // Work already under way for this text will end in ready(), which plays it.
    if (m_inFlight.contains(key))
        return;
    m_demand.push_back(
        Job{key, text, settings.clamped(), chooseVoice(settings, m_voices), playRate(), 0});
    held.unlock();
    m_wake.notify_all();
}

void JTalkEngine::Stop()
{
    m_wanted.clear();
    m_channel.stop();
}

void JTalkEngine::prepare(const QStringList &texts)
{
    m_texts = texts;
    QSet<QString> keep;
    std::vector<Job> jobs;
    for (const QString &text : texts) {
        const QString key = keyFor(text, m_settings);
        if (key.isEmpty() || keep.contains(key))
            continue;
        keep.insert(key);
        jobs.push_back(
            Job{key, text, m_settings, chooseVoice(m_settings, m_voices), playRate(), 0});
    }
    {
        std::lock_guard guard(m_mutex);
        ++m_generation;
        m_preparing.clear();
        // Sound of the old tape goes; a text the new tape shares stays ready.
        for (auto it = m_cache.begin(); it != m_cache.end();) {
            if (keep.contains(it.key()) || it.key() == m_wanted) {
                ++it;
            } else {
                m_cacheBytes -= it->bytes;
                it = m_cache.erase(it);
            }
        }
        for (Job &job : jobs) {
            if (m_cache.contains(job.key))
                continue;
            job.generation = m_generation;
            m_preparing.push_back(std::move(job));
        }
    }
    m_wake.notify_all();
}

void JTalkEngine::setVoiceSettings(const VoiceSettings &settings)
{
    m_settings = settings.clamped();
    prepare(m_texts);
}

bool JTalkEngine::isPrepared(const QString &text) const
{
    const QString key = keyFor(text, m_settings);
    std::lock_guard guard(m_mutex);
    return !key.isEmpty() && m_cache.contains(key);
}

std::shared_ptr<const SampleBuffer> JTalkEngine::make(const Job &job, const QString &text,
                                                      bool background) const
{
    const Synthesis made =
        synthesize(m_setup, job.voice, job.settings, text, false, &m_cancel, 20000, background);
    return made.wave.isEmpty() ? nullptr : SampleBuffer::fromWave(made.wave, job.rate);
}

void JTalkEngine::work(std::deque<Job> &queue, bool preparing)
{
    std::unique_lock held(m_mutex);
    for (;;) {
        m_wake.wait(held, [&] { return m_quit || !queue.empty(); });
        if (m_quit)
            return;
        Job job = std::move(queue.front());
        queue.pop_front();
        if (m_cache.contains(job.key) || m_inFlight.contains(job.key))
            continue;
        if (preparing && (job.generation != m_generation || m_cacheBytes >= MaxCacheBytes))
            continue;
        m_inFlight.insert(job.key);
        if (!preparing) {
            // A text asked for must not wait for the one asked for before it.
            std::erase_if(m_demandRuns, [](const std::future<void> &run) {
                return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            });
            m_demandRuns.push_back(
                std::async(std::launch::async, [this, job] { makeOnDemand(job); }));
            continue;
        }
        held.unlock();
        const auto samples = make(job, job.text, true);
        held.lock();
        finish(job, samples);
    }
}

void JTalkEngine::makeOnDemand(const Job &job)
{
    // Someone is waiting: the parts are made side by side and each is handed on as soon as it
    // and those before it are ready.
    const QStringList parts = speechParts(speechInput(job.text));
    std::vector<std::future<std::shared_ptr<const SampleBuffer>>> runs;
    for (const QString &part : parts)
        runs.push_back(
            std::async(std::launch::async, [this, &job, part] { return make(job, part, false); }));
    std::vector<std::shared_ptr<const SampleBuffer>> made;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        made.push_back(runs[i].get());
        QMetaObject::invokeMethod(
            this,
            [this, key = job.key, part = made.back(), last = i + 1 == runs.size()] {
                partReady(key, part, last);
            },
            Qt::QueuedConnection);
    }
    const auto samples = concatenate(made, job.rate);
    std::lock_guard guard(m_mutex);
    finish(job, samples);
}

void JTalkEngine::finish(const Job &job, std::shared_ptr<const SampleBuffer> samples)
{
    // Called with m_mutex held.
    m_inFlight.remove(job.key);
    if (m_quit)
        return;
    Cached cached;
    if (samples)
        cached.bytes = qint64(samples->frames()) * SampleBuffer::Channels * qint64(sizeof(float));
    cached.samples = std::move(samples);
    store(job.key, std::move(cached));
    QMetaObject::invokeMethod(
        this, [this, key = job.key, text = job.text] { ready(key, text); }, Qt::QueuedConnection);
}

void JTalkEngine::store(const QString &key, Cached cached)
{
    // Called with m_mutex held. The oldest sound goes first when the cache is full.
    cached.order = ++m_order;
    m_cacheBytes += cached.bytes;
    m_cache.insert(key, std::move(cached));
    while (m_cacheBytes > MaxCacheBytes && m_cache.size() > 1) {
        auto oldest = m_cache.begin();
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
            if (it->order < oldest->order)
                oldest = it;
        }
        if (oldest.key() == key)
            break;
        m_cacheBytes -= oldest->bytes;
        m_cache.erase(oldest);
    }
}

void JTalkEngine::ready(const QString &key, const QString &text)
{
    if (!m_wanted.isEmpty() && key == m_wanted) {
        // Made by the preparing worker while it was asked for: heard whole.
        m_wanted.clear();
        std::unique_lock held(m_mutex);
        const auto it = m_cache.constFind(key);
        if (it != m_cache.constEnd()) {
            const auto samples = it->samples;
            held.unlock();
            m_channel.play(samples);
        }
    }
    emit synthesised(text);
}

void JTalkEngine::partReady(const QString &key, std::shared_ptr<const SampleBuffer> part, bool last)
{
    if (m_wanted.isEmpty() || key != m_wanted)
        return;
    if (part) {
        if (m_wantedStarted)
            m_channel.append(std::move(part));
        else
            m_wantedStarted = m_channel.play(std::move(part));
    }
    if (last)
        m_wanted.clear();
}

} // namespace faruna
