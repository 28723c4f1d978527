#include "LiveRecorder.h"

#include "display/FrameSource.h"
#include "sound/AudioMixer.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <mutex>

namespace faruna {

namespace {

// Sound that arrives later than its time by more than this (the device opened only during the
// recording, or there is none) is put at its time, with silence before it.
constexpr qint64 LateSoundMs = 250;
// Sound buffers made ready before the tap first runs, each for one device period: the tap then
// allocates nothing (an allocation may wait for a lock of the allocator's) unless the encoder
// falls this many periods behind.
constexpr std::size_t ReadySounds = 64;

} // namespace

LiveRecorder::LiveRecorder(FrameSource &source, QObject *parent) : QObject(parent), m_source(source)
{
    sem_init(&m_wake, 0, 0);
    m_steady.start();
    m_now = [this] { return m_steady.elapsed(); };
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LiveRecorder::takeDueFrames);
}

LiveRecorder::~LiveRecorder()
{
    if (isRecording()) {
        // Nobody hears of it any more.
        blockSignals(true);
        stop();
    }
    sem_destroy(&m_wake);
}

void LiveRecorder::wakeWorker()
{
    // More posts than waits only cost the encoder a look at empty queues.
    sem_post(&m_wake);
}

void LiveRecorder::setClock(std::function<qint64()> nowMs)
{
    m_now = std::move(nowMs);
}

qint64 LiveRecorder::elapsedMs() const
{
    return isRecording() ? m_now() - m_startMs : 0;
}

bool LiveRecorder::start(const QString &path, double scale, QString &why)
{
    if (isRecording()) {
        why = QStringLiteral("録画中です。");
        return false;
    }
    const auto format = formatForPath(path);
    if (!format) {
        why = QStringLiteral("録画ファイルの名前は .mp4、.webm か .gif で終えてください。");
        return false;
    }
    const QImage first = m_source.renderAt(m_source.liveTimeMs(), scale);
    if (first.isNull()) {
        why = QStringLiteral("この倍率では録画できません。");
        return false;
    }
    const bool sound = *format != RecordFormat::Gif;
    AudioMixer &mixer = AudioMixer::instance();
    // The loudspeaker is opened now, as the first sound would open it, so that the recording
    // has its sound from the start; without a device the sound track is silent.
    if (sound)
        mixer.open();
    RecordSettings settings;
    settings.format = *format;
    settings.size = first.size();
    settings.framesPerSecond = formatInfo(*format).framesPerSecond;
    settings.sampleRate =
        sound && mixer.sampleRate() > 0 ? mixer.sampleRate() : AudioMixer::PreferredRate;
    settings.live = true;
    auto writer = std::make_unique<MediaWriter>();
    if (!writer->open(path, settings)) {
        why = writer->error();
        return false;
    }
    m_writer = std::move(writer);
    m_path = path;
    m_scale = scale;
    m_fps = settings.framesPerSecond;
    m_sampleRate = settings.sampleRate;
    m_lastIndex = -1;
    m_taken = 0;
    m_leftOut = 0;
    m_ending = false;
    m_failed = false;
    m_frames.clear();
    m_sounds.clear();
    m_sounds.reserve(ReadySounds);
    m_spare.resize(ReadySounds);
    const std::size_t periodSamples =
        std::size_t(std::max(mixer.bufferFrames(), AudioMixer::BufferFrames)) *
        AudioMixer::Channels;
    for (std::vector<float> &spare : m_spare)
        spare.reserve(periodSamples);
    // Posts left from the last recording.
    while (sem_trywait(&m_wake) == 0) {
    }
    m_startMs = m_now();
    if (sound) {
        mixer.setOutputTap([this](const float *samples, int frames, std::uint64_t) {
            const qint64 at = m_now() - m_startMs;
            std::lock_guard guard(m_mutex);
            Sound chunk;
            if (!m_spare.empty()) {
                chunk.samples = std::move(m_spare.back());
                m_spare.pop_back();
            }
            chunk.samples.assign(samples, samples + std::size_t(frames) * AudioMixer::Channels);
            chunk.heardAtMs = at;
            m_sounds.push_back(std::move(chunk));
            wakeWorker();
        });
    }
    m_worker = std::thread([this] { work(); });
    takeDueFrames();
    return true;
}

