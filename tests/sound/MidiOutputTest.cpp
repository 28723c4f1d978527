// MIDI files through the shared synthesiser, heard in the disk driver's output.

#include "SoundTestSupport.h"
#include "sound/MidiSynth.h"
#include "sound/SoftLimiter.h"
#include "sound/mci.h"
#include "sound/mdlSndAPI.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;
using faruna::mdlSndAPI::PlaySoundFile;

namespace {

constexpr int Buffer = AudioMixer::BufferFrames;

float peak(const std::vector<float> &samples, std::size_t from, std::size_t to)
{
    float loudest = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        loudest = std::max(loudest, std::fabs(samples[i]));
    return loudest;
}

// The last sample louder than the noise floor, or 0.
std::size_t lastSound(const std::vector<float> &samples)
{
    for (std::size_t i = samples.size(); i-- > 0;) {
        if (std::fabs(samples[i]) > 1e-4f)
            return i;
    }
    return 0;
}

class MidiOutput : public DiskAudioTest
{
protected:
    // Renders buffer by buffer until the alias stops playing; returns the frames mixed by then,
    // or 0 when it still plays after `limitMs`.
    std::uint64_t renderUntilEnded(const QString &alias, int limitMs)
    {
        const std::uint64_t limit = std::uint64_t(limitMs) * std::uint64_t(rate()) / 1000;
        while (mci::isPlaying(alias)) {
            if (m_mixer.framesRendered() > limit)
                return 0;
            render(Buffer);
        }
        return m_mixer.framesRendered();
    }
};

TEST_F(MidiOutput, PhraseSoundsAndEndsWhenItsLastNoteHasDiedAway)
{
    PlaySoundFile(sampleFile(QStringLiteral("phrase.mid")), QStringLiteral("S1"), 0, 0);
    ASSERT_TRUE(mci::isOpen(QStringLiteral("busS1")));
    ASSERT_TRUE(mci::isPlaying(QStringLiteral("busS1")));
    // The phrase lasts 2.5 s; its vibraphone rings a little longer.
    const std::uint64_t ended = renderUntilEnded(QStringLiteral("busS1"), 8000);
    ASSERT_GT(ended, 0u) << "still playing after 8 s";
    EXPECT_GE(double(ended), 2.5 * rate());
    render(4 * Buffer);
    const auto out = output(Take::Louder);
    EXPECT_GT(peak(out, 0, out.size()), 0.1f);
    // Over when the sound is: the end comes within two buffers of the last audible sample.
    EXPECT_LE(ended - lastSound(out), std::uint64_t(2 * Buffer));
    EXPECT_LE(lastSound(out), ended);
}

TEST_F(MidiOutput, StopAndCloseCutTheNotesAtOnce)
{
    writeFile(QStringLiteral("long.mid"), oneNoteMidi(60, 3000, 19)); // organ, holds its level
    PlaySoundFile(folder() + QStringLiteral("/long.mid"), QStringLiteral("S2"), 0, 0);
    render(20 * Buffer);
    mciSendString("stop busS2");
    EXPECT_FALSE(mci::isPlaying(QStringLiteral("busS2")));
    render(4 * Buffer);
    mciSendString("play busS2 from 0");
    render(20 * Buffer);
    mciSendString("close busS2");
    render(4 * Buffer);
    const auto out = output();
    EXPECT_GT(peak(out, 10 * Buffer, 20 * Buffer), 0.05f);
    EXPECT_EQ(peak(out, 20 * Buffer, 24 * Buffer), 0.0f);
    EXPECT_GT(peak(out, 34 * Buffer, 44 * Buffer), 0.05f);
    EXPECT_EQ(peak(out, 44 * Buffer, 48 * Buffer), 0.0f);
}

TEST_F(MidiOutput, FilesOnTwoChannelsShareOneSoundFontAndKeepTheirOwnNotes)
{
    writeFile(QStringLiteral("one.mid"), oneNoteMidi(60, 3000, 19));
    writeFile(QStringLiteral("two.mid"), oneNoteMidi(67, 3000, 19));
    PlaySoundFile(folder() + QStringLiteral("/one.mid"), QStringLiteral("S1"), 0, 0);
    MidiSynth *synth = MidiSynth::current();
    ASSERT_NE(synth, nullptr);
    const double loadMs = synth->soundFontLoadMs();
    EXPECT_GT(loadMs, 0.0);
    PlaySoundFile(folder() + QStringLiteral("/two.mid"), QStringLiteral("S2"), 0, 0);
    EXPECT_EQ(MidiSynth::current(), synth);
    EXPECT_EQ(synth->soundFontLoadMs(), loadMs);
    EXPECT_EQ(synth->openSequenceCount(), 2);
    render(20 * Buffer);
    // Closing one file leaves the other's note sounding.
    mciSendString("close busS1");
    render(20 * Buffer);
    EXPECT_TRUE(mci::isPlaying(QStringLiteral("busS2")));
    mciSendString("close busS2");
    render(4 * Buffer);
    const auto out = output();
    EXPECT_GT(peak(out, 30 * Buffer, 40 * Buffer), 0.05f);
    EXPECT_EQ(peak(out, 40 * Buffer, 44 * Buffer), 0.0f);
}

TEST_F(MidiOutput, EverySlotTakenRefusesTheNextFile)
{
    const QString path = writeFile(QStringLiteral("a.mid"), oneNoteMidi(60, 100));
    for (int i = 0; i < MidiSynth::Slots; ++i) {
        EXPECT_EQ(mciSendString(QStringLiteral("open \"%1\" type sequencer alias m%2 wait")
                                    .arg(path)
                                    .arg(i)
                                    .toUtf8()),
                  mci::NoError);
    }
    EXPECT_EQ(mciSendString(
                  QStringLiteral("open \"%1\" type sequencer alias more wait").arg(path).toUtf8()),
              mci::TooManyDevices);
    // A closed one frees its slot.
    mciSendString("close m3");
    EXPECT_EQ(mciSendString(
                  QStringLiteral("open \"%1\" type sequencer alias more wait").arg(path).toUtf8()),
              mci::NoError);
}

TEST_F(MidiOutput, SynchronousMidiPlayReturnsAfterTheLastNote)
{
    writeFile(QStringLiteral("short.mid"), oneNoteMidi(72, 200, 0));
    // The clock runs while the play waits, so it stops at the buffer where the wait ended.
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (mci::holdsWait(QStringLiteral("busS3")))
            render(Buffer);
    });
    clock.start(0);
    PlaySoundFile(folder() + QStringLiteral("/short.mid"), QStringLiteral("S3"), -1, 0);
    clock.stop();
    const std::uint64_t returned = m_mixer.framesRendered();
    EXPECT_GE(returned, std::uint64_t(rate() / 5));
    EXPECT_LE(returned,
              std::uint64_t(rate() / 5 + rate() * MidiSynth::ReleaseWaitMs / 1000 + 2 * Buffer));
    const auto out = output(Take::Louder);
    EXPECT_GT(peak(out, 0, std::size_t(rate() / 5)), 0.05f);
}

