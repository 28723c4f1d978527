#include "JTalkEngine.h"

#include "SampleBuffer.h"
#include "SpeechText.h"

#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QTimer>
#include <algorithm>

namespace faruna {

namespace {

// The tape is prepared one entry at a time, below the window's priority: the rest of the room
// stays for a text someone is waiting for.
constexpr int MaxPreparingRuns = 1;
// Decoding and converting one wave takes a few milliseconds.
constexpr int DecodingThreads = 2;

// The parts of one text as one sound, for the cache.
std::shared_ptr<const SampleBuffer>
concatenate(const std::vector<std::optional<std::shared_ptr<const SampleBuffer>>> &parts)
{
    std::vector<std::shared_ptr<const SampleBuffer>> made;
    for (const auto &part : parts)
        made.push_back(part.value_or(nullptr));
    return SampleBuffer::joined(made);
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
    m_decoding.setMaxThreadCount(DecodingThreads);
}

JTalkEngine::~JTalkEngine()
{
    // A decoding posts its result to this engine: none may be under way once it goes.
    m_decoding.clear();
    m_decoding.waitForDone();
    // The engine goes when the program ends (or a test's tape does): a killed process ends
    // within moments, and is reaped here rather than left to an event loop that may never run
    // again, which would leave the process and its pipes behind.
    const QList<QProcess *> processes = m_runs.keys();
    m_runs.clear();
    for (QProcess *process : processes) {
        disconnect(process, nullptr, this, nullptr);
        process->kill();
    }
    for (QProcess *process : processes) {
        process->waitForFinished(1000);
        delete process;
    }
}

int JTalkEngine::playRate()
{
    const int rate = AudioMixer::instance().sampleRate();
    return rate > 0 ? rate : AudioMixer::PreferredRate;
}

QString JTalkEngine::inputOf(const QString &text) const
{
    return speechInput(text, m_readings.get());
}

QString JTalkEngine::keyFor(const QString &text, const VoiceSettings &settings) const
{
    const QString input = inputOf(text);
    if (input.isEmpty())
        return {};
    VoiceSettings used = settings.clamped();
    used.voice = chooseVoice(settings, m_voices);
    return used.key() + u' ' + QString::number(playRate()) + u'\x1f' + input;
}

JTalkEngine::Job JTalkEngine::jobFor(const QString &text, const VoiceSettings &settings) const
{
    return Job{keyFor(text, settings), text, settings.clamped(), chooseVoice(settings, m_voices),
               playRate()};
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
    start(text, settings, false);
}

void JTalkEngine::speakAfter(std::shared_ptr<const SampleBuffer> lead, const QString &text)
{
    if (lead && lead == m_lead) {
        // Started by playLead(): the text goes on from it, even when it has ended already.
        m_lead.reset();
        start(text, m_settings, true);
        return;
    }
    Stop();
    if (!AudioMixer::instance().open() || !lead) {
        start(text, m_settings, false);
        return;
    }
    start(text, m_settings, m_channel.play(std::move(lead)));
}

bool JTalkEngine::playLead(std::shared_ptr<const SampleBuffer> lead)
{
    Stop();
    if (!lead || !m_channel.play(lead))
        return false;
    m_lead = std::move(lead);
    return true;
}

void JTalkEngine::start(const QString &text, const VoiceSettings &settings, bool afterLead)
{
    Job job = jobFor(text, settings);
    if (job.key.isEmpty())
        return;
    if (const auto it = m_cache.constFind(job.key); it != m_cache.constEnd()) {
        if (afterLead)
            m_channel.append(it->samples);
        else
            m_channel.play(it->samples);
        return;
    }
    m_wanted = job.key;
    m_wantedAfterLead = afterLead;
    // The tape's preparation of this very text is under way: it ends in made(), which plays it.
    for (const Run &run : std::as_const(m_runs)) {
        if (run.demand == 0 && !run.killed && run.job.key == job.key)
            return;
    }
    Demand demand;
    demand.parts = speechParts(inputOf(text));
    // After a lead the channel is playing already: every part is appended to it.
    demand.started = afterLead;
    demand.made.resize(std::size_t(demand.parts.size()));
    demand.id = ++m_lastDemand;
    demand.job = std::move(job);
    m_demand = std::move(demand);
    schedule();
}

void JTalkEngine::Stop()
{
    m_lead.reset();
    m_wanted.clear();
    m_wantedAfterLead = false;
    m_channel.stop();
    // The parts of the text asked for, and an entry of a replaced tape kept only for it.
    const quint64 demand = m_demand ? m_demand->id : 0;
    for (auto it = m_runs.begin(); it != m_runs.end(); ++it) {
        const bool useless =
            it->demand != 0 ? it->demand == demand : !m_tapeKeys.contains(it->job.key);
        if (useless && !it->killed) {
            it->killed = true;
            kill(it.key());
        }
    }
    m_demand.reset();
}

void JTalkEngine::keepPrepared(const QStringList &texts)
{
    m_kept = texts;
    prepare(m_texts);
}

void JTalkEngine::setReadings(std::shared_ptr<const Readings> readings)
{
    m_readings = std::move(readings);
    prepare(m_texts);
}

void JTalkEngine::prepare(const QStringList &texts)
{
    m_texts = texts;
    // The tape's first entries come first, then the texts that may be asked for at any moment,
    // then the rest of the tape.
    constexpr int AheadOfKept = 2;
    QStringList order = texts.mid(0, AheadOfKept);
    order += m_kept;
    order += texts.mid(AheadOfKept);
    QSet<QString> keep;
    std::vector<Job> jobs;
    for (const QString &text : std::as_const(order)) {
        Job job = jobFor(text, m_settings);
        if (job.key.isEmpty() || keep.contains(job.key))
            continue;
        keep.insert(job.key);
        jobs.push_back(std::move(job));
    }
    m_tapeKeys = keep;
    m_preparing.clear();
    // Sound of the old tape goes; a text the new tape shares stays ready.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (keep.contains(it.key())) {
            ++it;
        } else {
            m_cacheBytes -= it->bytes;
            it = m_cache.erase(it);
        }
    }
    // So does its preparation, unless someone is waiting for that text.
    for (auto it = m_runs.begin(); it != m_runs.end(); ++it) {
        if (it->demand == 0 && !it->killed && !keep.contains(it->job.key) &&
            it->job.key != m_wanted) {
            it->killed = true;
            kill(it.key());
        }
    }
    for (Job &job : jobs) {
        if (!m_cache.contains(job.key))
            m_preparing.push_back(std::move(job));
    }
    schedule();
}

