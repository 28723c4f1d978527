#pragma once
// faruna-record's work: one trip of a route on the panel, recorded without a window system and
// faster than real time. A private copy of the model runs offscreen; its scroll clock, its
// blocking waits and the mixer all follow the recording's own clock, which moves only as
// frames are made, so every frame shows the panel at its moment and every sound starts at the
// frame of the press that made it.

#include "TripOptions.h"
#include "TripProgress.h"
#include "controls/ScrollClock.h"
#include "display/DisplayConsole.h"
#include "record/MediaWriter.h"

#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace faruna {

class App;

struct TripResult
{
    int exitCode = 0;
    QString message;       // what the user is told at the end
    double recordedMs = 0; // length of the recording
    std::int64_t frames = 0;
};

class TripRecorder
{
public:
    // The announcer's texts are made by a synthesiser that runs in real time: one that has not
    // finished in this time is given up on, and its announcement is left silent.
    static constexpr int SpeechWaitMs = 60000;
    // With --tape, the next announcement comes at least this long after one has ended.
    static constexpr int GapAfterAnnouncementMs = 1000;
    // A synchronous sound or an announcement holds the trip at most this long.
    static constexpr int LongestSoundMs = 5 * 60 * 1000;

    // `progress`: where the bar is drawn; nothing draws none.
    TripRecorder(TripOptions options, std::FILE *progress);
    ~TripRecorder();

    // Runs in a QApplication on the offscreen platform.
    TripResult run();

private:
    bool prepareModel(QString &why);
    bool openFile(QString &why);
    bool recordTrip(QString &why);
    bool recordSteps(QString &why);
    bool recordTape(QString &why);

    // Moves the recording's clock on by ms, making the frames and the sound of that time.
    bool advanceBy(double ms);
    // Moves it on a frame at a time while busy() holds, at most limitMs.
    bool advanceWhile(const std::function<bool()> &busy, double limitMs);
    void mixTo(double ms);
    bool takeFrame(double ms);
    // Runs a controller call to its end, processing events meanwhile.
    bool drive(const std::function<void(std::function<void(const CommandResult &)>)> &call,
               CommandResult &result);
    // Waits (in real time) until the announcer has made `text`.
    void waitForSpeech(const QString &text);
    bool announcing() const;
    void showProgress(double fraction);
    // The writer's reason, for a trip that ended because the file could not be written.
    bool writingFailed(QString &why) const;

    TripOptions m_options;
    TripProgress m_progress;
    bool m_drawProgress;
    struct Model;
    std::unique_ptr<Model> m_model;
    ManualScrollClock m_clock;
    MediaWriter m_writer;
    int m_fps = 30;
    double m_nowMs = 0;
    std::int64_t m_nextFrame = 0;
    std::vector<float> m_sound; // mixed, not yet written
    bool m_writeFailed = false;
    QElapsedTimer m_wall;
};

} // namespace faruna