TEST_F(MidiOutput, SynchronousPlayLeavesALongReleaseSoundingByItself)
{
    // A warm pad rings for seconds after its note-off; the wait ends 0.3 s into that tail.
    writeFile(QStringLiteral("pad.mid"), oneNoteMidi(60, 500, 89));
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (mci::holdsWait(QStringLiteral("busS3")))
            render(Buffer);
    });
    clock.start(0);
    PlaySoundFile(folder() + QStringLiteral("/pad.mid"), QStringLiteral("S3"), -1, 0);
    clock.stop();
    const std::uint64_t returned = m_mixer.framesRendered();
    const auto noteEnd = std::uint64_t(rate() / 2);
    const auto tail = std::uint64_t(rate() * MidiSynth::ReleaseWaitMs / 1000);
    EXPECT_GE(returned, noteEnd + tail);
    EXPECT_LE(returned, noteEnd + tail + 2 * Buffer);
    EXPECT_TRUE(mci::isPlaying(QStringLiteral("busS3")));
    render(rate() / 2);
    const auto out = output(Take::Louder);
    // Still sounding after the wait, then dying away.
    EXPECT_GT(peak(out, returned, returned + Buffer), 0.005f);
    EXPECT_GT(lastSound(out), returned + 4 * Buffer);
}

