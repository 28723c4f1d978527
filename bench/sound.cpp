// Sound: how soon a play is heard, how fast Wave files open, and what the sound font costs.
//
//   bench_sound                     all of them
//   bench_sound --benchmark_filter=Latency
//
// Everything plays into SDL's disk driver, writing to a temporary file.

#include "common/Cp932.h"
#include "sound/AudioMixer.h"
#include "sound/MidiSynth.h"
#include "sound/SampleBuffer.h"
#include "sound/SoftLimiter.h"
#include "sound/mci.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

using namespace faruna;

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Opens the mixer on the disk driver: paced in real time like a sound card, or on the manual
// clock when only opening files is measured.
bool openDisk(bool realTime)
{
    AudioMixer &mixer = AudioMixer::instance();
    mci::closeAll();
    mixer.close();
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(scratch().filePath(QStringLiteral("out.f32"))));
    if (realTime)
        qunsetenv("SDL_DISKAUDIODELAY"); // one buffer's time between buffers
    else
        qputenv("SDL_DISKAUDIODELAY", "0");
    mixer.setManualClock(!realTime);
    return mixer.open();
}

void append16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void append32(QByteArray &out, quint32 v)
{
    append16(out, quint16(v & 0xFFFF));
    append16(out, quint16(v >> 16));
}

// One second of a 440 Hz tone, 16-bit.
QString writeWave(const QString &name, int rate, int channels)
{
    QByteArray data;
    for (int i = 0; i < rate; ++i) {
        const auto s = qint16(12000 * std::sin(2 * 3.14159265 * 440 * i / rate));
        for (int c = 0; c < channels; ++c)
            append16(data, quint16(s));
    }
    QByteArray wave("RIFF");
    append32(wave, quint32(36 + data.size()));
    wave += "WAVEfmt ";
    append32(wave, 16);
    append16(wave, 1);
    append16(wave, quint16(channels));
    append32(wave, quint32(rate));
    append32(wave, quint32(rate * channels * 2));
    append16(wave, quint16(channels * 2));
    append16(wave, 16);
    wave += "data";
    append32(wave, quint32(data.size()));
    wave += data;
    const QString path = scratch().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(wave);
    return path;
}

QByteArray openCommand(const QString &path, const char *type, const char *alias)
{
    return toCp932(QStringLiteral("open \"%1\" type %2 alias %3 wait")
                       .arg(path, QLatin1String(type), QLatin1String(alias)));
}

