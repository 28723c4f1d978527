#pragma once
// The announcer as Open JTalk makes it: texts are synthesised into a cache keyed by text and
// voice settings, and played through the speech channel of the mixer. The tape is prepared
// ahead in its order, one entry at a time; a text asked for before it was ready is cut into
// sentences synthesised side by side, and its first part is heard as soon as it is made.
// Work that a stop, a new request or a new tape makes useless is killed at once, and no more
// than MaxRuns synthesisers run together. Nothing the window calls waits: the processes report
// their end through the event loop, and their waves are decoded on a worker.

#include "OpenJTalk.h"
#include "SpeechChannel.h"
#include "SpeechEngine.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QProcess;

namespace faruna {

class JTalkEngine : public QObject, public SpeechEngine
{
    Q_OBJECT

public:
    // Spoken sound the cache keeps, in bytes: about 46 minutes of speech held as one 16-bit
    // channel at 48 kHz (the generated tape of a 301-stop route takes about 106 MiB).
    static constexpr qint64 MaxCacheBytes = qint64(256) << 20;
    // Synthesiser processes at once, the tape's preparation (one at a time) included. A process
    // being killed still counts until it has ended.
    static constexpr int MaxRuns = 4;
    // A run that takes longer is killed, and its text has nothing to say.
    static constexpr int RunTimeoutMs = 20000;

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
    void keepPrepared(const QStringList &texts) override;
    void speakAfter(std::shared_ptr<const SampleBuffer> lead, const QString &text) override;
    bool playLead(std::shared_ptr<const SampleBuffer> lead) override;
    void setReadings(std::shared_ptr<const Readings> readings) override;
    VoiceSettings voiceSettings() const override { return m_settings; }
    void setVoiceSettings(const VoiceSettings &settings) override;

    // True when speaking text now would start at once.
    bool isPrepared(const QString &text) const;
    const SpeechChannel &channel() const { return m_channel; }
    const QStringList &voices() const { return m_voices; }
    // The bytes of sound the cache may hold; MaxCacheBytes unless a test wants a small cache.
    void setCacheLimit(qint64 bytes) { m_cacheLimit = bytes; }
    // The bytes of sound the cache holds now.
    qint64 cacheBytes() const { return m_cacheBytes; }

signals:
    // A text has been synthesised (or failed to be) and is in the cache.
    void synthesised(const QString &text);

private:
    struct Job
    {
        QString key;
        QString text;
        VoiceSettings settings;
        QString voice;
        int rate = AudioMixer::PreferredRate;
    };
    // The text asked for while it was not ready: its parts, made side by side and handed to the
    // channel in order.
    struct Demand
    {
        Job job;
        quint64 id = 0;
        QStringList parts;
        int nextToStart = 0;
        int handedOn = 0;
        std::vector<std::optional<std::shared_ptr<const SampleBuffer>>> made;
        bool started = false; // its first part is playing
    };
    // One synthesiser process.
    struct Run
    {
        Job job;
        quint64 demand = 0; // 0: a tape entry prepared whole in the background
        int part = 0;
        QString waveFile;
        bool killed = false;   // superseded: whatever it made goes
        bool timedOut = false; // its text has nothing to say
    };

    // The mixer's rate, or the one it will ask for while closed.
    static int playRate();
    QString keyFor(const QString &text, const VoiceSettings &settings) const;
    Job jobFor(const QString &text, const VoiceSettings &settings) const;

    // Starts waiting work while there is room: the parts asked for first, then the tape.
    void schedule();
    void scheduleSoon();
    std::optional<Job> nextToPrepare();
    void startRun(const Job &job, const QString &input, quint64 demand, int part);
    void kill(QProcess *process);
    void runEnded(QProcess *process, bool made);
    void made(const Run &run, std::shared_ptr<const SampleBuffer> samples);
    void handOn();
    void store(const QString &key, std::shared_ptr<const SampleBuffer> samples);

    const JTalkSetup m_setup;
    const QStringList m_voices;
    VoiceSettings m_settings;
    QTemporaryDir m_work; // the runs' waves, visible to this user only

    // Starts text now, or, with a lead playing, right after it.
    void start(const QString &text, const VoiceSettings &settings, bool afterLead);
    QString inputOf(const QString &text) const;

    QStringList m_texts;
    QStringList m_kept; // prepared whatever the tape
    std::shared_ptr<const Readings> m_readings;
    bool m_wantedAfterLead = false; // the text waited for follows a lead on the channel
    QSet<QString> m_tapeKeys;
    std::deque<Job> m_preparing;
    QHash<QProcess *, Run> m_runs;
    int m_preparingRuns = 0;
    std::optional<Demand> m_demand;
    quint64 m_lastDemand = 0;
    quint64 m_lastRun = 0;
    bool m_schedulePosted = false;

    struct Cached
    {
        std::shared_ptr<const SampleBuffer> samples; // nothing: there was nothing to say
        qint64 bytes = 0;
        quint64 order = 0;
    };
    QHash<QString, Cached> m_cache;
    qint64 m_cacheBytes = 0;
    qint64 m_cacheLimit = MaxCacheBytes;
    quint64 m_order = 0;

    QString m_wanted; // the key to play as soon as it is synthesised
    // The lead playLead() started, until the next speech or stop.
    std::shared_ptr<const SampleBuffer> m_lead;
    SpeechChannel m_channel;
    bool m_paused = false;

    QThreadPool m_decoding;
};

} // namespace faruna
