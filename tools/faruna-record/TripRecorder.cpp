/*
 * Records one trip by running the program's own panel on a clock that moves as frames are taken.
 * run() installs the hooks that bind the mixer, blocking waits and message boxes to the recording,
 * then prepares the model, opens the file and rides the trip, stopping at the first step that
 * fails. Time passes in advanceBy(), which calls takeFrame() for each frame that is due and
 * mixTo() for the sound up to it. The mixer's tap collects samples in m_sound until they are
 * written. m_writeFailed is shared by the clock and waiting loops, so a writer error ends them.
 */
#include "TripRecorder.h"

#include "app/App.h"
#include "app/Form1.h"
#include "common/MessageBox.h"
#include "common/Wait.h"
#include "controls/ChimeiCtl_DX.h"
#include "display/DisplayController.h"
#include "display/DisplayModel.h"
#include "operation/TapeGroup.h"
#include "operation/frmCtl.h"
#include "sound/AudioMixer.h"
#include "sound/JTalkEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

namespace faruna {

namespace {

// A settings file is a few kilobytes; anything much larger is not one.
constexpr qint64 MaxSettingsBytes = 4 << 20;

const QString ProgramTitle = QStringLiteral("ファルナ");

// Formats as minutes:seconds.tenths, with minutes running past 59 instead of turning into hours.
QString duration(double ms)
{
    // Rounding comes before the split, so a carry reaches the minutes: 59960 ms gives 600 tenths
    // and reads 1:00.0, never 0:60.0.
    const qint64 tenths = qint64(std::llround(ms / 100.0));
    return QStringLiteral("%1:%2.%3")
        .arg(tenths / 600)
        .arg((tenths / 10) % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

// Copies a file of the model into the private folder when it is there; false when it is there
// but is no regular file of a sane size, or cannot be copied.
bool copyModelFile(const QString &from, const QString &to, bool required, QString &why)
{
    const QFileInfo info(from);
    if (!info.exists()) {
        if (required)
            why = QStringLiteral("「%1」がありません。").arg(QDir::toNativeSeparators(from));
        // A missing optional file counts as success and leaves `why` untouched.
        return !required;
    }
    if (!info.isFile() || info.size() > MaxSettingsBytes) {
        why = QStringLiteral("「%1」は設定ファイルではありません。")
                  .arg(QDir::toNativeSeparators(from));
        return false;
    }
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly)) {
        why = QStringLiteral("「%1」を読めません。").arg(QDir::toNativeSeparators(from));
        return false;
    }
    // One byte more than the limit is asked for, so a file that grew after the size check is still
    // noticed and refused.
    const QByteArray bytes = source.read(MaxSettingsBytes + 1);
    if (bytes.size() > MaxSettingsBytes || target.write(bytes) != bytes.size()) {
        why = QStringLiteral("「%1」を読めません。").arg(QDir::toNativeSeparators(from));
        return false;
    }
    return true;
}

} // namespace

// What one run needs of the program. Members are destroyed in reverse order, so the app is gone
// before the temporary folder it was started on is removed.
struct TripRecorder::Model
{
    QTemporaryDir folder;
    std::unique_ptr<App> app;
};

TripRecorder::TripRecorder(TripOptions options, std::FILE *progress)
    : m_options(std::move(options)), m_progress(progress), m_drawProgress(progress != nullptr)
{
}

// The wait hook and the tap capture `this`, so they must not stay installed once the recorder is
// gone. run() clears the tap itself, but the wait hook and the responder stay until here.
TripRecorder::~TripRecorder()
{
    setWaitHook({});
    setMessageResponder({});
    AudioMixer::instance().setOutputTap({});
}

TripResult TripRecorder::run()
{
    QElapsedTimer &wall = m_wall;
    wall.start();
    TripResult result;
    QString why;
    // The program's sounds are mixed as fast as the recording goes, never played.
    AudioMixer &mixer = AudioMixer::instance();
    // The mixer is closed before its clock is switched and stays closed until openFile() opens it
    // again.
    mixer.close();
    mixer.setOfflineClock(true);
    // The samples are interleaved, so `frames` frames are frames × Channels floats. They only
    // gather here; takeFrame() and the end of run() write them.
    mixer.setOutputTap([this](const float *samples, int frames, std::uint64_t) {
        m_sound.insert(m_sound.end(), samples,
                       samples + std::size_t(frames) * AudioMixer::Channels);
    });
    // A box the program would show is told on the terminal and answered as closing it would.
    setMessageResponder([](const MessageRequest &request) {
        std::fprintf(stderr, "%s\n", request.text.toUtf8().constData());
        return request.buttons == MsgButtons::Ok      ? MsgResult::Ok
               : request.buttons == MsgButtons::YesNo ? MsgResult::No
                                                      : MsgResult::Cancel;
    });
    // The lamp test and synchronous sounds wait on the recording's clock.
    setWaitHook([this](int ms) {
        // A wait of a given length moves the recording by that much. A negative one means until
        // the mixer's voices fall silent, bounded by LongestSoundMs.
        if (ms >= 0)
            advanceBy(ms);
        else
            advanceWhile([] { return AudioMixer::instance().anyVoicePlaying(); }, LongestSoundMs);
    });

    // Each step needs the one before it, and the first to fail has filled `why`.
    bool ok = prepareModel(why) && openFile(why) && recordTrip(why);
    // A trip that could not be ridden leaves no file; one that the disk cut short keeps what
    // it recorded.
    if (!ok && !m_writeFailed)
        m_writer.discard();
    if (m_writer.isOpen()) {
        // advanceBy() mixes past the last frame it takes, so up to a frame's worth of sound is
        // still waiting in m_sound. Without this flush the recording would lose its tail.
        mixTo(m_nowMs);
        if (!m_sound.empty() && !m_writeFailed)
            m_writer.writeAudio(m_sound.data(), int(m_sound.size() / AudioMixer::Channels));
        m_sound.clear();
        // Finishing can fail even after a trip that went well, so its result overrides `ok` and
        // the writer's reason replaces the earlier one.
        const bool complete = m_writer.finish();
        if (!complete) {
            ok = false;
            why = m_writer.error();
            if (m_writer.kept())
                why += QStringLiteral("\nそれまでの録画は「%1」にあります。")
                           .arg(QDir::toNativeSeparators(m_writer.path()));
        }
    }
    result.recordedMs = m_nowMs;
    result.frames = m_writer.framesWritten();
    if (m_drawProgress && ok)
        m_progress.done(qint64(m_nowMs), wall.elapsed());
    if (ok) {
        result.message = QStringLiteral("%1: %2 を録画しました（%3 フレーム、%4 秒で）。")
                             .arg(QDir::toNativeSeparators(m_options.out), duration(m_nowMs))
                             .arg(m_writer.framesWritten())
                             .arg(double(wall.elapsed()) / 1000.0, 0, 'f', 1);
    } else {
        // Ends the line the bar was drawn on, so that the error message starts on its own line.
        if (m_drawProgress)
            std::fputc('\n', stderr);
        result.exitCode = 1;
        result.message = why;
    }
    // The app holds a pointer to m_clock, which is declared after m_model and so would be
    // destroyed before it. Dropping the model here keeps the app from outliving its clock.
    m_model.reset();
    mixer.setOutputTap({});
    mixer.close();
    mixer.setOfflineClock(false);
    return result;
}

// Checks the folder, copies the settings and the optional voice file, and starts the app on the
// copy. On failure `why` holds the text for the user.
bool TripRecorder::prepareModel(QString &why)
{
    const QFileInfo folder(m_options.folder);
    if (!folder.isDir()) {
        why = QStringLiteral("フォルダー「%1」がありません。")
                  .arg(QDir::toNativeSeparators(m_options.folder));
        return false;
    }
    m_model = std::make_unique<Model>();
    if (!m_model->folder.isValid()) {
        why = QStringLiteral("作業用のフォルダーを作れません。");
        return false;
    }
    // The model runs from a private copy of its settings: nothing it writes touches the user's.
    const QDir from(folder.absoluteFilePath());
    const QDir to(m_model->folder.path());
    const QString settings = m_options.model + QStringLiteral(".in4");
    const QString voice = m_options.model + QStringLiteral(".voice");
    if (!copyModelFile(from.filePath(settings), to.filePath(settings), true, why) ||
        !copyModelFile(from.filePath(voice), to.filePath(voice), false, why)) {
        // When the settings file itself is missing, a message naming folder and model replaces the
        // plain one. Other copy failures keep the text copyModelFile() gave.
        if (!QFileInfo::exists(from.filePath(settings)))
            why = QStringLiteral("フォルダー「%1」に機種 %2 の設定ファイル %3 がありません。")
                      .arg(QDir::toNativeSeparators(m_options.folder), m_options.model, settings);
        return false;
    }
    m_model->app = std::make_unique<App>(m_options.model, m_model->folder.path());
    m_model->app->start();
    // Scrolling now follows m_clock, which moves only when advanceBy() or takeFrame() sets it.
    m_model->app->panel().ChimeiCtl->setScrollClock(&m_clock);
    // Lets work queued during the start run before the first picture is rendered.
    QCoreApplication::processEvents();
    return true;
}

bool TripRecorder::openFile(QString &why)
{
    const auto format = formatForPath(m_options.out);
    if (!format) {
        why = QStringLiteral("録画ファイルの名前は .mp4、.webm か .gif で終えてください。");
        return false;
    }
    // A rate given by the user wins; zero or less means the format's own.
    m_fps = m_options.framesPerSecond > 0 ? m_options.framesPerSecond
                                          : formatInfo(*format).framesPerSecond;
    // Rendered only to learn the picture size and not written. Later frames use the same scale.
    const QImage first = m_model->app->panel().renderAt(0, m_options.scale);
    RecordSettings settings;
    settings.format = *format;
    settings.size = first.size();
    settings.framesPerSecond = m_fps;
    settings.sampleRate = AudioMixer::PreferredRate;
    if (!m_writer.open(m_options.out, settings)) {
        why = m_writer.error();
        return false;
    }
    // Opened only once the writer has accepted the file.
    AudioMixer::instance().open();
    return true;
}

bool TripRecorder::recordTrip(QString &why)
{
    DisplayController &controller = m_model->app->displayController();
    CommandResult result;
    const QString route = m_options.route;
    const QString section = m_options.section;
    // Two kinds of failure are told apart here: drive() returns false when the file could not be
    // written, while a refusal by the controller arrives in `result`.
    if (!drive([&](auto done) { controller.setRoute(route, section, done); }, result))
        return writingFailed(why);
    if (!result.ok()) {
        why = QStringLiteral("系統 %1 区間 %2 を設定できません。\n%3")
                  .arg(route, section, result.reason);
        return false;
    }
    return m_options.tape ? recordTape(why) : recordSteps(why);
}

// Shows each stop for everyMs and then steps forward, until the last record has had its interval.
// The interval starts after the step has finished, so recording time a step spends waiting on a
// sound lengthens the trip beyond `expected`.
bool TripRecorder::recordSteps(QString &why)
{
    DisplayController &controller = m_model->app->displayController();
    const DisplayModel &model = m_model->app->displayModel();
    const double start = m_nowMs;
    const double expected = start + double(model.state().recordCount) * m_options.everyMs;
    // The floor of 1.0 avoids a division by zero when there are no records. With 20 records at
    // 8000 ms from a start of 0, 80000 ms recorded draws as 0.5.
    const auto progress = [&] { showProgress((m_nowMs) / std::max(1.0, expected)); };
    while (true) {
        // Each stop is shown for one interval, the last one too.
        const double until = m_nowMs + m_options.everyMs;
        // Moves in slices of at most a second so the bar is refreshed during a long interval: 8500
        // ms is eight full slices and one of 500.
        while (m_nowMs < until) {
            if (!advanceBy(std::min(1000.0, until - m_nowMs)))
                return writingFailed(why);
            progress();
        }
        const DisplayState &state = model.state();
        // Tested after the interval, so the last stop is shown in full before the trip ends.
        if (state.record >= state.recordCount)
            return true;
        CommandResult result;
        if (!drive([&](auto done) { controller.step(StepDirection::Forward, done); }, result))
            return writingFailed(why);
        if (!result.ok()) {
            why = QStringLiteral("データ送りができません。\n%1").arg(result.reason);
            return false;
        }
    }
}

// Presses Next for one announcement after another, hearing each out. The loop ends when the
// model's tape position reaches the entry count, so it relies on each press moving that position
// on.
bool TripRecorder::recordTape(QString &why)
{
    DisplayController &controller = m_model->app->displayController();
    const DisplayModel &model = m_model->app->displayModel();
    if (!model.state().tape.available) {
        why = QStringLiteral("系統 %1 の放送用データがないか、音声合成が使えないため、--tape "
                             "では録画できません。")
                  .arg(m_options.route);
        return false;
    }
    const mdlM_Tape &tape = m_model->app->controlPanel().tape().tape();
    const int count = tape.count();
    while (model.state().tape.position < count) {
        const int next = model.state().tape.position + 1;
        // The position counts from 1 and the entries from 0: at position 0 the next is 1, which is
        // entries()[0]. The wait for synthesis comes before pressedAt is taken, so it is not
        // charged to the announcement's interval.
        waitForSpeech(tape.entries()[std::size_t(next) - 1].text);
        const double pressedAt = m_nowMs;
        CommandResult result;
        if (!drive([&](auto done) { controller.tape(TapeAction::Next, done); }, result))
            return writingFailed(why);
        if (!result.ok()) {
            why = QStringLiteral("放送の送りができません。\n%1").arg(result.reason);
            return false;
        }
        // The announcement is heard out, then the next one waits its turn.
        if (!advanceBy(1000.0 / m_fps) ||
            !advanceWhile([this] { return announcing(); }, LongestSoundMs))
            return writingFailed(why);
        // The next press waits for the later of two moments. With everyMs at 8000, an announcement
        // ending 5000 ms after its press gives max(8000, 6000), so 8000; one ending at 12000 gives
        // 13000.
        const double until =
            std::max(pressedAt + m_options.everyMs, m_nowMs + GapAfterAnnouncementMs);
        while (m_nowMs < until) {
            if (!advanceBy(std::min(1000.0, until - m_nowMs)))
                return writingFailed(why);
            // Finished announcements plus the share of the current one: halfway through the third
            // of four is (2 + 0.5) / 4 = 0.625. `until` lies at least GapAfterAnnouncementMs after
            // the press, so the divisor is not zero.
            showProgress((next - 1 + std::min(1.0, (m_nowMs - pressedAt) / (until - pressedAt))) /
                         count);
        }
    }
    return true;
}

bool TripRecorder::writingFailed(QString &why) const
{
    why = m_writer.error();
    return false;
}

// Returns false only for a write failure. A timeout is put into `result` as a failed command, so
// callers must check both.
bool TripRecorder::drive(
    const std::function<void(std::function<void(const CommandResult &)>)> &call,
    CommandResult &result)
{
    bool finished = false;
    // The answer may come during the call itself, in which case the loop below does not run.
    call([&](const CommandResult &answer) {
        result = answer;
        finished = true;
    });
    QDeadlineTimer deadline(60000);
    while (!finished && !m_writeFailed && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!finished && !m_writeFailed)
        result = CommandResult::message(QStringLiteral("操作が終わりません。"));
    return !m_writeFailed;
}

void TripRecorder::waitForSpeech(const QString &text)
{
    // With any other engine, or none, the cast gives null and there is nothing to wait for.
    auto *engine = dynamic_cast<JTalkEngine *>(m_model->app->controlPanel().tape().tape().engine());
    if (!engine)
        return;
    QDeadlineTimer deadline(SpeechWaitMs);
    while (!engine->isPrepared(text) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// True while the speech channel or any voice of the mixer sounds, so other sounds also hold back
// the next announcement.
bool TripRecorder::announcing() const
{
    auto *engine = dynamic_cast<JTalkEngine *>(m_model->app->controlPanel().tape().tape().engine());
    return (engine && engine->channel().isPlaying()) || AudioMixer::instance().anyVoicePlaying();
}

// Takes the frames that fall in [now, now + ms), then moves clock and sound to the end of that
// span. A negative ms counts as zero.
bool TripRecorder::advanceBy(double ms)
{
    const double target = m_nowMs + std::max(0.0, ms);
    while (!m_writeFailed) {
        // Computed from the frame number instead of adding up intervals, so rounding does not
        // build up: at 30 fps frame 30 falls at exactly 1000 ms.
        const double frameAt = double(m_nextFrame) * 1000.0 / m_fps;
        // A frame exactly at the target belongs to the next call. Going from 0 to 100 ms at 30 fps
        // takes frames 0, 1 and 2; frame 3, at 100 ms, waits.
        if (frameAt >= target)
            break;
        if (!takeFrame(frameAt))
            break;
    }
    m_nowMs = target;
    m_clock.set(target);
    mixTo(target);
    return !m_writeFailed;
}

// busy() is asked before each step of one frame, so the end of a sound is noticed with that
// precision and the limit can be overrun by less than a frame.
bool TripRecorder::advanceWhile(const std::function<bool()> &busy, double limitMs)
{
    const double end = m_nowMs + limitMs;
    while (!m_writeFailed && m_nowMs < end && busy())
        advanceBy(1000.0 / m_fps);
    return !m_writeFailed;
}

// The order matters: the clock is set first so that events and the rendering see this frame's
// time, and sound is mixed before events run so that what they start begins at this frame.
bool TripRecorder::takeFrame(double ms)
{
    m_clock.set(ms);
    // What the sound of the moments before this frame is.
    mixTo(ms);
    // Timers and queued work of the program run at their moment.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QImage frame = m_model->app->panel().renderAt(ms, m_options.scale);
    // Sound up to this frame goes to the writer before the picture does.
    if (!m_sound.empty()) {
        if (!m_writer.writeAudio(m_sound.data(), int(m_sound.size() / AudioMixer::Channels)))
            m_writeFailed = true;
        m_sound.clear();
    }
    if (!m_writeFailed && !m_writer.writeVideo(frame, m_nextFrame))
        m_writeFailed = true;
    ++m_nextFrame;
    return !m_writeFailed;
}

void TripRecorder::mixTo(double ms)
{
    AudioMixer &mixer = AudioMixer::instance();
    // The target is an absolute sample count, so rounding errors do not add up from call to call.
    // At a rate of 48000, 100 ms is sample 4800; with 3200 already mixed, 1600 more are made.
    const auto target = std::uint64_t(std::llround(ms * mixer.sampleRate() / 1000.0));
    const std::uint64_t mixed = mixer.framesRendered();
    // A moment already mixed is left alone, which makes repeated calls for the same time harmless
    // and keeps the unsigned difference from wrapping.
    if (target > mixed)
        mixer.advance(int(target - mixed));
}

void TripRecorder::showProgress(double fraction)
{
    if (!m_drawProgress)
        return;
    m_progress.show(fraction, qint64(m_nowMs), m_wall.elapsed());
}

} // namespace faruna
