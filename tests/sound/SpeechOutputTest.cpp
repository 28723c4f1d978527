// The announcer with the real synthesiser, heard on the mixer's output: how long an
// announcement sounds, that stop cuts it, and that a press during speech replaces it.

#include "SoundTestSupport.h"
#include "TapeFixture.h"
#include "sound/JTalkEngine.h"
#include "sound/SampleBuffer.h"
#include "sound/SpeechText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;

namespace {

constexpr int Buffer = AudioMixer::BufferFrames;
const QString First = QString::fromUtf8("次は、市役所前です。");
const QString Second = QString::fromUtf8("お降りの方はお知らせください。");

// Louder than anything the mixer puts out in silence, quieter than any syllable.
constexpr float Silence = 1e-3f;

class SpeechOutput : public SpeechDiskTest
{
protected:
    // The sound the synthesiser makes for text, made here on its own to compare with.
    std::shared_ptr<const SampleBuffer> expected(const QString &text)
    {
        const Synthesis made = synthesize(m_setup, m_voice, {}, text, false);
        return SampleBuffer::fromWave(made.wave, rate());
    }

    // Runs the event loop until the engine has text ready (30 s at most, for a loaded machine).
    static bool waitPrepared(JTalkEngine &engine, const QString &text)
    {
        if (engine.isPrepared(text))
            return true;
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&engine, &JTalkEngine::synthesised, &loop, [&] {
            if (engine.isPrepared(text))
                loop.quit();
        });
        limit.start(30000);
        loop.exec();
        return engine.isPrepared(text);
    }

    static std::size_t firstSound(const std::vector<float> &out, std::size_t from = 0)
    {
        for (std::size_t i = from; i < out.size(); ++i) {
            if (std::fabs(out[i]) > Silence)
                return i;
        }
        return out.size();
    }
    static std::size_t lastSound(const std::vector<float> &out, std::size_t end)
    {
        for (std::size_t i = std::min(end, out.size()); i > 0; --i) {
            if (std::fabs(out[i - 1]) > Silence)
                return i - 1;
        }
        return 0;
    }
    // Mean absolute difference of the output from `from` and a buffer's left channel from `at`.
    static double distance(const std::vector<float> &out, std::size_t from,
                           const SampleBuffer &samples, std::size_t at, std::size_t frames)
    {
        double sum = 0;
        for (std::size_t i = 0; i < frames; ++i)
            sum += std::fabs(out[from + i] - samples.data()[(at + i) * SampleBuffer::Channels]);
        return sum / double(frames);
    }
};

TEST_F(SpeechOutput, AnAnnouncementFromTheTapeIsHeardToItsEnd)
{
    const auto want = expected(First);
    ASSERT_TRUE(want);
    const std::size_t length = want->frames();
    ASSERT_GT(length, std::size_t(rate() / 2)); // a real announcement, not a click

    CallLog log;
    RecordingHost host(log);
    JTalkEngine *engine = nullptr;
    mdlM_Tape tape(host, [&]() -> std::unique_ptr<SpeechEngine> {
        auto made = JTalkEngine::create({});
        engine = made.get();
        return made;
    });
    QTemporaryDir dir;
    test::writeFile(dir.filePath("1tp.csv"), toCp932(First + ",1,0\r\n"));
    tape.TapeInit();
    ASSERT_NE(engine, nullptr);
    tape.LoadTapeData(dir.path(), "1");
    ASSERT_TRUE(waitPrepared(*engine, First));

    tape.TapeNext();
    EXPECT_FALSE(engine->State());
    EXPECT_TRUE(engine->channel().isPlaying());
    render(int(length) + 8 * Buffer);
    EXPECT_FALSE(engine->channel().isPlaying());
    const std::vector<float> out = output();
    // The output is the synthesiser's sound from the first buffer after the press on.
    EXPECT_LT(distance(out, 0, *want, 0, length), 0.01);
    const std::size_t heard = lastSound(out, out.size()) - firstSound(out);
    EXPECT_GT(heard, length * 8 / 10);
    EXPECT_LE(heard, length);
}

TEST_F(SpeechOutput, StopSilencesAtOnce)
{
    JTalkEngine engine(m_setup, {m_voice}, {});
    engine.prepare({First});
    ASSERT_TRUE(waitPrepared(engine, First));
    engine.Speak(First);
    render(20 * Buffer);
    engine.Stop();
    render(20 * Buffer);
    const std::vector<float> out = output();
    ASSERT_LT(firstSound(out), std::size_t(20 * Buffer)); // it was speaking
    EXPECT_EQ(firstSound(out, 20 * Buffer), out.size()) << "sound after the stop";
    EXPECT_FALSE(engine.channel().isPlaying());
}

