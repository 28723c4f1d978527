// MIDI files through the shared synthesiser, heard in the disk driver's output.

#include "SoundTestSupport.h"
#include "sound/MidiSynth.h"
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
    // The clock runs while the file plays, so it stops at the buffer where the file ended.
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (mci::isPlaying(QStringLiteral("busS3")))
            render(Buffer);
    });
    clock.start(0);
    PlaySoundFile(folder() + QStringLiteral("/short.mid"), QStringLiteral("S3"), -1, 0);
    clock.stop();
    const std::uint64_t returned = m_mixer.framesRendered();
    EXPECT_FALSE(mci::isPlaying(QStringLiteral("busS3")));
    EXPECT_GE(returned, std::uint64_t(rate() / 5));
    const auto out = output(Take::Louder);
    EXPECT_GT(peak(out, 0, std::size_t(rate() / 5)), 0.05f);
    // As soon as the piano's release has faded, not the two seconds a player's status takes.
    EXPECT_LE(returned - lastSound(out), std::uint64_t(2 * Buffer));
    EXPECT_LT(lastSound(out), returned);
}

} // namespace
