#pragma once
// The announcer as Open JTalk makes it: texts are synthesised on two workers (one prepares the
// tape ahead in its order, one serves a text asked for before it was ready) into a cache keyed
// by text and voice settings, and played through the speech channel of the mixer. A text asked
// for before it was ready is cut into sentences synthesised side by side, and its first part is
// heard as soon as it is made. Nothing the window calls waits for a synthesis.

#include "OpenJTalk.h"
#include "SpeechChannel.h"
#include "SpeechEngine.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace faruna {

class JTalkEngine : public QObject, public SpeechEngine
{
    Q_OBJECT

public:
    // Spoken sound the cache keeps, in bytes (about 11 minutes of speech).
    static constexpr qint64 MaxCacheBytes = qint64(256) << 20;

    // Nothing when the program, its dictionary or a voice is missing.
    static std::unique_ptr<JTalkEngine> create(const VoiceSettings &settings);

    JTalkEngine(JTalkSetup setup, QStringList voices, const VoiceSettings &settings,
                QObject *parent = nullptr);
    ~JTalkEngine() override;

    void Speak(const QString &text) override;
    void speakWith(const QString &text, const VoiceSettings &settings) override;
    void Stop() override;
    bool State() const override { return m_paused; }
    void prepare(const QStringList &texts) override;
    VoiceSettings voiceSettings() const override { return m_settings; }
    void setVoiceSettings(const VoiceSettings &settings) override;

    // True when speaking text now would start at once.
    bool isPrepared(const QString &text) const;
    const SpeechChannel &channel() const { return m_channel; }
    const QStringList &voices() const { return m_voices; }

signals:
    // A text has been synthesised (or failed to be) and is in the cache.
    void synthesised(const QString &text);

private:
    struct Cached
    {
        std::shared_ptr<const SampleBuffer> samples; // nothing: there was nothing to say
        qint64 bytes = 0;
        quint64 order = 0;
    };
    struct Job
    {
        QString key;
        QString text;
        VoiceSettings settings;
        QString voice;
        int rate = AudioMixer::PreferredRate;
        quint64 generation = 0;
    };

    // The mixer's rate, or the one it will ask for while closed.
    static int playRate();
    QString keyFor(const QString &text, const VoiceSettings &settings) const;
    void work(std::deque<Job> &queue, bool preparing);
    void makeOnDemand(const Job &job);
    void finish(const Job &job, std::shared_ptr<const SampleBuffer> samples);
    std::shared_ptr<const SampleBuffer> make(const Job &job, const QString &text,
                                             bool background) const;
    void store(const QString &key, Cached cached);
    void ready(const QString &key, const QString &text);
    void partReady(const QString &key, std::shared_ptr<const SampleBuffer> part, bool last);

    const JTalkSetup m_setup;
    const QStringList m_voices;

    // Shared with the workers, under m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_demand;
    std::deque<Job> m_preparing;
    QSet<QString> m_inFlight;
    QHash<QString, Cached> m_cache;
    qint64 m_cacheBytes = 0;
    quint64 m_order = 0;
    quint64 m_generation = 0;
    bool m_quit = false;
    std::atomic<bool> m_cancel{false};
    std::vector<std::future<void>> m_demandRuns;

    // The window's thread only.
    VoiceSettings m_settings;
    QStringList m_texts;
    QString m_wanted;             // the key to play as soon as it is synthesised
    bool m_wantedStarted = false; // its first part is playing
    SpeechChannel m_channel;
    bool m_paused = false;

    std::thread m_demandWorker;
    std::thread m_prepareWorker;
};

} // namespace faruna
