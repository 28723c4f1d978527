#include "JTalkEngine.h"

#include "SampleBuffer.h"
#include "SpeechText.h"

#include <QMetaObject>

namespace faruna {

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
}

QString JTalkEngine::keyFor(const QString &text, const VoiceSettings &settings) const
{
    const QString input = speechInput(text);
    if (input.isEmpty())
        return {};
    VoiceSettings used = settings.clamped();
    used.voice = chooseVoice(settings, m_voices);
    return used.key() + u'\x1f' + input;
}

void JTalkEngine::Speak(const QString &text)
{
    speakWith(text, m_settings);
}

void JTalkEngine::speakWith(const QString &text, const VoiceSettings &settings)
{
    Stop();
    const QString key = keyFor(text, settings);
    if (key.isEmpty())
        return;
    std::unique_lock held(m_mutex);
    if (const auto it = m_cache.constFind(key); it != m_cache.constEnd()) {
        const Cached cached = *it;
        held.unlock();
        playCached(cached);
        return;
    }
    m_wanted = key;
    // Work already under way for this text will end in ready(), which plays it.
    if (m_inFlight.contains(key))
        return;
    m_demand.push_back(Job{key, text, settings.clamped(), chooseVoice(settings, m_voices), 0});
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
        jobs.push_back(Job{key, text, m_settings, chooseVoice(m_settings, m_voices), 0});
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
        held.unlock();

        const Synthesis made =
            synthesize(m_setup, job.voice, job.settings, job.text, false, &m_cancel);
        Cached cached;
        if (!made.wave.isEmpty()) {
            cached.samples = SampleBuffer::fromWave(made.wave, AudioMixer::PreferredRate);
            cached.wave = made.wave;
            cached.bytes = made.wave.size() +
                           (cached.samples ? qint64(cached.samples->frames()) *
                                                 SampleBuffer::Channels * qint64(sizeof(float))
                                           : 0);
        }

        held.lock();
        m_inFlight.remove(job.key);
        if (m_quit)
            return;
        store(job.key, std::move(cached));
        QMetaObject::invokeMethod(
            this, [this, key = job.key, text = job.text] { ready(key, text); },
            Qt::QueuedConnection);
    }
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
        m_wanted.clear();
        std::unique_lock held(m_mutex);
        const auto it = m_cache.constFind(key);
        if (it != m_cache.constEnd()) {
            const Cached cached = *it;
            held.unlock();
            playCached(cached);
        }
    }
    emit synthesised(text);
}

void JTalkEngine::playCached(const Cached &cached)
{
    if (!cached.samples)
        return;
    AudioMixer &mixer = AudioMixer::instance();
    if (!mixer.open())
        return;
    if (mixer.sampleRate() == cached.samples->rate()) {
        m_channel.play(cached.samples);
        return;
    }
    m_channel.play(SampleBuffer::fromWave(cached.wave, mixer.sampleRate()));
}

} // namespace faruna
