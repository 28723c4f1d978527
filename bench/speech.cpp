// Speech: how soon a press on "送り" is heard for a prepared announcement, what a cold
// (not prepared) announcement costs, and whether preparing a tape disturbs the window's frames.
//
//   bench_speech
//   bench_speech --benchmark_filter=Cold
//
// Speech plays into SDL's disk driver, paced in real time like a sound card. Needs Open JTalk
// and a voice (scripts/setup installs them).

#include "sound/AudioMixer.h"
#include "sound/JTalkEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <thread>

using namespace faruna;

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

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

void report(benchmark::State &state, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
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
    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase(0, 11000);
    std::vector<double> latencies;
    std::uint64_t lateStarts = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
        const auto pressed = AudioMixer::Clock::now();
        engine->Speak(text);
        std::optional<AudioMixer::Clock::time_point> start;
        while (!(start = engine->channel().started()))
            std::this_thread::yield();
        const double seconds = std::chrono::duration<double>(*start - pressed).count();
        state.SetIterationTime(std::max(seconds, 0.0));
        latencies.push_back(seconds * 1000);
        // Heard in the first buffer mixed after the press, not a later one.
        lateStarts += seconds * mixer.sampleRate() > mixer.bufferFrames();
        engine->Stop();
    }
    report(state, latencies);
    state.counters["buffer_ms"] = 1000.0 * mixer.bufferFrames() / mixer.sampleRate();
    state.counters["late_starts"] = double(lateStarts);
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
        engine->Stop();
        // The rest of the text is still being made; the next press should find the machine idle.
        runUntil([&] { return engine->isPrepared(text); });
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
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        QTimer frame;
        frame.setTimerType(Qt::PreciseTimer);
        QObject::connect(&frame, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            into.push_back((now - last) / 1e6);
            last = now;
        });
        frame.start(FrameMs);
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
