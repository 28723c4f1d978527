// midi_peaks FILE.mid...: renders each file through the synthesiser as the mixer would, faster
// than real time, and prints its peak level and the frames that pass full scale.

#include "sound/AudioMixer.h"
#include "sound/MidiFile.h"
#include "sound/MidiSynth.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace faruna;

namespace {

// Block size in frames; the playing state and the time limit are checked once per block, so both
// act in whole blocks.
constexpr int Chunk = AudioMixer::BufferFrames;
// Ends the rendering of a sequence that is still playing after ten minutes, such as one that
// repeats.
constexpr double LimitSeconds = 600;

struct Measured
{
    double seconds = 0;
    float peak = 0;           // at the built-in gain
    long long overFrames = 0; // frames with a sample beyond full scale at the built-in gain
    long long overAtUnity = 0;
};

// Returns false if the file can't be read or scanned, or there is no synthesiser or slot for it;
// the result then keeps its zeros.
bool measure(const QString &path, Measured &result)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const auto info = scanMidiFile(bytes);
    MidiSynth *synth = MidiSynth::instance();
    if (!info || !synth)
        return false;
    const int slot = synth->openSequence(bytes, *info);
    if (slot < 0)
        return false;
    synth->play(slot);
    const int rate = AudioMixer::instance().sampleRate();
    // Undoes the built-in gain by scaling, so one rendering gives both counts. With a gain of 0.5,
    // a sample of 0.6 would count as 1.2, over at unity but not as rendered.
    const float unity = float(1.0 / MidiSynth::Gain);
    std::vector<float> buffer(std::size_t(Chunk) * AudioMixer::Channels);
    long long frames = 0;
    while (synth->isPlaying(slot) && frames < LimitSeconds * rate) {
        // Each block starts from silence, so nothing of the block before gets into its peak.
        std::fill(buffer.begin(), buffer.end(), 0.0f);
        {
            // The audio thread waits for the manual clock meanwhile.
            auto held = AudioMixer::instance().lock();
            synth->mix(buffer.data(), Chunk);
        }
        for (int i = 0; i < Chunk; ++i) {
            // Samples are interleaved left and right. The louder one stands for the frame, so a
            // frame with both over full scale counts once.
            const float louder = std::max(std::fabs(buffer[2 * i]), std::fabs(buffer[2 * i + 1]));
            result.peak = std::max(result.peak, louder);
            result.overFrames += louder > 1.0f;
            result.overAtUnity += louder * unity > 1.0f;
        }
        frames += Chunk;
    }
    synth->closeSequence(slot);
    // Counts whole blocks, so the length is rounded up to the end of the last one.
    result.seconds = double(frames) / rate;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the mixer opens its device, so that no sound hardware is needed.
    qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    AudioMixer &mixer = AudioMixer::instance();
    mixer.setManualClock(true);
    if (!mixer.open()) {
        std::fputs("no audio device\n", stderr);
        return 1;
    }
    std::printf("gain %.3f\n%-36s %8s %9s %9s %10s %10s\n", MidiSynth::Gain, "file", "seconds",
                "peak", "peak@1.0", "over", "over@1.0");
    float loudest = 0;
    int failed = 0;
    for (const QString &path : app.arguments().mid(1)) {
        Measured m;
        // A file that fails is reported and skipped; the rest are still measured, and the exit
        // code becomes 1.
        if (!measure(path, m)) {
            std::printf("%-36s cannot play\n", qPrintable(QFileInfo(path).fileName()));
            ++failed;
            continue;
        }
        loudest = std::max(loudest, m.peak);
        std::printf("%-36s %8.1f %9.3f %9.3f %10lld %10lld\n",
                    qPrintable(QFileInfo(path).fileName()), m.seconds, m.peak,
                    m.peak / MidiSynth::Gain, m.overFrames, m.overAtUnity);
    }
    std::printf("loudest peak %.3f (%.3f at gain 1.0)\n", loudest, loudest / MidiSynth::Gain);
    mixer.close();
    return failed ? 1 : 0;
}
