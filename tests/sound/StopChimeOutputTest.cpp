// The stop request's sound with the real synthesiser, on the mixer's output: the chime, then the
// announcement right after it, prepared or not; the stop button's chime mixed before its request
// has had its turn of the event loop, and cut when the request does not light the lamp; and a
// readings dictionary heard in the speech.

#include "SoundTestSupport.h"
#include "app/Form1.h"
#include "common/ProgramKeys.h"
#include "display/DisplayController.h"
#include "display/DisplayModel.h"
#include "settings/ModelSettings.h"
#include "sound/JTalkEngine.h"
#include "sound/SampleBuffer.h"
#include "sound/SpeechText.h"
#include "stop/StopAnnouncer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;

namespace {

constexpr int Buffer = AudioMixer::BufferFrames;
const QString StopText = QStringLiteral("次、とまります。");

class StopChimeOutput : public SpeechDiskTest
{
protected:
    void SetUp() override
    {
        SpeechDiskTest::SetUp();
        if (IsSkipped())
            return;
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

    std::shared_ptr<const SampleBuffer> m_chime;
};

// The console as far as the stop button needs one: its refusals while erased and while its
// window is disabled (its settings open), and the display erase.
class StopConsole : public DisplayConsole
{
public:
    StopConsole(DisplayModel &model, QWidget &window) : m_model(model), m_window(window) {}
    CommandResult runSetRoute(const QString &, const QString &) override { return {}; }
    CommandResult runStep(StepDirection) override { return {}; }
    CommandResult runErase(bool on) override
    {
        DisplayModel::Transaction update = m_model.begin();
        update->erased = on;
        update->stopRequested = false;
        return {};
    }
    CommandResult runBacklight(int) override { return {}; }
    CommandResult runLateNight(bool) override { return {}; }
    CommandResult runTape(TapeAction) override { return {}; }
    CommandResult runScroll(std::optional<int>, std::optional<int>) override { return {}; }
    CommandResult runStopRequest() override
    {
        if (!m_window.isEnabled() || m_model.state().erased)
            return CommandResult::refused(QStringLiteral("refused"));
        DisplayModel::Transaction update = m_model.begin();
        update->stopRequested = true;
        return {};
    }

private:
    DisplayModel &m_model;
    QWidget &m_window;
};

// The stop button on a panel, its model and controller, speaking through the real engine with
// its announcement prepared.
class StopButtonOutput : public StopChimeOutput
{
protected:
    void SetUp() override
    {
        StopChimeOutput::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_engine = std::make_unique<JTalkEngine>(m_setup, QStringList{m_voice}, VoiceSettings{});
        m_announcer =
            std::make_unique<StopAnnouncer>(m_panel, m_keys, m_window, m_model, m_controller,
                                            m_settings, [this] { return m_engine.get(); });
        m_announcer->engineReady();
        ASSERT_TRUE(runEventsUntil([&] { return m_engine->isPrepared(StopText); }));
    }
    void TearDown() override
    {
        m_announcer.reset();
        m_engine.reset();
        StopChimeOutput::TearDown();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    bool lit() const { return m_model.state().stopRequested; }
    // The frames of `out` from `from` on that are not silent.
    static std::size_t sounding(const std::vector<float> &out, std::size_t from)
    {
        std::size_t loud = 0;
        for (std::size_t i = from; i < out.size(); ++i)
            loud += std::fabs(out[i]) > 1e-4f;
        return loud;
    }

    QTemporaryDir m_folder;
    DisplayModel m_model;
    Form1 m_panel{QStringLiteral("bus")};
    QWidget m_window;
    ProgramKeys m_keys;
    StopConsole m_console{m_model, m_window};
    DisplayController m_controller{m_console};
    ModelSettings m_settings{m_folder.filePath(QStringLiteral("bus.conf"))};
    std::unique_ptr<JTalkEngine> m_engine;
    std::unique_ptr<StopAnnouncer> m_announcer;
};

} // namespace

TEST_F(StopButtonOutput, TheChimeIsMixedBeforeTheRequestHasItsTurnAndTheAnnouncementFollows)
{
    const auto want = expected(StopText);
    ASSERT_TRUE(want);
    m_announcer->pressStopButton();
    // The request waits for the event loop; the chime does not wait with it.
    EXPECT_FALSE(lit());
    render(3 * Buffer);
    settle();
    EXPECT_TRUE(lit());
    const std::size_t chime = m_chime->frames();
    render(int(chime + want->frames()) + 4 * Buffer);
    const std::vector<float> out = output();
    // From the first buffer mixed after the press, whole (not started again when the request
    // ran), and the announcement from the chime's last frame on.
    EXPECT_LT(distance(out, 0, *m_chime, chime), 1e-4);
    EXPECT_LT(distance(out, chime, *want, want->frames()), 1e-4);
}

TEST_F(StopButtonOutput, AChimeStartedForARequestThatIsRefusedAfterAllIsCut)
{
    m_announcer->pressStopButton();
    render(Buffer);
    // The console's settings open before the request has run: it is refused.
    m_window.setEnabled(false);
    settle();
    EXPECT_FALSE(lit());
    render(8 * Buffer);
    const std::vector<float> out = output();
    EXPECT_LT(distance(out, 0, *m_chime, Buffer), 1e-4);
    EXPECT_GT(sounding(out, 0), 0u);
    EXPECT_EQ(sounding(out, Buffer), 0u);
}

TEST_F(StopButtonOutput, NoChimeForAPressThatCannotLightTheLamp)
{
    const auto erase = [this] { m_controller.setErase(true); };
    const struct
    {
        const char *name;
        std::function<void()> before;
        bool settled; // the event loop has run what `before` asked for
    } cases[] = {
        {"erased", erase, true},
        {"settings open", [this] { m_window.setEnabled(false); }, true},
        // Queued before the press: the erase runs first, so the request is refused.
        {"erase queued", erase, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_window.setEnabled(true);
        m_controller.setErase(false);
        settle();
        const std::uint64_t from = m_mixer.framesRendered();
        c.before();
        if (c.settled)
            settle();
        m_announcer->pressStopButton();
        render(2 * Buffer);
        settle();
        render(2 * Buffer);
        EXPECT_FALSE(lit());
        const std::vector<float> out = m_mixer.recorded();
        std::size_t loud = 0;
        for (std::size_t i = std::size_t(from) * 2; i < out.size(); ++i)
            loud += std::fabs(out[i]) > 1e-4f;
        EXPECT_EQ(loud, 0u);
    }
}

TEST_F(StopButtonOutput, APressWhileLitLeavesTheAnnouncementPlaying)
{
    const auto want = expected(StopText);
    ASSERT_TRUE(want);
    m_announcer->pressStopButton();
    settle();
    ASSERT_TRUE(lit());
    const std::size_t chime = m_chime->frames();
    render(int(chime) + 4 * Buffer);
    // Latched: pressed again halfway through the announcement, nothing starts again.
    m_announcer->pressStopButton();
    settle();
    render(int(want->frames()) + 4 * Buffer);
    const std::vector<float> out = output();
    EXPECT_LT(distance(out, 0, *m_chime, chime), 1e-4);
    EXPECT_LT(distance(out, chime, *want, want->frames()), 1e-4);
}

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

TEST_F(StopChimeOutput, TextAfterALeadStartedAheadFollowsItOnceEvenWhenItHasEnded)
{
    const auto want = expected(StopText);
    ASSERT_TRUE(want);
    JTalkEngine engine(m_setup, {m_voice}, {});
    engine.keepPrepared({StopText});
    ASSERT_TRUE(runEventsUntil([&] { return engine.isPrepared(StopText); }));
    const std::size_t chime = m_chime->frames();

    ASSERT_TRUE(engine.playLead(m_chime));
    render(int(chime) + 2 * Buffer);
    // The chime has ended: the text comes at once, and the chime is not heard again.
    const std::size_t spoken = std::size_t(m_mixer.framesRendered());
    engine.speakAfter(m_chime, StopText);
    render(int(want->frames()) + 2 * Buffer);

    // Stopped in between, the same lead is played again before the text.
    ASSERT_TRUE(engine.playLead(m_chime));
    engine.Stop();
    const std::size_t again = std::size_t(m_mixer.framesRendered());
    engine.speakAfter(m_chime, StopText);
    render(int(chime + want->frames()) + 2 * Buffer);

    const std::vector<float> out = output();
    EXPECT_LT(distance(out, 0, *m_chime, chime), 1e-4);
    EXPECT_LT(distance(out, spoken, *want, want->frames()), 1e-4);
    EXPECT_LT(distance(out, again, *m_chime, chime), 1e-4);
    EXPECT_LT(distance(out, again + chime, *want, want->frames()), 1e-4);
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