void JTalkEngine::setVoiceSettings(const VoiceSettings &settings)
{
    m_settings = settings.clamped();
    prepare(m_texts);
}

bool JTalkEngine::isPrepared(const QString &text) const
{
    const QString key = keyFor(text, m_settings);
    return !key.isEmpty() && m_cache.contains(key);
}

void JTalkEngine::schedule()
{
    m_schedulePosted = false;
    while (m_demand && m_demand->nextToStart < m_demand->parts.size() && m_runs.size() < MaxRuns) {
        const int part = m_demand->nextToStart++;
        startRun(m_demand->job, m_demand->parts[part], m_demand->id, part);
        if (!m_demand)
            return;
    }
    while (m_preparingRuns < MaxPreparingRuns && m_runs.size() < MaxRuns &&
           m_cacheBytes < m_cacheLimit) {
        const std::optional<Job> job = nextToPrepare();
        if (!job)
            break;
        startRun(*job, inputOf(job->text), 0, 0);
    }
}

void JTalkEngine::scheduleSoon()
{
    // Not from inside a process's own signal: a run that fails to start would start the next
    // one from within its own start, and so on down the whole tape.
    if (m_schedulePosted)
        return;
    m_schedulePosted = true;
    QMetaObject::invokeMethod(this, &JTalkEngine::schedule, Qt::QueuedConnection);
}

std::optional<JTalkEngine::Job> JTalkEngine::nextToPrepare()
{
    for (auto it = m_preparing.begin(); it != m_preparing.end();) {
        if (m_cache.contains(it->key)) {
            it = m_preparing.erase(it);
            continue;
        }
        // The text asked for is being made in parts; if that is stopped, the tape makes it later.
        if (m_demand && m_demand->job.key == it->key) {
            ++it;
            continue;
        }
        Job job = std::move(*it);
        m_preparing.erase(it);
        return job;
    }
    return std::nullopt;
}

