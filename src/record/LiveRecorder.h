#pragma once
// Records the display while it runs, as a camera in front of the panel would: its frames at a
// steady rate from the display's own picture, and what the loudspeaker plays, taken from the
// mixer's output. Frames are pictured on the caller's (the window's) thread; encoding and
// writing run on a thread of their own, so the display never waits for the disk.

#include "record/MediaWriter.h"
#include "sound/PriorityMutex.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <semaphore.h>
#include <thread>
#include <vector>

namespace faruna {

class FrameSource;

class LiveRecorder : public QObject
{
    Q_OBJECT

public:
    // Frames pictured but not yet encoded; when the encoder falls this far behind, a frame
    // is left out (the one before stands in for it) rather than held.
    static constexpr int MaxQueuedFrames = 60;

    explicit LiveRecorder(FrameSource &source, QObject *parent = nullptr);
    ~LiveRecorder() override; // stops a recording still running

    // Starts recording the display at `scale` into `path` (its extension chooses the format).
    // False, with the operator's message in `why`, when it cannot start.
    bool start(const QString &path, double scale, QString &why);
    // Ends the recording and puts the file in place; stopped() tells how it went.
    void stop();
    bool isRecording() const { return m_writer != nullptr; }
    const QString &path() const { return m_path; }
    // Milliseconds since the recording started.
    qint64 elapsedMs() const;

    // Frames left out because the encoder was behind, in this recording.
    int framesLeftOut() const { return m_leftOut; }
    // Frames pictured, in this recording.
    std::int64_t framesTaken() const { return m_taken; }

    // Where the time of each frame comes from: milliseconds since an arbitrary origin. Tests
    // set their own; the default is the machine's monotonic clock.
    void setClock(std::function<qint64()> nowMs);
    // Takes the frames that are due now; the recorder's timer calls it by itself.
    void takeDueFrames();

signals:
    // The recording has ended: `complete` when the file is whole; otherwise `message` says
    // why it stopped and whether what was recorded is in the file.
    void stopped(bool complete, const QString &message);

private:
    struct Frame
    {
        QImage image;
        std::int64_t index;
    };
    struct Sound
    {
        std::vector<float> samples;
        qint64 heardAtMs; // when the mixer mixed it, on the recorder's clock
    };

    void work();
    void wakeWorker();
    void finishOnFailure();

    FrameSource &m_source;
    QTimer m_timer;
    std::function<qint64()> m_now;
    QElapsedTimer m_steady;
    qint64 m_startMs = 0;
    double m_scale = 1.0;
    int m_fps = 30;
    int m_sampleRate = 48000;
    QString m_path;
    std::int64_t m_lastIndex = -1;
    std::int64_t m_taken = 0;
    int m_leftOut = 0;
    std::unique_ptr<MediaWriter> m_writer;

    // Shared with the encoding thread and the mixer's output tap. The tap runs on the real-time
    // audio thread: the lock passes its priority on to a window or encoding thread holding it,
    // and the tap wakes the encoder through a semaphore, whose post never waits (a condition
    // variable's notify may wait for a lock of its own that no priority passes to).
    PriorityMutex m_mutex;
    sem_t m_wake;
    std::deque<Frame> m_frames;
    std::vector<Sound> m_sounds;
    std::vector<std::vector<float>> m_spare; // sound buffers to reuse, so the tap never allocates
    bool m_ending = false;
    bool m_failed = false;
    std::thread m_worker;
};

} // namespace faruna