void LiveRecorder::takeDueFrames()
{
    if (!isRecording())
        return;
    const qint64 elapsed = m_now() - m_startMs;
    const std::int64_t index = std::int64_t(elapsed) * m_fps / 1000;
    if (index > m_lastIndex) {
        m_leftOut += int(std::max<std::int64_t>(0, index - m_lastIndex - 1));
        QImage image = m_source.renderAt(m_source.liveTimeMs(), m_scale);
        {
            std::lock_guard guard(m_mutex);
            if (int(m_frames.size()) >= MaxQueuedFrames) {
                ++m_leftOut;
            } else {
                m_frames.push_back({std::move(image), index});
                ++m_taken;
            }
        }
        wakeWorker();
        m_lastIndex = index;
    }
    // Woken again when the next frame is due.
    const double nextDueMs = double(m_lastIndex + 1) * 1000.0 / m_fps;
    m_timer.start(std::max(1, int(std::ceil(nextDueMs - double(m_now() - m_startMs)))));
}

void LiveRecorder::work()
{
    std::int64_t soundWritten = 0; // frames of sound in the file
    std::int64_t lastFrame = -1;
    const auto silence = [&](std::int64_t frames) {
        const std::vector<float> zeros(
            std::size_t(std::min<std::int64_t>(frames, 4096)) * AudioMixer::Channels, 0.0f);
        while (frames > 0) {
            const int now = int(std::min<std::int64_t>(frames, 4096));
            if (!m_writer->writeAudio(zeros.data(), now))
                return false;
            frames -= now;
            soundWritten += now;
        }
        return true;
    };
    const auto frameOfMs = [this](qint64 ms) { return std::int64_t(ms) * m_sampleRate / 1000; };
    const bool sound = m_writer->isOpen() && formatForPath(m_path) != RecordFormat::Gif;
    bool ok = true;
    // Swapped with the tap's queue, so that both keep their room.
    std::vector<Sound> sounds;
    sounds.reserve(ReadySounds);
    while (ok) {
        std::deque<Frame> frames;
        sounds.clear();
        bool ending = false;
        while (sem_wait(&m_wake) != 0 && errno == EINTR) {
        }
        {
            std::lock_guard guard(m_mutex);
            frames.swap(m_frames);
            sounds.swap(m_sounds);
            ending = m_ending;
        }
        for (Sound &chunk : sounds) {
            const int count = int(chunk.samples.size() / AudioMixer::Channels);
            const std::int64_t due = frameOfMs(chunk.heardAtMs) - count;
            if (ok && due - soundWritten > frameOfMs(LateSoundMs))
                ok = silence(due - soundWritten);
            if (ok) {
                ok = m_writer->writeAudio(chunk.samples.data(), count);
                soundWritten += count;
            }
            std::lock_guard guard(m_mutex);
            m_spare.push_back(std::move(chunk.samples));
        }
        for (const Frame &frame : frames) {
            if (!ok)
                break;
            ok = m_writer->writeVideo(frame.image, frame.index);
            lastFrame = frame.index;
            // No sound coming (no device): silence keeps the sound track with the picture.
            const std::int64_t shown = frameOfMs(qint64(frame.index) * 1000 / m_fps);
            if (ok && sound && shown - soundWritten > 2 * frameOfMs(LateSoundMs))
                ok = silence(shown - frameOfMs(LateSoundMs) - soundWritten);
        }
        if (ending)
            break;
    }
    if (ok && sound && lastFrame >= 0) {
        // The sound runs to the end of the last frame.
        const std::int64_t end = frameOfMs(qint64(lastFrame + 1) * 1000 / m_fps);
        if (end > soundWritten)
            silence(end - soundWritten);
    }
    if (!ok) {
        {
            std::lock_guard guard(m_mutex);
            m_failed = true;
        }
        QMetaObject::invokeMethod(this, &LiveRecorder::finishOnFailure, Qt::QueuedConnection);
    }
}

void LiveRecorder::finishOnFailure()
{
    if (isRecording())
        stop();
}

void LiveRecorder::stop()
{
    if (!isRecording())
        return;
    m_timer.stop();
    AudioMixer::instance().setOutputTap({});
    {
        std::lock_guard guard(m_mutex);
        m_ending = true;
    }
    wakeWorker();
    if (m_worker.joinable())
        m_worker.join();
    m_frames.clear();
    m_sounds.clear();
    m_spare.clear();
    std::unique_ptr<MediaWriter> writer = std::move(m_writer);
    const bool complete = writer->finish();
    QString message;
    if (!complete) {
        message = writer->error();
        if (writer->kept())
            message += QStringLiteral("\nそれまでの録画は「%1」にあります。")
                           .arg(QDir::toNativeSeparators(writer->path()));
    }
    emit stopped(complete, message);
}

} // namespace faruna