void JTalkEngine::startRun(const Job &job, const QString &input, quint64 demand, int part)
{
    auto *process = new QProcess(this);
    Run run{job, demand, part, m_work.filePath(QStringLiteral("%1.wav").arg(++m_lastRun))};
    m_runs.insert(process, run);
    if (demand == 0)
        ++m_preparingRuns;
    connect(process, &QProcess::finished, this,
            [this, process](int code, QProcess::ExitStatus how) {
                runEnded(process, how == QProcess::NormalExit && code == 0);
            });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            runEnded(process, false);
    });
    auto *limit = new QTimer(process);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this, [this, process] {
        const auto it = m_runs.find(process);
        if (it != m_runs.end() && !it->killed) {
            it->timedOut = true;
            kill(process);
        }
    });
    limit->start(RunTimeoutMs);
    if (!m_work.isValid()) {
        runEnded(process, false);
        return;
    }
    startOpenJTalk(*process, m_setup, job.voice, job.settings, input, run.waveFile, {},
                   demand == 0);
}

void JTalkEngine::kill(QProcess *process)
{
    // Only the signal is sent here; the process counts as running until it has ended.
    process->kill();
}

void JTalkEngine::runEnded(QProcess *process, bool succeeded)
{
    const auto it = m_runs.find(process);
    if (it == m_runs.end())
        return;
    const Run run = *it;
    m_runs.erase(it);
    if (run.demand == 0)
        --m_preparingRuns;
    process->deleteLater();
    scheduleSoon();
    if (run.killed || run.timedOut || !succeeded) {
        QFile::remove(run.waveFile);
        if (!run.killed)
            made(run, nullptr);
        return;
    }
    m_decoding.start([this, run] {
        const QByteArray wave = readOpenJTalkWave(run.waveFile);
        QFile::remove(run.waveFile);
        // Held as the synthesiser made it, one 16-bit channel: a quarter of the mixer's format.
        auto samples = wave.isEmpty() ? nullptr : SampleBuffer::speechFromWave(wave, run.job.rate);
        QMetaObject::invokeMethod(
            this, [this, run, samples = std::move(samples)] { made(run, samples); },
            Qt::QueuedConnection);
    });
}

void JTalkEngine::made(const Run &run, std::shared_ptr<const SampleBuffer> samples)
{
    if (run.demand != 0) {
        if (!m_demand || m_demand->id != run.demand)
            return;
        m_demand->made[std::size_t(run.part)] = std::move(samples);
        handOn();
        return;
    }
    const QString &key = run.job.key;
    // Made for a tape since replaced, and nobody waits for it.
    if (!m_tapeKeys.contains(key) && key != m_wanted)
        return;
    store(key, samples);
    if (key == m_wanted) {
        // Made by the tape's preparation while it was asked for: heard whole.
        m_wanted.clear();
        if (m_wantedAfterLead)
            m_channel.append(samples);
        else
            m_channel.play(samples);
        m_wantedAfterLead = false;
    }
    emit synthesised(run.job.text);
}

void JTalkEngine::handOn()
{
    Demand &demand = *m_demand;
    while (demand.handedOn < demand.parts.size() && demand.made[demand.handedOn]) {
        const auto &part = *demand.made[demand.handedOn++];
        if (!part)
            continue;
        if (demand.started)
            m_channel.append(part);
        else
            demand.started = m_channel.play(part);
    }
    if (demand.handedOn < demand.parts.size())
        return;
    const QString text = demand.job.text;
    store(demand.job.key, concatenate(demand.made));
    m_wanted.clear();
    m_wantedAfterLead = false;
    m_demand.reset();
    emit synthesised(text);
}

void JTalkEngine::store(const QString &key, std::shared_ptr<const SampleBuffer> samples)
{
    // The oldest sound goes first when the cache is full.
    Cached cached;
    if (samples)
        cached.bytes = qint64(samples->bytes());
    cached.samples = std::move(samples);
    cached.order = ++m_order;
    if (const auto old = m_cache.constFind(key); old != m_cache.constEnd())
        m_cacheBytes -= old->bytes;
    m_cacheBytes += cached.bytes;
    m_cache.insert(key, std::move(cached));
    while (m_cacheBytes > m_cacheLimit && m_cache.size() > 1) {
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

} // namespace faruna
