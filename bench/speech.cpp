// Speech: how soon a press on "送り" is heard for a prepared announcement, what a cold
// (not prepared) announcement costs, whether preparing a tape disturbs the window's frames, and
// what quick presses on a tape not yet prepared cost the window and the machine. The stop
// button: press to the chime's first sample, the chime's end to the announcement's first
// sample, and the generated tape of a 301-stop route prepared behind a running event loop.
//
//   bench_speech
//   bench_speech --benchmark_filter=Cold
//   bench_speech --benchmark_filter=QuickPresses
//   bench_speech --benchmark_filter='StopKey|StopChime'
//   bench_speech --benchmark_filter=GeneratedTape
//
// Speech plays into SDL's disk driver, paced in real time like a sound card. Needs Open JTalk
// and a voice (scripts/setup installs them).

#include "../tests/support/ChildProcesses.h"
#include "app/Form1.h"
#include "common/Fonts.h"
#include "common/ProgramKeys.h"
#include "display/DisplayController.h"
#include "display/DisplayModel.h"
#include "settings/ModelSettings.h"
#include "sound/AudioMixer.h"
#include "sound/JTalkEngine.h"
#include "sound/OpenJTalk.h"
#include "sound/SampleBuffer.h"
#include "stop/StopAnnouncer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <thread>
#include <unistd.h>

using namespace faruna;
using faruna::test::childProcesses;

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The intervals between turns of a precise timer on the window's thread while it runs: how long
// the event loop was kept from it. Every interval goes to `all` when given.
class LoopIntervals
{
public:
    explicit LoopIntervals(int intervalMs, std::vector<double> *all = nullptr)
    {
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this, all] {
            const qint64 now = m_clock.nsecsElapsed();
            const double ms = (now - m_last) / 1e6;
            m_largestMs = std::max(m_largestMs, ms);
            if (all)
                all->push_back(ms);
            m_last = now;
        });
        m_timer.start(intervalMs);
    }
    void stop() { m_timer.stop(); }
    double largestMs() const { return m_largestMs; }

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_largestMs = 0;
    QTimer m_timer;
};

bool openDisk()
{
    AudioMixer &mixer = AudioMixer::instance();
    mixer.close();
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(scratch().filePath(QStringLiteral("out.f32"))));
    qunsetenv("SDL_DISKAUDIODELAY");
    mixer.setManualClock(false);
    return mixer.open();
}

// Runs the event loop until done() holds, looking at least every millisecond.
template <typename Done> void runUntil(Done done)
{
    QTimer tick;
    tick.start(1);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A 40-character announcement, different for every n so that nothing is cached.
QString fortyCharacters(int n)
{
    QString text =
        QStringLiteral("次は、市役所前です。お降りの方はお知らせください。運賃は%1円です。")
            .arg(100 + n % 900);
    return text.left(40);
}

std::unique_ptr<JTalkEngine> makeEngine(benchmark::State &state)
{
    if (!openDisk()) {
        state.SkipWithError("no disk audio driver");
        return nullptr;
    }
    auto engine = JTalkEngine::create({});
    if (!engine)
        state.SkipWithError("Open JTalk or its voice is not installed");
    return engine;
}

// The moments the mixer mixed a period, from its output tap (which must only copy).
class PeriodClock
{
public:
    PeriodClock()
    {
        AudioMixer::instance().setOutputTap([this](const float *, int, std::uint64_t) {
            if (m_count < m_times.size())
                m_times[m_count++] = AudioMixer::Clock::now();
        });
    }
    ~PeriodClock() { AudioMixer::instance().setOutputTap({}); }
    // The longest time between two periods mixed, in milliseconds.
    double longestMs()
    {
        AudioMixer::instance().setOutputTap({});
        double longest = 0;
        for (std::size_t i = 1; i < m_count; ++i)
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(m_times[i] - m_times[i - 1]).count());
        return longest;
    }

private:
    std::vector<AudioMixer::Clock::time_point> m_times =
        std::vector<AudioMixer::Clock::time_point>(1 << 16);
    std::size_t m_count = 0; // under the mixer's lock
};

