// The announcer's bookkeeping with a stand-in synthesiser whose every run the test decides: how
// many processes run at once, that superseded ones are killed, what the cache keeps, and that a
// text someone waits for survives a new tape.

#include "SoundTestSupport.h"
#include "sound/JTalkEngine.h"
#include "sound/SampleBuffer.h"
#include "sound/SpeechText.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;

namespace {

constexpr int Buffer = AudioMixer::BufferFrames;

// Reads the line of text on standard input and writes the folder's <text>.wav (or default.wav)
// where -ow says; with a <text>.hang file beside it, it runs until it is killed instead. Every
// text it is given is added to the folder's "asked".
const char *const FakeSynthesiser = R"(#!/bin/sh
here=${0%/*}
while [ $# -gt 0 ]; do
  [ "$1" = -ow ] && out=$2
  shift
done
IFS= read -r text
echo "$text" >> "$here/asked"
[ -e "$here/$text.hang" ] && exec sleep 300
[ -f "$here/$text.wav" ] && exec cp "$here/$text.wav" "$out"
exec cp "$here/default.wav" "$out"
)";

constexpr int WaveFrames = 4800; // 0.1 s at 48 kHz

class SpeechEngineTest : public DiskAudioTest
{
protected:
    void SetUp() override
    {
        DiskAudioTest::SetUp();
        const QString program = writeFile("open_jtalk", FakeSynthesiser);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_voice = writeFile("voice.htsvoice", "voice");
        writeFile("default.wav", waveBytes(level(0.5, WaveFrames), rate()));
        m_setup = {program, folder()};
    }

    void TearDown() override
    {
        // No test leaves a process behind, whatever it asserted.
        m_engine.reset();
        EXPECT_TRUE(runEventsUntil([] { return childProcesses() == 0; }, 10000));
        DiskAudioTest::TearDown();
    }

    JTalkEngine &engine()
    {
        if (!m_engine)
            m_engine =
                std::make_unique<JTalkEngine>(m_setup, QStringList{m_voice}, VoiceSettings{});
        return *m_engine;
    }

    // The synthesiser runs on `part` (a text as speechParts() cuts it) until it is killed.
    void hang(const QString &part) { writeFile(part + ".hang", {}); }
    // `part` sounds at `value` instead of the default 0.5.
    void sound(const QString &part, double value)
    {
        writeFile(part + ".wav", waveBytes(level(value, WaveFrames), rate()));
    }
    // Every text the synthesiser was given, in order.
    QStringList asked() const
    {
        const QString all = QString::fromUtf8(readFile(folder() + "/asked"));
        return all.split(u'\n', Qt::SkipEmptyParts);
    }
    bool waitPrepared(const QString &text)
    {
        return runEventsUntil([&] { return engine().isPrepared(text); });
    }

    JTalkSetup m_setup;
    QString m_voice;
    std::unique_ptr<JTalkEngine> m_engine;
};

TEST_F(SpeechEngineTest, QuickPressesKillWhatTheySupersedeAndRunFewSynthesisers)
{
    // Each press asks for a text of three parts that never ends by itself, while a tape of such
    // entries is being prepared.
    QStringList tape;
    for (int i = 1; i <= 5; ++i) {
        tape.append(QStringLiteral("テープ%1。").arg(i));
        hang(tape.back());
    }
    QStringList pressed;
    for (int i = 1; i <= 30; ++i) {
        pressed.append(QStringLiteral("%1番、次は、駅前です。お降りの方はどうぞ。").arg(i));
        for (const QString &part : speechParts(pressed.back()))
            hang(part);
    }
    ASSERT_EQ(speechParts(pressed[0]).size(), 3);

    engine().prepare(tape);
    int most = 0;
    for (const QString &text : pressed) {
        engine().Stop();
        engine().Speak(text);
        most = std::max(most, childProcesses());
        QCoreApplication::processEvents();
        most = std::max(most, childProcesses());
    }
    // Once the killed ones have ended, the last text's three parts and the tape's entry run.
    ASSERT_TRUE(runEventsUntil(
        [&] {
            most = std::max(most, childProcesses());
            return asked().contains(QStringLiteral("30番、")) &&
                   childProcesses() == JTalkEngine::MaxRuns;
        },
        10000))
        << childProcesses() << " processes";
    EXPECT_LE(most, JTalkEngine::MaxRuns);
    const QStringList runs = asked();
    EXPECT_EQ(runs.count(QStringLiteral("テープ1。")), 1);
    EXPECT_EQ(runs.count(QStringLiteral("テープ2。")), 0) << "the tape is prepared one at a time";
    EXPECT_TRUE(runs.contains(QStringLiteral("30番、"))) << runs.join(u'|').toStdString();

    // Stopped, the text's runs end at once; the tape's preparation goes on.
    engine().Stop();
    EXPECT_TRUE(runEventsUntil([] { return childProcesses() == 1; }, 10000));
    // A new tape ends the old one's.
    engine().prepare({});
    EXPECT_TRUE(runEventsUntil([] { return childProcesses() == 0; }, 10000));
    EXPECT_FALSE(engine().channel().isPlaying());
}

TEST_F(SpeechEngineTest, ATextAwaitedWhileANewTapeIsPreparedIsStillHeard)
{
    const QString awaited = QStringLiteral("お待たせしました。");
    const QString next = QStringLiteral("次の系統です。");
    sound(awaited, 0.25);
    const struct
    {
        const char *name;
        bool onTheOldTape; // its preparation is under way when it is asked for
    } cases[] = {{"made on demand", false}, {"made by the old tape", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_engine.reset();
        QFile::remove(folder() + "/asked");
        if (c.onTheOldTape)
            engine().prepare({awaited});
        engine().Speak(awaited);
        // The route changes before it is ready (the event loop has not turned since).
        engine().prepare({next});
        ASSERT_TRUE(runEventsUntil([&] { return engine().channel().isPlaying(); }, 10000));
        // Made once: waiting for the tape's run, not starting one of its own.
        EXPECT_EQ(asked().count(awaited), 1) << asked().join(u'|').toStdString();
    }
    // Heard whole, at its own level.
    render(WaveFrames + 2 * Buffer);
    const std::vector<Span> heard = spans(output());
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), (Span{0.25f, WaveFrames}));
}

TEST_F(SpeechEngineTest, AFullCacheLetsTheOldestSoundGo)
{
    // Speech is kept as one 16-bit channel.
    const qint64 entryBytes = qint64(WaveFrames) * qint64(sizeof(std::int16_t));
    engine().setCacheLimit(entryBytes * 5 / 2); // room for two
    const QStringList texts = {QStringLiteral("一。"), QStringLiteral("二。"),
                               QStringLiteral("三。")};
    for (const QString &text : texts) {
        engine().Speak(text);
        ASSERT_TRUE(waitPrepared(text)) << text.toStdString();
    }
    EXPECT_FALSE(engine().isPrepared(texts[0]));
    EXPECT_TRUE(engine().isPrepared(texts[1]));
    EXPECT_TRUE(engine().isPrepared(texts[2]));
    // Spoken again, the one kept comes from the cache: nothing new is synthesised.
    engine().Speak(texts[1]);
    EXPECT_TRUE(engine().channel().isPlaying());
    EXPECT_EQ(asked(), texts);
}

TEST_F(SpeechEngineTest, ASynthesiserThatCannotStartLeavesSilenceAndNoWork)
{
    m_setup.program = folder() + "/missing/open_jtalk";
    QStringList tape;
    for (int i = 1; i <= 200; ++i)
        tape.append(QStringLiteral("停留所%1。").arg(i));
    engine().prepare(tape);
    engine().Speak(QStringLiteral("次は、駅前です。"));
    // Every entry ends with nothing to say, one after another without piling up.
    EXPECT_TRUE(waitPrepared(tape.back()));
    EXPECT_TRUE(waitPrepared(QStringLiteral("次は、駅前です。")));
    EXPECT_FALSE(engine().channel().isPlaying());
    EXPECT_EQ(childProcesses(), 0);
}

} // namespace
