// What the four sound channels really put out, read back from the disk driver's file.

#include "SoundTestSupport.h"
#include "sound/mci.h"
#include "sound/mdlSndAPI.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;
using faruna::mdlSndAPI::PlaySoundFile;

namespace {

// Plays waves of constant level on the sound channels, moves the mixer on by hand with render, and
// compares the samples read back with runs of equal values. Waves that overlap add up, so the
// height of a run tells which sounds were heard and its length tells for how many frames. Commands
// are given between whole buffers, which puts every expected change on a multiple of Buffer or at
// a known frame inside a wave. Comparisons are exact except where MIDI or resampling makes the
// values uneven.
constexpr int Buffer = AudioMixer::BufferFrames;

// Takes fewer samples when the output is shorter than count, so a short output fails the
// comparison of spans instead of reading past the end.
std::vector<float> first(const std::vector<float> &samples, std::size_t count)
{
    return {samples.begin(), samples.begin() + std::min(count, samples.size())};
}

class ChannelOutput : public DiskAudioTest
{
};

// Both waves are longer than the time rendered, so the first can only fall silent because the
// second took its channel. Had both gone on, the second run would be 0.375.
TEST_F(ChannelOutput, SecondPlayOnAChannelCutsTheFirst)
{
    const QString a = levelWave(QStringLiteral("a.wav"), 0.25, rate());
    const QString b = levelWave(QStringLiteral("b.wav"), 0.125, rate());
    PlaySoundFile(a, QStringLiteral("S1"), 0, 0);
    render(4 * Buffer);
    PlaySoundFile(b, QStringLiteral("S1"), 0, 0);
    render(4 * Buffer);
    EXPECT_EQ(spans(first(output(), 8 * Buffer)),
              (std::vector<Span>{{0.25f, 4 * Buffer}, {0.125f, 4 * Buffer}}));
}

TEST_F(ChannelOutput, SoundsOnDifferentChannelsPlaySideBySide)
{
    const QString a = levelWave(QStringLiteral("a.wav"), 0.25, rate());
    const QString b = levelWave(QStringLiteral("b.wav"), 0.125, 3 * Buffer);
    PlaySoundFile(a, QStringLiteral("S1"), 0, 0);
    render(2 * Buffer);
    PlaySoundFile(b, QStringLiteral("S2"), 0, 0);
    render(5 * Buffer);
    EXPECT_TRUE(mci::isPlaying(QStringLiteral("busS1")));
    EXPECT_FALSE(mci::isPlaying(QStringLiteral("busS2")));
    // The second wave lasts exactly three buffers: 0.25 alone for two, 0.25 + 0.125 = 0.375 for
    // three, then 0.25 alone again for two. These levels are exact in binary floating point, so
    // the sum can be compared for equality.
    EXPECT_EQ(spans(first(output(), 7 * Buffer)),
              (std::vector<Span>{{0.25f, 2 * Buffer}, {0.375f, 3 * Buffer}, {0.25f, 2 * Buffer}}));
}

TEST_F(ChannelOutput, CloseAndStopSilenceAtOnceAndPlayFromZeroRestarts)
{
    // The first 1000 frames are louder, so a restart shows.
    writeFile(QStringLiteral("two.wav"), waveBytes(level(0.5, 1000) + level(0.25, rate()), rate()));
    const QString two = folder() + QStringLiteral("/two.wav");
    PlaySoundFile(two, QStringLiteral("S1"), 0, 0);
    render(2 * Buffer);
    // Stop leaves the alias open, which is why the play after it needs no new open. Close further
    // down gives the alias up.
    mciSendString("stop busS1");
    render(Buffer);
    EXPECT_FALSE(mci::isPlaying(QStringLiteral("busS1")));
    mciSendString("play busS1 from 0");
    render(3 * Buffer);
    mciSendString("play busS1 from 0"); // while playing
    render(2 * Buffer);
    mciSendString("close busS1");
    render(2 * Buffer);
    EXPECT_FALSE(mci::isOpen(QStringLiteral("busS1")));
    EXPECT_EQ(spans(first(output(), 10 * Buffer)), (std::vector<Span>{{0.5f, 1000},
                                                                      {0.25f, 2 * Buffer - 1000},
                                                                      {0.0f, Buffer},
                                                                      {0.5f, 1000},
                                                                      {0.25f, 3 * Buffer - 1000},
                                                                      {0.5f, 1000},
                                                                      {0.25f, 2 * Buffer - 1000},
                                                                      {0.0f, 2 * Buffer}}));
}

TEST_F(ChannelOutput, SynchronousPlayReturnsWhenTheSoundHasEnded)
{
    // The extra 100 frames spill into an eleventh buffer, so the play has to wait for 11 buffers,
    // not 10.
    const int length = 10 * Buffer + 100;
    const QString a = levelWave(QStringLiteral("a.wav"), 0.25, length);
    // The manual clock moves on while the play waits, one buffer per pass of the event loop,
    // and stops once the sound has ended.
    QTimer clock;
    int ticks = 0;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        // Ticks that come when nothing plays must not render, or the counts below would depend on
        // how often the event loop runs.
        if (!mci::isPlaying(QStringLiteral("busS2")))
            return;
        ++ticks;
        render(Buffer);
    });
    clock.start(0);
    PlaySoundFile(a, QStringLiteral("S2"), -1, 0);
    clock.stop();
    // Returned once the buffer holding the last frame had been mixed, and not before.
    EXPECT_EQ(m_mixer.framesRendered(), std::uint64_t(11 * Buffer));
    EXPECT_EQ(ticks, 11);
    EXPECT_TRUE(mci::isOpen(QStringLiteral("busS2")));
    EXPECT_FALSE(mci::isPlaying(QStringLiteral("busS2")));
    render(Buffer);
    const auto out = output();
    ASSERT_GE(out.size(), std::size_t(length + Buffer));
    // The run of silence is the rest of the eleventh buffer plus the first 100 frames of the
    // buffer rendered after the return.
    EXPECT_EQ(spans(first(out, length + Buffer)),
              (std::vector<Span>{{0.25f, std::size_t(length)}, {0.0f, Buffer}}));
}