TEST_F(SpeechOutput, APressDuringSpeechReplacesIt)
{
    const auto first = expected(First);
    const auto second = expected(Second);
    ASSERT_TRUE(first && second);
    JTalkEngine engine(m_setup, {m_voice}, {});
    engine.prepare({First, Second});
    ASSERT_TRUE(waitPrepared(engine, First));
    ASSERT_TRUE(waitPrepared(engine, Second));

    engine.Speak(First);
    const std::size_t switchAt = 30 * Buffer; // well inside the first announcement
    ASSERT_LT(switchAt + 20 * Buffer, first->frames());
    render(int(switchAt));
    engine.Speak(Second);
    render(int(second->frames()) + 4 * Buffer);
    const std::vector<float> out = output();
    const std::size_t window = 20 * Buffer;
    // After the press the output is the second text from its start, not the first one going on.
    EXPECT_LT(distance(out, switchAt, *second, 0, window), 0.01);
    EXPECT_GT(distance(out, switchAt, *first, switchAt, window), 0.02);
}

TEST_F(SpeechOutput, AnUnpreparedTextIsSynthesisedOnDemandWithoutBlocking)
{
    JTalkEngine engine(m_setup, {m_voice}, {});
    engine.Speak(Second); // returns at once: nothing is ready yet
    EXPECT_FALSE(engine.channel().isPlaying());
    ASSERT_TRUE(waitPrepared(engine, Second));
    EXPECT_TRUE(engine.channel().isPlaying());
    render(20 * Buffer);
    EXPECT_LT(firstSound(output()), std::size_t(20 * Buffer));

    // Stopped before it was ready, a text is never heard: its synthesis is killed.
    engine.Stop();
    const QString third = QString::fromUtf8("発車します。ご注意ください。");
    engine.Speak(third);
    EXPECT_GT(childProcesses(), 0);
    engine.Stop();
    ASSERT_TRUE(runEventsUntil([] { return childProcesses() == 0; }));
    EXPECT_FALSE(engine.isPrepared(third));
    EXPECT_FALSE(engine.channel().isPlaying());
}

TEST_F(SpeechOutput, QuickPressesOnATapeNotYetPreparedKeepTheSynthesisersFew)
{
    // Thirty presses of "送り" right after a route setting, each on an entry not made yet.
    QStringList tape;
    for (int i = 1; i <= 30; ++i)
        tape.append(
            QString::fromUtf8("%1番のりば、次は、市役所前です。お降りの方はお知らせください。")
                .arg(i));
    JTalkEngine engine(m_setup, {m_voice}, {});
    engine.prepare(tape);
    int most = 0;
    const auto count = [&] { most = std::max(most, childProcesses()); };
    for (const QString &text : tape) {
        engine.Stop();
        engine.Speak(text);
        count();
        QCoreApplication::processEvents();
        count();
    }
    // The last one is heard; meanwhile the superseded ones have gone.
    ASSERT_TRUE(runEventsUntil([&] {
        count();
        return engine.channel().isPlaying();
    }));
    EXPECT_LE(most, JTalkEngine::MaxRuns);
    EXPECT_GT(most, 1); // it was really synthesising in parts, beside the tape
    render(20 * Buffer);
    EXPECT_LT(firstSound(output()), std::size_t(20 * Buffer));
    // Neither a stop nor a new tape leaves a synthesiser behind.
    engine.Stop();
    engine.prepare({});
    EXPECT_TRUE(runEventsUntil([] { return childProcesses() == 0; }));
}

TEST_F(SpeechOutput, AColdTextIsHeardPartByPartBackToBack)
{
    const QString text = First + Second;
    const QStringList parts = speechParts(speechInput(text));
    ASSERT_EQ(parts.size(), 3); // 次は、/ 市役所前です。/ お降りの方はお知らせください。
    std::vector<std::shared_ptr<const SampleBuffer>> pieces;
    std::size_t length = 0;
    for (const QString &part : parts) {
        pieces.push_back(expected(part));
        ASSERT_TRUE(pieces.back());
        length += pieces.back()->frames();
    }

    JTalkEngine engine(m_setup, {m_voice}, {});
    engine.Speak(text);
    ASSERT_TRUE(waitPrepared(engine, text));
    // Made on demand, the text is heard from its start whatever the order parts were made in.
    render(int(length) + 4 * Buffer);
    EXPECT_FALSE(engine.channel().isPlaying());
    const std::vector<float> out = output();
    ASSERT_GE(out.size(), length);
    std::size_t at = 0;
    for (const auto &piece : pieces) {
        EXPECT_LT(distance(out, at, *piece, 0, piece->frames()), 0.01) << "part at frame " << at;
        at += piece->frames();
    }
    EXPECT_EQ(firstSound(out, length), out.size()) << "sound after the last part";

    // Asked again, the whole text comes from the cache at once.
    engine.Speak(text);
    EXPECT_TRUE(engine.channel().isPlaying());
}

} // namespace
