#pragma once
// Sound tests play into SDL's disk driver with the mixer's manual clock: every buffer the test
// asks for is mixed and written to a file of its own, so a test reads back exactly what was
// heard, frame by frame, and when each sound began and ended.

#include "sound/AudioMixer.h"
#include "sound/OpenJTalk.h"
#include "support/ChildProcesses.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace faruna::test {

// A Wave file in memory: 16-bit PCM (or 8-bit when bits is 8).
QByteArray waveBytes(const std::vector<std::int16_t> &samples, int rate, int channels = 1,
                     int bits = 16);
// `frames` frames of one constant level (a full-scale fraction such as 0.25, exact in 16 bits).
std::vector<std::int16_t> level(double value, int frames);
std::vector<std::int16_t> operator+(std::vector<std::int16_t> a,
                                    const std::vector<std::int16_t> &b);

// A format-0 MIDI file of one track; each event is its delta time then its bytes.
struct MidiEvent
{
    std::uint32_t delta;
    std::vector<std::uint8_t> bytes;
};
QByteArray midiBytes(const std::vector<MidiEvent> &events, int division = 480,
                     bool endOfTrack = true);
// One note of `ms` milliseconds at 120 beats a minute (480 ticks a half second).
QByteArray oneNoteMidi(int key, int ms, int program = 0);

// A stretch of equal samples in the mixed output.
struct Span
{
    float value;
    std::size_t frames;
    bool operator==(const Span &other) const = default;
};
void PrintTo(const Span &run, std::ostream *os);
// Splits samples into stretches of values within `tolerance` of the stretch's first value.
std::vector<Span> spans(const std::vector<float> &samples, float tolerance = 1e-6f);

class DiskAudioTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Mixes whole buffers until at least `frames` more frames are out.
    void render(int frames);
    // Closes every sound and the device, and returns all that was mixed since the device
    // opened: exactly the buffers render() asked for. Of each frame it returns the left or the
    // right sample, or the louder of the two. Asked again, it returns the same.
    enum class Take
    {
        Left,
        Right,
        Louder,
    };
    std::vector<float> output(Take take = Take::Left);

    QString writeFile(const QString &name, const QByteArray &bytes);
    // A Wave file of constant level at the device rate.
    QString levelWave(const QString &name, double value, int frames);

    int rate() const { return m_rate; }
    QString folder() const { return m_dir.path(); }

    AudioMixer &m_mixer = AudioMixer::instance();

private:
    QTemporaryDir m_dir;
    QString m_output;
    int m_rate = 0;
};

// The disk driver with the real synthesiser and the first installed voice; skipped where Open
// JTalk, its dictionary or a voice is missing.
class SpeechDiskTest : public DiskAudioTest
{
protected:
    void SetUp() override;

    JTalkSetup m_setup;
    QString m_voice;
};

// Turns the event loop, at least once a millisecond, until done() holds or `limitMs` have
// passed; true when done() held.
bool runEventsUntil(const std::function<bool()> &done, int limitMs = 30000);

// The sample files of the demo folder.
QString sampleFile(const QString &name);

} // namespace faruna::test