// The goal: heard in the first buffer's time after the press.
bool late(double seconds)
{
    return seconds * AudioMixer::instance().sampleRate() > AudioMixer::BufferFrames;
}

// What every press measure reports beside its latencies: the goal, the device's period, the
// longest time between two periods and whether the audio thread ran at a real-time priority.
void reportDevice(benchmark::State &state, PeriodClock &periods)
{
    const AudioMixer &mixer = AudioMixer::instance();
    state.counters["buffer_ms"] = 1000.0 * AudioMixer::BufferFrames / mixer.sampleRate();
    state.counters["period_ms"] = 1000.0 * mixer.bufferFrames() / mixer.sampleRate();
    state.counters["longest_period_ms"] = periods.longestMs();
    state.counters["realtime"] = mixer.audioThreadRealTime() ? 1 : 0;
}

void report(benchmark::State &state, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
}

// Presses at a random moment of the device's period (press()), waits for the engine's channel
// to start (turn() between looks), puts everything back (reset()): the time from the press to
// the mixing of the buffer that holds the first sample, and how many were late.
template <typename Press, typename Turn, typename Reset>
void pressesToFirstSample(benchmark::State &state, JTalkEngine &engine, unsigned seed, Press press,
                          Turn turn, Reset reset)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> phase(0, 11000);
    std::vector<double> latencies;
    std::uint64_t lateStarts = 0;
    PeriodClock periods;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
        const auto pressed = AudioMixer::Clock::now();
        press();
        std::optional<AudioMixer::Clock::time_point> start;
        while (!(start = engine.channel().started()))
            turn();
        const double seconds = std::chrono::duration<double>(*start - pressed).count();
        state.SetIterationTime(std::max(seconds, 0.0));
        latencies.push_back(seconds * 1000);
        lateStarts += late(seconds);
        reset();
    }
    report(state, latencies);
    reportDevice(state, periods);
    state.counters["late_starts"] = double(lateStarts);
}

// From the press (Speak) to the mixing of the buffer that holds the first sample.
void PreparedPressToFirstSample(benchmark::State &state)
{
    auto engine = makeEngine(state);
    if (!engine)
        return;
    AudioMixer &mixer = AudioMixer::instance();
    const QString text = QStringLiteral("次は、本町一丁目です。");
    engine->prepare({text});
    runUntil([&] { return engine->isPrepared(text); });
    pressesToFirstSample(
        state, *engine, 7, [&] { engine->Speak(text); }, [] { std::this_thread::yield(); },
        [&] { engine->Stop(); });
    engine.reset();
    mixer.close();
}
BENCHMARK(PreparedPressToFirstSample)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

// A 40-character announcement spoken before it was prepared: press to first sample.
void ColdFortyCharacters(benchmark::State &state)
{
    auto engine = makeEngine(state);
    if (!engine)
        return;
    std::vector<double> latencies;
    int n = 0;
    for (auto _ : state) {
        const QString text = fortyCharacters(n++);
        const auto pressed = AudioMixer::Clock::now();
        engine->Speak(text);
        std::optional<AudioMixer::Clock::time_point> start;
        runUntil([&] { return (start = engine->channel().started()).has_value(); });
        const double seconds = std::chrono::duration<double>(*start - pressed).count();
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1000);
        // The rest of the text is still being made (a stop would kill it); the next press should
        // find the machine idle.
        runUntil([&] { return engine->isPrepared(text); });
        engine->Stop();
    }
    report(state, latencies);
    engine.reset();
    AudioMixer::instance().close();
}
BENCHMARK(ColdFortyCharacters)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A 20-entry tape prepared in the background while the window's thread runs a 60 Hz frame
// timer: the longest frame, against the same timer with nothing being prepared.
void PrepareTwentyEntriesFrameTime(benchmark::State &state)
{
    auto engine = makeEngine(state);
    if (!engine)
        return;
    constexpr int FrameMs = 16;
    // Every frame interval of a 60 Hz timer on the window's thread while done() is false.
    const auto frames = [](const std::function<bool()> &done, std::vector<double> &into) {
        const LoopIntervals frame(FrameMs, &into);
        runUntil(done);
    };
    const auto percentile = [](std::vector<double> v, double p) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
    };
    std::vector<double> busy;
    std::vector<double> idle;
    double preparedSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        QStringList tape;
        for (int i = 0; i < 20; ++i)
            tape.append(QStringLiteral("%1番のりば、次は、市役所前です。").arg(round * 20 + i + 1));
        ++round;
        QElapsedTimer took;
        took.start();
        engine->prepare(tape);
        frames(
            [&] {
                return std::all_of(tape.begin(), tape.end(),
                                   [&](const QString &t) { return engine->isPrepared(t); });
            },
            busy);
        const qint64 busyMs = took.elapsed();
        preparedSeconds += busyMs / 1000.0;
        state.SetIterationTime(busyMs / 1000.0);
        // The same timer for as long again with nothing being prepared: the machine's own jitter.
        QElapsedTimer quiet;
        quiet.start();
        frames([&] { return quiet.elapsed() > busyMs; }, idle);
    }
    state.counters["frame_ms"] = FrameMs;
    state.counters["preparing_p99_frame_ms"] = percentile(busy, 0.99);
    state.counters["preparing_max_frame_ms"] = percentile(busy, 1.0);
    state.counters["idle_p99_frame_ms"] = percentile(idle, 0.99);
    state.counters["idle_max_frame_ms"] = percentile(idle, 1.0);
    state.counters["tape_prepared_s"] = preparedSeconds / std::max(round, 1);
    engine.reset();
    AudioMixer::instance().close();
}
BENCHMARK(PrepareTwentyEntriesFrameTime)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