// A dense chord of loud saw-tooth leads: its peak at gain 1.0 would be far past full scale.
QByteArray loudChordMidi()
{
    std::vector<MidiEvent> events = {{0, {0xC0, 81}}, {0, {0xB0, 7, 127}}, {0, {0xB0, 11, 127}}};
    const std::uint8_t keys[] = {48, 55, 60, 64, 67, 72};
    for (std::uint8_t key : keys)
        events.push_back({0, {0x90, key, 127}});
    for (std::size_t i = 0; i < std::size(keys); ++i)
        events.push_back({i == 0 ? 480u : 0u, {0x80, keys[i], 64}});
    return midiBytes(events);
}

TEST_F(MidiOutput, LoudArrangementStaysBelowFullScale)
{
    PlaySoundFile(writeFile(QStringLiteral("loud.mid"), loudChordMidi()), QStringLiteral("S1"), 0,
                  0);
    ASSERT_TRUE(mci::isPlaying(QStringLiteral("busS1")));
    ASSERT_GT(renderUntilEnded(QStringLiteral("busS1"), 5000), 0u);
    const auto out = output(Take::Louder);
    const float loudest = peak(out, 0, out.size());
    EXPECT_GT(loudest / MidiSynth::Gain, 1.2) << "the fixture would clip at gain 1.0";
    // Below the limiter's knee: the synthesiser's gain alone keeps it clean.
    EXPECT_LT(loudest, SoftLimiter::Knee);
    EXPECT_GT(loudest, 0.2f);
}

// A format-1 file of `tracks` tracks; only the last one plays a note.
QByteArray manyTrackMidi(int tracks)
{
    QByteArray out("MThd");
    const auto big = [&out](std::uint32_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    big(6, 4);
    big(1, 2);
    big(std::uint32_t(tracks), 2);
    big(480, 2);
    const QByteArray empty = QByteArray::fromHex("00FF2F00");
    // Program 77, key 72 on, 511 ticks later off, end of track.
    const QByteArray note = QByteArray::fromHex("00C04D"
                                                "00904864"
                                                "837F804840"
                                                "00FF2F00");
    for (int t = 0; t < tracks; ++t) {
        const QByteArray &track = t == tracks - 1 ? note : empty;
        out += "MTrk";
        big(std::uint32_t(track.size()), 4);
        out += track;
    }
    return out;
}

TEST_F(MidiOutput, MoreTracksThanThePlayerTakesAreRefusedAtOpen)
{
    const QString most = writeFile(QStringLiteral("127.mid"), manyTrackMidi(MidiSynth::MaxTracks));
    const QString over =
        writeFile(QStringLiteral("128.mid"), manyTrackMidi(MidiSynth::MaxTracks + 1));
    EXPECT_EQ(mciSendString(
                  QStringLiteral("open \"%1\" type sequencer alias over wait").arg(over).toUtf8()),
              mci::CannotOpenFile);
    EXPECT_FALSE(mci::isOpen(QStringLiteral("over")));
    ASSERT_EQ(mciSendString(
                  QStringLiteral("open \"%1\" type sequencer alias most wait").arg(most).toUtf8()),
              mci::NoError);
    // The note on the last of 127 tracks is heard.
    mciSendString("play most from 0");
    render(20 * Buffer);
    const auto out = output(Take::Louder);
    EXPECT_GT(peak(out, 0, out.size()), 0.02f);
}

} // namespace