TEST_F(ChannelOutput, CloseAllSoundsSilencesEveryChannel)
{
    PlaySoundFile(levelWave(QStringLiteral("a.wav"), 0.25, rate()), QStringLiteral("S1"), 0, 0);
    PlaySoundFile(levelWave(QStringLiteral("b.wav"), 0.125, rate()), QStringLiteral("S2"), 0, 0);
    PlaySoundFile(levelWave(QStringLiteral("c.wav"), 0.0625, rate()), QStringLiteral("S3"), 0, 0);
    PlaySoundFile(sampleFile(QStringLiteral("phrase.mid")), QStringLiteral("S4"), 0, 0);
    render(8 * Buffer);
    EXPECT_EQ(mci::openDeviceCount(), 4);
    mdlSndAPI::CloseAllSounds();
    EXPECT_EQ(mci::openDeviceCount(), 0);
    render(4 * Buffer);
    const auto out = output();
    ASSERT_GE(out.size(), std::size_t(12 * Buffer));
    float loudest = 0;
    for (int i = 0; i < 8 * Buffer; ++i)
        loudest = std::max(loudest, std::fabs(out[i]));
    // The waves alone reach 0.25 + 0.125 + 0.0625 = 0.4375, so a peak above 0.44 needs the phrase
    // as well.
    EXPECT_GT(loudest, 0.44f); // the three waves and the phrase
    EXPECT_EQ(spans({out.begin() + 8 * Buffer, out.begin() + 12 * Buffer}),
              (std::vector<Span>{{0.0f, 4 * Buffer}}));
}

TEST_F(ChannelOutput, ResampledWaveKeepsItsLastMilliseconds)
{
    // 100 ms at 16 kHz becomes 4800 frames at 48 kHz, none lost at the end.
    writeFile(QStringLiteral("low.wav"), waveBytes(level(0.25, 1600), 16000));
    PlaySoundFile(folder() + QStringLiteral("/low.wav"), QStringLiteral("S1"), 0, 0);
    render(12 * Buffer);
    const auto out = output();
    std::size_t loud = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Resampling does not keep the level exact, so samples within 0.02 of it count as sound.
        // The last one should be near index 4799, as counting starts at 0.
        if (std::fabs(out[i] - 0.25f) < 0.02f) {
            ++loud;
            last = i;
        }
    }
    EXPECT_NEAR(double(loud), 4800.0, 24.0);
    EXPECT_NEAR(double(last), 4799.0, 12.0);
}

} // namespace