// Thirty presses of "送り" in three seconds (stop, then speak the next entry) right after a
// route setting, while the 30-entry tape is still being prepared: the longest the window's
// event loop went without turning (a 1 ms timer), the most synthesiser processes at once, and
// how soon the last press was heard. Counted from the first press until the last one is heard.
void QuickPressesOnUnpreparedTape(benchmark::State &state)
{
    if (!openDisk()) {
        state.SkipWithError("no disk audio driver");
        return;
    }
    constexpr int Presses = 30;
    constexpr int PressMs = 100;
    double worstGap = 0;
    double idleGap = 0;
    int mostChildren = 0;
    double lastHeardMs = 0;
    int round = 0;
    for (auto _ : state) {
        auto engine = JTalkEngine::create({});
        if (!engine) {
            state.SkipWithError("Open JTalk or its voice is not installed");
            return;
        }
        QStringList tape;
        for (int i = 0; i < Presses; ++i)
            tape.append(
                QStringLiteral("%1番のりば、次は、市役所前です。お降りの方はお知らせください。")
                    .arg(round * Presses + i + 1));
        ++round;

        // Counted on a thread of its own, so that reading /proc does not make the gaps.
        std::atomic<bool> counting{true};
        std::atomic<int> children{0};
        std::thread counter([&] {
            while (counting) {
                children = std::max(children.load(), childProcesses());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

        QElapsedTimer clock;
        clock.start();
        LoopIntervals tick(1);

        engine->prepare(tape);
        int pressed = 0;
        AudioMixer::Clock::time_point lastPress;
        QTimer press;
        press.setTimerType(Qt::PreciseTimer);
        QObject::connect(&press, &QTimer::timeout, [&] {
            engine->Stop();
            lastPress = AudioMixer::Clock::now();
            engine->Speak(tape[pressed++]);
            if (pressed == Presses)
                press.stop();
        });
        const qint64 began = clock.elapsed();
        press.start(PressMs);
        std::optional<AudioMixer::Clock::time_point> heard;
        runUntil([&] {
            return pressed == Presses && (heard = engine->channel().started()).has_value();
        });
        const qint64 busyMs = clock.elapsed() - began;
        tick.stop();
        counting = false;
        counter.join();
        worstGap = std::max(worstGap, tick.largestMs());
        mostChildren = std::max(mostChildren, children.load());
        lastHeardMs = std::max(
            lastHeardMs, std::chrono::duration<double, std::milli>(*heard - lastPress).count());
        state.SetIterationTime(busyMs / 1000.0);
        engine.reset();

        // The same timer as long again with no speech at all: the machine's own jitter.
        QElapsedTimer idle;
        idle.start();
        const LoopIntervals quiet(1);
        runUntil([&] { return idle.elapsed() > busyMs; });
        idleGap = std::max(idleGap, quiet.largestMs());
    }
    state.counters["max_gap_ms"] = worstGap;
    state.counters["idle_max_gap_ms"] = idleGap;
    state.counters["max_children"] = mostChildren;
    state.counters["last_press_heard_ms"] = lastHeardMs;
    AudioMixer::instance().close();
}
BENCHMARK(QuickPressesOnUnpreparedTape)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

// The console as far as the stop button needs one: it lights the lamp in the model.
class StopOnlyConsole : public DisplayConsole
{
public:
    explicit StopOnlyConsole(DisplayModel &model) : m_model(model) {}
    CommandResult runSetRoute(const QString &, const QString &) override { return {}; }
    CommandResult runStep(StepDirection) override { return {}; }
    CommandResult runErase(bool) override { return {}; }
    CommandResult runBacklight(int) override { return {}; }
    CommandResult runLateNight(bool) override { return {}; }
    CommandResult runTape(TapeAction) override { return {}; }
    CommandResult runScroll(std::optional<int>, std::optional<int>) override { return {}; }
    CommandResult runStopRequest() override
    {
        DisplayModel::Transaction update = m_model.begin();
        update->stopRequested = true;
        return {};
    }

private:
    DisplayModel &m_model;
};

// The panel, its model and controller and the stop button, speaking through engine.
struct StopRig
{
    explicit StopRig(JTalkEngine &engine)
        : panel(QStringLiteral("bench")), console(model), controller(console),
          settings(scratch().filePath(QStringLiteral("bench.conf"))),
          announcer(panel, keys, window, model, controller, settings, [&engine] { return &engine; })
    {
        announcer.engineReady();
    }
    void putOut()
    {
        DisplayModel::Transaction update = model.begin();
        update->stopRequested = false;
    }

    DisplayModel model;
    Form1 panel;
    ProgramKeys keys;
    QWidget window; // the console's place: enabled
    StopOnlyConsole console;
    DisplayController controller;
    ModelSettings settings;
    StopAnnouncer announcer;
};

// From the stop button's press (what its key runs) to the mixing of the period that holds the
// chime's first sample; the request goes on through the controller, the model and the announcer,
// which add the announcement. A press lands at a random moment of the device's period; late: not
// mixed within one buffer's time (10.7 ms at 48 kHz).
void StopKeyToChime(benchmark::State &state)
{
    auto engine = makeEngine(state);
    if (!engine)
        return;
    AudioMixer &mixer = AudioMixer::instance();
    StopRig rig(*engine);
    const QString text = rig.announcer.stopSettings().text;
    runUntil([&] { return engine->isPrepared(text); });
    rig.announcer.chime(); // made once at the device's rate, as the first press makes it
    pressesToFirstSample(
        state, *engine, 11, [&] { rig.announcer.pressStopButton(); },
        [] { QCoreApplication::processEvents(); },
        [&] {
            engine->Stop();
            rig.putOut();
        });
    mixer.close();
}
BENCHMARK(StopKeyToChime)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// From the chime's last sample to the prepared announcement's first, on the mixed output
// (manual clock): where the announcement's sound begins after the chime, in milliseconds.
void StopChimeEndToAnnouncement(benchmark::State &state)
{
    AudioMixer &mixer = AudioMixer::instance();
    mixer.close();
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(scratch().filePath(QStringLiteral("out.f32"))));
    qputenv("SDL_DISKAUDIODELAY", "0");
    mixer.setManualClock(true);
    mixer.setRecording(true);
    if (!mixer.open()) {
        state.SkipWithError("no disk audio driver");
        return;
    }
    auto engine = JTalkEngine::create({});
    if (!engine) {
        state.SkipWithError("Open JTalk or its voice is not installed");
        return;
    }
    const QString text = QStringLiteral("次、とまります。");
    engine->keepPrepared({text});
    runUntil([&] { return engine->isPrepared(text); });
    const auto chime = SampleBuffer::fromWave(StopAnnouncer::builtinChime(), mixer.sampleRate());
    // The announcement's own leading silence, made once more on its own: not a gap.
    const auto own = SampleBuffer::fromWave(
        synthesize(*findOpenJTalk(), chooseVoice({}, installedVoices()), {}, text, false).wave,
        mixer.sampleRate());
    std::size_t lead = 0;
    while (own && lead < own->frames() && own->data()[lead * SampleBuffer::Channels] == 0.0f)
        ++lead;
    std::vector<double> gaps;
    for (auto _ : state) {
        const std::uint64_t from = mixer.framesRendered();
        engine->speakAfter(chime, text);
        mixer.advance(int(chime->frames()) + 8 * mixer.bufferFrames());
        const std::vector<float> out = mixer.recorded();
        // The first sound after the chime's end (from + its frames), less the announcement's own
        // leading silence.
        const std::size_t end = std::size_t(from + chime->frames());
        std::size_t first = end;
        while (first * 2 < out.size() && out[first * 2] == 0.0f)
            ++first;
        const double ms =
            1000.0 * (double(first) - double(end) - double(lead)) / mixer.sampleRate();
        gaps.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        engine->Stop();
    }
    report(state, gaps);
    state.counters["buffer_ms"] = 1000.0 * mixer.bufferFrames() / mixer.sampleRate();
    engine.reset();
    mixer.close();
    mixer.setManualClock(false);
    mixer.setRecording(false);
}
BENCHMARK(StopChimeEndToAnnouncement)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// This process's resident memory in bytes, from /proc.
double residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return 0;
}

// The tape of a route of 301 stops built from the stop names and prepared in the background,
// while a 1 ms timer runs on the window's thread: the time to build it, to prepare it (as far
// as the speech cache holds), the largest gap of the event loop meanwhile, and the memory the
// prepared speech takes (the cache's own count, and how much the process grew).
void GeneratedTape301Stops(benchmark::State &state)
{
    auto engine = makeEngine(state);
    if (!engine)
        return;
    for (auto _ : state) {
        const double residentBefore = residentBytes();
        QStringList stops;
        for (int i = 0; i < 301; ++i)
            stops << QStringLiteral("市役所前%1番").arg(i + 1);
        QElapsedTimer took;
        took.start();
        AnnouncerSettings settings;
        settings.generate = true;
        const std::vector<TapeEntry> tape = generateTape(stops, settings);
        QStringList texts;
        for (const TapeEntry &entry : tape)
            texts << entry.text;
        engine->prepare(texts);
        const double builtMs = took.nsecsElapsed() / 1e6;

        const LoopIntervals tick(1);
        // Until every entry is ready, or the speech cache is full and preparing has stopped
        // (nothing made for five seconds).
        QElapsedTimer sinceMade;
        sinceMade.start();
        qint64 lastMadeMs = 0;
        const auto connection = QObject::connect(engine.get(), &JTalkEngine::synthesised, [&] {
            lastMadeMs = took.elapsed();
            sinceMade.restart();
        });
        const auto prepared = [&] {
            return int(std::count_if(texts.begin(), texts.end(),
                                     [&](const QString &t) { return engine->isPrepared(t); }));
        };
        runUntil([&] { return prepared() == texts.size() || sinceMade.elapsed() > 5000; });
        QObject::disconnect(connection);
        state.SetIterationTime(lastMadeMs / 1000.0);
        state.counters["entries"] = double(texts.size());
        state.counters["entries_prepared"] = prepared();
        state.counters["build_and_hand_over_ms"] = builtMs;
        state.counters["prepared_s"] = lastMadeMs / 1000.0;
        state.counters["largest_loop_gap_ms"] = tick.largestMs();
        state.counters["cache_MiB"] = double(engine->cacheBytes()) / (1 << 20);
        state.counters["cache_limit_MiB"] = double(JTalkEngine::MaxCacheBytes) / (1 << 20);
        state.counters["resident_growth_MiB"] = (residentBytes() - residentBefore) / (1 << 20);
    }
    engine.reset();
    AudioMixer::instance().close();
}
BENCHMARK(GeneratedTape301Stops)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // The stop button's benchmarks put a panel on an offscreen screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    installFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
