// The demo folder's sounds: made by tools/soundgen, committed, and playable.

#include "SoundTestSupport.h"
#include "sound/MidiFile.h"
#include "sound/SampleBuffer.h"
#include "sound/mci.h"
#include "sound/mdlSndAPI.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;

namespace {

const char *const SampleNames[] = {"chime.wav", "beep.wav", "step.wav", "phrase.mid"};

// Runs the generator into an empty temporary folder and compares its files with the committed ones
// byte for byte, so a change to the generator fails here until its new output is committed too.
// Where the tool was not built the test is skipped, not failed.
TEST(SampleSounds, AreWhatTheGeneratorWrites)
{
    const QString tool = QStringLiteral(FARUNA_BINARY_DIR "/tools/soundgen/soundgen");
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "soundgen not built";
    QTemporaryDir dir;
    ASSERT_EQ(QProcess::execute(tool, {dir.path()}), 0);
    qint64 total = 0;
    for (const char *name : SampleNames) {
        SCOPED_TRACE(name);
        const QByteArray committed = readFile(sampleFile(QLatin1String(name)));
        // Two empty arrays compare equal, so emptiness is checked apart from the comparison below.
        EXPECT_FALSE(committed.isEmpty());
        EXPECT_EQ(readFile(dir.filePath(QLatin1String(name))), committed);
        total += committed.size();
    }
    EXPECT_LT(total, 64 * 1024); // a few tens of kilobytes
}

TEST(SampleSounds, WavesDecodeToTheirLengths)
{
    struct Case
    {
        const char *name;
        double ms;
    };
    for (const Case c : {Case{"chime.wav", 1100}, Case{"beep.wav", 70}, Case{"step.wav", 300}}) {
        SCOPED_TRACE(c.name);
        // The buffer holds two samples a frame, which is why the loop runs to frames() * 2 and the
        // last sample sits at frames() * 2 - 1.
        const auto buffer =
            SampleBuffer::fromWave(readFile(sampleFile(QLatin1String(c.name))), 48000);
        ASSERT_TRUE(buffer);
        EXPECT_NEAR(buffer->durationMs(), c.ms, 1.0);
        float loudest = 0;
        for (std::size_t i = 0; i < buffer->frames() * 2; ++i)
            loudest = std::max(loudest, std::fabs(buffer->data()[i]));
        // The peak must lie between clearly audible and safely under full scale: a silent decode
        // gives 0 and fails the first check, a clipped one gives 1 and fails the second.
        EXPECT_GT(loudest, 0.3f);
        EXPECT_LT(loudest, 0.9f);
        // Faded out: the last frame is (almost) silent, so the sound does not end in a click.
        EXPECT_LT(std::fabs(buffer->data()[buffer->frames() * 2 - 1]), 0.01f);
    }
}

TEST(SampleSounds, PhraseIsAShortMelody)
{
    const auto info = scanMidiFile(readFile(sampleFile(QStringLiteral("phrase.mid"))));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->noteCount, 6);
    EXPECT_DOUBLE_EQ(info->durationMs, 2500.0);
    // Program numbers count from 0 in the file, so 11 is the twelfth General MIDI instrument.
    EXPECT_EQ(info->firstProgram[0].program, 11); // vibraphone
}

class SampleSoundsPlaying : public DiskAudioTest
{
};

TEST_F(SampleSoundsPlaying, ChimeThenStepOnTheirChannels)
{
    // Nothing is rendered between the three calls, so the sounds start together. The names asked
    // for below are the fixture's program name "bus" followed by the channel, as in "busS3".
    mdlSndAPI::PlaySoundFile(sampleFile(QStringLiteral("chime.wav")), QStringLiteral("S3"), 0, 0);
    mdlSndAPI::PlaySoundFile(sampleFile(QStringLiteral("step.wav")), QStringLiteral("S2"), 0, 0);
    mdlSndAPI::PlaySoundFile(sampleFile(QStringLiteral("beep.wav")), QStringLiteral("S1"), 0, 0);
    // After 500 ms the step (300 ms) and the beep (70 ms) are over, while the chime (1100 ms)
    // still runs.
    render(rate() / 2);
    EXPECT_TRUE(mci::isPlaying(QStringLiteral("busS3")));
    EXPECT_FALSE(mci::isPlaying(QStringLiteral("busS2")));
    EXPECT_FALSE(mci::isPlaying(QStringLiteral("busS1")));
    // Another 700 ms makes 1200 ms in all, past the chime's end. This must be asked before
    // output(), which closes every sound.
    render(rate() * 7 / 10);
    EXPECT_FALSE(mci::isPlaying(QStringLiteral("busS3")));
    const auto out = output();
    // The step (300 ms) has ended, the chime's second tone rings on.
    float lateLoudest = 0;
    // The stretch from 0.6 s to 1.0 s lies after the step's end and before the chime's, so
    // whatever is loud there belongs to the chime. There is one sample a frame here, so the index
    // is a frame number.
    for (int i = rate() * 6 / 10; i < rate(); ++i)
        lateLoudest = std::max(lateLoudest, std::fabs(out[std::size_t(i)]));
    EXPECT_GT(lateLoudest, 0.05f);
}

} // namespace
