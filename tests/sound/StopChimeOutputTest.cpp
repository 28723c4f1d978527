// The stop request's sound with the real synthesiser, on the mixer's output: the chime, then the
// announcement right after it, prepared or not; and a readings dictionary heard in the speech.

#include "SoundTestSupport.h"
#include "sound/JTalkEngine.h"
#include "sound/SampleBuffer.h"
#include "sound/SpeechText.h"
#include "stop/StopAnnouncer.h"

#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;

namespace {

constexpr int Buffer = AudioMixer::BufferFrames;
const QString StopText = QStringLiteral("次、とまります。");

class StopChimeOutput : public DiskAudioTest
{
protected:
    void SetUp() override
    {
        DiskAudioTest::SetUp();
        const auto setup = findOpenJTalk();
        m_voice = chooseVoice({}, installedVoices());
        if (!setup || m_voice.isEmpty())
            GTEST_SKIP() << "Open JTalk, its dictionary or a voice is not installed "
                            "(scripts/setup installs them)";
        m_setup = *setup;
        m_chime = SampleBuffer::fromWave(StopAnnouncer::builtinChime(), rate());
        ASSERT_TRUE(m_chime);
    }

    std::shared_ptr<const SampleBuffer> expected(const QString &text)
    {
        return SampleBuffer::fromWave(synthesize(m_setup, m_voice, {}, text, false).wave, rate());
    }

    // Mean absolute difference of the output's left channel from `from` and the buffer's.
    static double distance(const std::vector<float> &out, std::size_t from,
                           const SampleBuffer &samples, std::size_t frames)
    {
        if (from + frames > out.size() || frames > samples.frames())
            return 1.0;
        double sum = 0;
        for (std::size_t i = 0; i < frames; ++i)
            sum += std::fabs(out[from + i] - samples.data()[i * SampleBuffer::Channels]);
        return sum / double(frames);
    }

    JTalkSetup m_setup;
    QString m_voice;
    std::shared_ptr<const SampleBuffer> m_chime;
};

} // namespace

TEST_F(StopChimeOutput, ThePreparedAnnouncementFollowsTheChimeWithoutAGap)
{
    const auto want = expected(StopText);
    ASSERT_TRUE(want);
    JTalkEngine engine(m_setup, {m_voice}, {});
    engine.keepPrepared({StopText});
    // A tape prepared afterwards keeps the stop request's text ready.
    engine.prepare({QStringLiteral("次は、本町です。")});
    ASSERT_TRUE(runEventsUntil([&] { return engine.isPrepared(StopText); }));

    engine.speakAfter(m_chime, StopText);
    const std::size_t chime = m_chime->frames();
    render(int(chime + want->frames()) + 4 * Buffer);
    const std::vector<float> out = output();
    // The chime from the first buffer, then the announcement from its very next frame.
    EXPECT_LT(distance(out, 0, *m_chime, chime), 1e-4);
    EXPECT_LT(distance(out, chime, *want, want->frames()), 1e-4);
}

TEST_F(StopChimeOutput, AnAnnouncementNotYetMadeWaitsForTheChimeAndDoesNotCutIt)
{
    const auto want = expected(StopText);
    ASSERT_TRUE(want);
    JTalkEngine engine(m_setup, {m_voice}, {});
    engine.speakAfter(m_chime, StopText);
    // Half the chime, then the synthesiser may finish while it rings on.
    render(int(m_chime->frames() / 2));
    ASSERT_TRUE(runEventsUntil([&] { return engine.isPrepared(StopText); }));
    render(int(m_chime->frames() + want->frames()) + 8 * Buffer);
    const std::vector<float> out = output();
    const std::size_t chime = m_chime->frames();
    EXPECT_LT(distance(out, 0, *m_chime, chime), 1e-4);
    // The speech comes after the chime, never over it.
    std::size_t first = chime;
    while (first < out.size() && std::fabs(out[first]) < 1e-3f)
        ++first;
    ASSERT_LT(first, out.size());
    EXPECT_GE(first, chime);
}

TEST_F(StopChimeOutput, TheReadingsDictionaryIsHeard)
{
    // 放出 is read ほうしゅつ by the synthesiser's own dictionary; the readings say はなてん.
    const QString text = QStringLiteral("次は、放出です。");
    const auto want = expected(QStringLiteral("次は、はなてんです。"));
    const auto plain = expected(text);
    ASSERT_TRUE(want && plain);
    ASSERT_NE(want->frames(), plain->frames());
    auto readings = std::make_shared<Readings>();
    ASSERT_TRUE(readings->add(QStringLiteral("放出"), QStringLiteral("はなてん")));
    JTalkEngine engine(m_setup, {m_voice}, {});
    engine.setReadings(readings);
    engine.prepare({text});
    ASSERT_TRUE(runEventsUntil([&] { return engine.isPrepared(text); }));
    engine.Speak(text);
    render(int(want->frames()) + 4 * Buffer);
    const std::vector<float> out = output();
    EXPECT_LT(distance(out, 0, *want, want->frames()), 1e-4);
}