// A MIDI file of three vibraphone notes, like the demo folder's phrase.
QString writeMidi()
{
    // Delta times of 444, 448 and 956 ticks at 480 a quarter.
    const QByteArray track = QByteArray::fromHex("00C00B"
                                                 "00903C70833C803C40"
                                                 "009040708340804040"
                                                 "00904370873C804340"
                                                 "00FF2F00");
    QByteArray midi = QByteArray::fromHex("4D546864000000060000000101E04D54726B");
    for (int shift = 24; shift >= 0; shift -= 8)
        midi.append(char((track.size() >> shift) & 0xFF));
    midi += track;
    const QString path = scratch().filePath(QStringLiteral("phrase.mid"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(midi);
    return path;
}

// From the play command to the mixing of the buffer that holds the sound's first sample, which
// the driver writes out as soon as it is mixed. The sound starts at full level, so that sample is
// the first non-silent one. Commands come at random points of the device's period.
void PlayToFirstSoundLatency(benchmark::State &state)
{
    if (!openDisk(true)) {
        state.SkipWithError("no disk audio driver");
        return;
    }
    AudioMixer &mixer = AudioMixer::instance();
    std::vector<float> loud(std::size_t(mixer.sampleRate()) * 2, 0.5f);
    const auto voice = mixer.addVoice(std::make_shared<SampleBuffer>(loud, mixer.sampleRate()));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase(0, 11000);
    std::vector<double> latencies;
    std::vector<std::uint64_t> startFrames;
    std::uint64_t lateStarts = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
        const std::uint64_t mixedBefore = mixer.framesRendered();
        const auto commanded = AudioMixer::Clock::now();
        mixer.startVoice(voice);
        std::optional<AudioMixer::VoiceStart> start;
        while (!(start = mixer.voiceStart(voice)))
            std::this_thread::yield();
        const double seconds = std::chrono::duration<double>(start->time - commanded).count();
        state.SetIterationTime(std::max(seconds, 0.0));
        latencies.push_back(seconds * 1000);
        // Started in the first buffer mixed after the command, not a later one.
        lateStarts += start->frame > mixedBefore + std::uint64_t(mixer.bufferFrames());
        startFrames.push_back(start->frame);
        mixer.stopVoice(voice);
        // Silence between the plays, so every start shows in the file.
        while (mixer.framesRendered() < start->frame + 2 * std::uint64_t(mixer.bufferFrames()))
            std::this_thread::yield();
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["median_ms"] = latencies[latencies.size() / 2];
        state.counters["max_ms"] = latencies.back();
    }
    state.counters["buffer_ms"] = 1000.0 * mixer.bufferFrames() / mixer.sampleRate();
    state.counters["late_starts"] = double(lateStarts);
    mixer.removeVoice(voice);
    mixer.close();
    // Each start is where the driver's file turns from silence to the sound.
    QFile file(scratch().filePath(QStringLiteral("out.f32")));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const auto fileFrames = std::uint64_t(bytes.size()) / 8;
    const std::uint64_t prefix = fileFrames - std::min(fileFrames, mixer.framesRendered());
    auto left = [&](std::uint64_t frame) {
        float sample = 0;
        if (frame < fileFrames)
            std::memcpy(&sample, bytes.constData() + frame * 8, sizeof sample);
        return sample;
    };
    std::uint64_t misplaced = 0;
    for (std::uint64_t frame : startFrames)
        misplaced += left(prefix + frame) != 0.5f || left(prefix + frame - 1) != 0.0f;
    state.counters["file_misplaced"] = double(misplaced);
}
BENCHMARK(PlayToFirstSoundLatency)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// Opening (and closing) a one-second Wave file once the device is open and a first file was read.
void OpenOneSecondWave(benchmark::State &state)
{
    if (!openDisk(false)) {
        state.SkipWithError("no disk audio driver");
        return;
    }
    const int rate = int(state.range(0));
    const int channels = int(state.range(1));
    const QString path =
        writeWave(QStringLiteral("tone-%1-%2.wav").arg(rate).arg(channels), rate, channels);
    const QByteArray open = openCommand(path, "waveaudio", "w");
    mciSendString(open);
    mciSendString("close w");
    for (auto _ : state) {
        if (mciSendString(open) != mci::NoError) {
            state.SkipWithError("open failed");
            break;
        }
        mciSendString("close w");
    }
    AudioMixer::instance().close();
}
BENCHMARK(OpenOneSecondWave)
    ->Args({48000, 1})
    ->Args({44100, 2})
    ->Args({22050, 1})
    ->Unit(benchmark::kMicrosecond);

// The first MIDI open of the process loads the sound font.
void FirstMidiOpen(benchmark::State &state)
{
    if (!openDisk(false)) {
        state.SkipWithError("no disk audio driver");
        return;
    }
    MidiSynth::discard();
    const QByteArray open = openCommand(writeMidi(), "sequencer", "m");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int result = mciSendString(open);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (result != mci::NoError) {
            state.SkipWithError("no sound font");
            break;
        }
        if (MidiSynth *synth = MidiSynth::current())
            state.counters["soundfont_load_ms"] = synth->soundFontLoadMs();
        mciSendString("close m");
        state.PauseTiming();
        MidiSynth::discard();
        state.ResumeTiming();
    }
    AudioMixer::instance().close();
}
BENCHMARK(FirstMidiOpen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Later MIDI opens reuse the loaded sound font.
void LaterMidiOpen(benchmark::State &state)
{
    if (!openDisk(false)) {
        state.SkipWithError("no disk audio driver");
        return;
    }
    const QByteArray open = openCommand(writeMidi(), "sequencer", "m");
    if (mciSendString(open) != mci::NoError) {
        state.SkipWithError("no sound font");
        return;
    }
    mciSendString("close m");
    const double loadMs = MidiSynth::current()->soundFontLoadMs();
    for (auto _ : state) {
        mciSendString(open);
        mciSendString("close m");
    }
    // Unchanged: the font was not loaded again.
    state.counters["soundfont_load_ms"] = MidiSynth::current()->soundFontLoadMs();
    state.counters["reloaded"] = MidiSynth::current()->soundFontLoadMs() != loadMs;
    AudioMixer::instance().close();
}
BENCHMARK(LaterMidiOpen)->Unit(benchmark::kMicrosecond);

} // namespace

// The output limiter over one device buffer (512 stereo frames): a quiet buffer (every sample
// below the knee, the usual case), a loud one (every sample above it) and a mix of both.
void SoftLimiterBuffer(benchmark::State &state)
{
    const int kind = int(state.range(0));
    std::vector<float> source(std::size_t(AudioMixer::BufferFrames) * AudioMixer::Channels);
    for (std::size_t i = 0; i < source.size(); ++i) {
        const float wave = float(std::sin(double(i) * 0.05));
        const float loud = kind == 1 || (kind == 2 && i % 4 == 0);
        source[i] = loud ? 1.5f * (wave >= 0 ? 1 : -1) + 0.1f * wave : 0.8f * wave;
    }
    std::vector<float> buffer(source.size());
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), buffer.begin());
        SoftLimiter::process(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SoftLimiterBuffer)->ArgName("quiet0_loud1_quarter2")->Arg(0)->Arg(1)->Arg(2);

BENCHMARK_MAIN();
