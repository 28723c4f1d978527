// The tape's logic with a recording announcer: loading, stepping, chimes and speech requests.

#include "TapeFixture.h"
#include "common/Cp932.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;

namespace {

QByteArray tapeBytes(const char *utf8)
{
    return toCp932(QString::fromUtf8(utf8));
}

// Gives each test a fresh folder, log, host and tape. No engine exists until TapeInit() asks the
// factory for one.
class TapeTest : public ::testing::Test
{
protected:
    TapeTest()
        : host(log), tape(host, [this]() -> std::unique_ptr<SpeechEngine> {
              // Counted before the check below, so an attempt that yields no engine counts as
              // well. The lambda reads withEngine and engineState at the time of the call, so a
              // test has to set them before TapeInit().
              ++enginesMade;
              if (!withEngine)
                  return nullptr;
              return std::make_unique<RecordingEngine>(log, engineState);
          })
    {
    }

    void writeTape(const QString &name, const char *utf8)
    {
        writeFile(dir.filePath(name), tapeBytes(utf8));
    }
    // Starts the tape on a loaded two-entry route and forgets the calls made so far.
    void loadTwoEntries(const char *second = "市役所,1,2")
    {
        // The first entry has sound flag 1. The second can be replaced by the caller and by
        // default has step flag 1 and sound flag 2.
        writeTape("3tp.csv", (std::string("駅前,0,1\r\n") + second + "\r\n").c_str());
        tape.TapeInit();
        tape.LoadTapeData(dir.path() + "/", "3");
        // In a helper a failed ASSERT returns only from the helper, and the test itself goes on.
        ASSERT_EQ(tape.count(), 2);
        // Drops the "prepare" call of the load, so that a test can compare the whole log with what
        // its own presses caused.
        log.clear();
    }

    QTemporaryDir dir;
    CallLog log;
    RecordingHost host;
    bool withEngine = true;
    bool engineState = false;
    int enginesMade = 0;
    // Declared last because it works with the members above: they are built before it, and it is
    // destroyed, engine included, while the log and the host still exist.
    mdlM_Tape tape;
};

} // namespace

// The buttons wait for a loaded tape; having an engine only opens the group.
TEST_F(TapeTest, InitWithAnEngineEnablesTheGroupButNotTheButtons)
{
    tape.TapeInit();
    EXPECT_TRUE(tape.engineAvailable());
    EXPECT_EQ(host.caption, QString::fromUtf8("音合使用可"));
    EXPECT_TRUE(host.groupEnabled);
    EXPECT_FALSE(host.buttonsEnabled);
}

TEST_F(TapeTest, InitWithoutAnEngineLeavesTheTapeUnusable)
{
    withEngine = false;
    // Set to the opposite first, so that the false below must come from TapeInit().
    host.groupEnabled = true;
    tape.TapeInit();
    EXPECT_FALSE(tape.engineAvailable());
    EXPECT_EQ(host.caption, QString::fromUtf8("音合使用不可"));
    EXPECT_FALSE(host.groupEnabled);

    // A tape still loads, but the group stays off: nothing could speak it.
    writeTape("12tp.csv", "駅前,1,1\r\n");
    tape.LoadTapeData(dir.path() + "/", "12");
    EXPECT_EQ(tape.count(), 1);
    EXPECT_FALSE(host.groupEnabled);
    EXPECT_FALSE(host.buttonsEnabled);
    // The position still moves on, since it also tells the console which entry's data applies.
    tape.TapeNext(); // no engine: no speech, no crash
    EXPECT_EQ(tape.position(), 1);
}

// The system's name is compared before the factory is called, so not even an attempt is counted.
TEST_F(TapeTest, OnVistaNoEngineIsMadeAndNoFileRead)
{
    host.os = "Windows Vista";
    tape.TapeInit();
    EXPECT_EQ(enginesMade, 0);
    EXPECT_EQ(host.caption, QString::fromUtf8("音合使用不可"));
    EXPECT_FALSE(host.groupEnabled);
    writeTape("12tp.csv", "駅前,1,1\r\n");
    host.groupEnabled = true; // a missing or read file would both change this
    tape.LoadTapeData(dir.path() + "/", "12");
    EXPECT_EQ(tape.count(), 0);
    EXPECT_TRUE(host.groupEnabled);

    // Only the exact name counts.
    host.os = "Windows Vista SP2";
    // The same tape object can be started again, and this time the factory is asked.
    tape.TapeInit();
    EXPECT_EQ(enginesMade, 1);
}

// The first tape is longer and already two steps in, so leftover entries or an old position would
// show after the second load.
TEST_F(TapeTest, EachRouteReplacesTheTapeAndPreparesItsSpeech)
{
    writeTape("12tp.csv", "一,0,0\r\n二,0,0\r\n三,0,0\r\n四,0,0\r\n五,0,0\r\n");
    writeTape("5TP.CSV", "\"あ、い\",1,2\r\nう,0,0");
    tape.TapeInit();
    tape.LoadTapeData(dir.path() + "/", "12");
    EXPECT_EQ(tape.count(), 5);
    EXPECT_TRUE(host.groupEnabled);
    EXPECT_TRUE(host.buttonsEnabled);
    tape.TapeNext();
    tape.TapeNext();
    EXPECT_EQ(tape.position(), 2);

    log.clear();
    // The folder comes without a slash here and with one above; both are accepted.
    tape.LoadTapeData(dir.path(), "5");
    ASSERT_EQ(tape.count(), 2);
    EXPECT_EQ(tape.entries()[0], (TapeEntry{QString::fromUtf8("あ、い"), 1, 2}));
    // Position 0 means before the first entry. Positions count from 1, so entries()[0] is the
    // entry at position 1.
    EXPECT_EQ(tape.position(), 0);
    // Comparing the whole log shows that a load hands over all texts in one call and neither
    // speaks nor stops anything.
    EXPECT_EQ(log, (CallLog{QString::fromUtf8("prepare:あ、い|う")}));
}

TEST_F(TapeTest, AFileThatDoesNotLoadLeavesNoTapeAndDisablesOnlyTheGroup)
{
    writeTape("12tp.csv", "一,0,0\r\n二,0,0\r\n");
    const struct
    {
        const char *name;
        const char *bytes; // nullptr: no file
        // A missing file is no problem to report, as a route need not have announcements; a file
        // that is there but not readable is.
        bool told;         // the problem names the file and what the reader found
    } cases[] = {
        {"missing", nullptr, false},
        {"empty line at the end", "a,0,0\r\n\r\n", true},
        {"two fields", "a,0\r\n", true},
        {"no lines", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over with a loaded tape one step in, so there is something to lose.
        tape.TapeInit();
        tape.LoadTapeData(dir.path(), "12");
        tape.TapeNext();
        ASSERT_TRUE(tape.hasTape());
        // Removes the file of the case before, which the "missing" case would otherwise depend on
        // not being there.
        QFile::remove(dir.filePath("7tp.csv"));
        if (c.bytes)
            writeTape("7tp.csv", c.bytes);
        // Switched on by hand so that the load has to switch it off.
        host.groupEnabled = true;
        tape.LoadTapeData(dir.path(), "7");
        EXPECT_FALSE(host.groupEnabled);
        EXPECT_EQ(host.caption, QString::fromUtf8("音合使用可"));
        EXPECT_TRUE(host.buttonsEnabled); // as they were
        // The route before's announcements would not fit this route's data.
        EXPECT_FALSE(tape.hasTape());
        EXPECT_EQ(tape.count(), 0);
        EXPECT_EQ(tape.position(), 0);
        log.clear();
        tape.TapeNext();
        tape.TapeBack();
        EXPECT_TRUE(log.empty());
        if (c.told) {
            EXPECT_TRUE(tape.lastLoadProblem().contains(QStringLiteral("7tp.csv")));
            // The expected text is taken from the parser for the same bytes, so the wording is not
            // repeated here.
            EXPECT_TRUE(
                tape.lastLoadProblem().contains(parseTapeFile(tapeBytes(c.bytes)).failure->text()));
        } else {
            EXPECT_TRUE(tape.lastLoadProblem().isEmpty());
        }
        // The next file that loads clears it.
        tape.LoadTapeData(dir.path(), "12");
        EXPECT_TRUE(tape.lastLoadProblem().isEmpty());
    }
}

// Staging reads the file without touching the tape in service. Only the commit swaps it in, and a
// discard leaves no trace.
TEST_F(TapeTest, AStagedTapeWaitsForItsRoute)
{
    loadTwoEntries();
    tape.TapeNext();
    log.clear();
    writeTape("5tp.csv", "あ,0,0\r\n");
    writeTape("6tp.csv", "い,0,0\r\n\r\n");

    // A refused route: the tape in service and its position stay, with no speech prepared.
    for (const char *route : {"5", "6"}) {
        SCOPED_TRACE(route);
        host.groupEnabled = true;
        tape.stageTapeData(dir.path(), route);
        tape.discardStagedTape();
        tape.commitStagedTape(); // nothing staged any more
        EXPECT_EQ(tape.count(), 2);
        EXPECT_EQ(tape.position(), 1);
        EXPECT_TRUE(tape.hasTape());
        EXPECT_TRUE(host.groupEnabled);
        EXPECT_TRUE(tape.lastLoadProblem().isEmpty());
        EXPECT_TRUE(log.empty());
    }

    // A route in service: the staged tape with it.
    tape.stageTapeData(dir.path(), "5");
    EXPECT_EQ(tape.count(), 2) << "nothing changes before the commit";
    tape.commitStagedTape();
    ASSERT_EQ(tape.count(), 1);
    EXPECT_EQ(tape.entries()[0].text, QString::fromUtf8("あ"));
    EXPECT_EQ(tape.position(), 0);
    // The speech is prepared at the commit: the log was empty before it, and staging added
    // nothing.
    EXPECT_EQ(log, (CallLog{QString::fromUtf8("prepare:あ")}));
}

// The third press finds no entry left, so it makes no sound, speaks nothing and leaves the
// position at 2. Each press that moves asks for the sound first, then stops the old speech, speaks
// and reads the state.
TEST_F(TapeTest, ThreePressesOnATwoEntryTape)
{
    loadTwoEntries();
    tape.TapeNext();
    tape.TapeNext();
    tape.TapeNext();
    EXPECT_EQ(tape.position(), 2);
    EXPECT_EQ(tape.stepFlagAt(tape.position()), 1); // the console still moves the data
    EXPECT_EQ(log, (CallLog{"sound:snd4.wav@S3/0/0", "stop", QString::fromUtf8("speak:駅前"),
                            "state", "sound:snd5.wav@S3/0/0", "stop",
                            QString::fromUtf8("speak:市役所"), "state"}));
}

TEST_F(TapeTest, BackAtTheStartSpeaksNothing)
{
    loadTwoEntries();
    // From position 0 the tape goes to entry 1 although the button says back, and it does so
    // silently.
    tape.TapeBack(); // right after the route setting
    EXPECT_EQ(tape.position(), 1);
    tape.TapeBack(); // at entry 1
    EXPECT_EQ(tape.position(), 1);
    EXPECT_TRUE(log.empty());
    // From entry 1 the next press goes on to entry 2.
    tape.TapeNext();
    EXPECT_EQ(tape.position(), 2);
}

TEST_F(TapeTest, BackPlaysTheEntrysFlagSoundOnS2EvenWithTheFixedSoundChosen)
{
    writeTape("4tp.csv", "一,0,1\r\n二,0,2\r\n三,0,3\r\n");
    tape.TapeInit();
    tape.LoadTapeData(dir.path(), "4");
    host.fixedSound = true;
    // A value other than the default, to show that the host's wait flag is passed on with each
    // sound.
    host.wait = -1;
    for (int i = 0; i < 3; ++i)
        tape.TapeNext();
    EXPECT_EQ(log.back(), "state");
    // A press with a sound logs four calls, so the fourth from the end is the sound of the last
    // press. Entry 3 has flag 3 and would play snd6 by itself.
    EXPECT_EQ(log[log.size() - 4], "sound:snd3.wav@S3/-1/0"); // forward: the fixed sound
    log.clear();
    tape.TapeBack();
    EXPECT_EQ(tape.position(), 2);
    // Back from 3 to 2 plays the sound of entry 2, whose flag 2 gives snd5, on channel S2 instead
    // of S3.
    EXPECT_EQ(log,
              (CallLog{"sound:snd5.wav@S2/-1/0", "stop", QString::fromUtf8("speak:二"), "state"}));
}

// Flags 1 to 3 choose sounds 4 to 6, that is the flag plus 3. Any other flag tried here, negative
// or too large, is silent and not an error.
TEST_F(TapeTest, SoundFlagsChooseTheSound)
{
    writeTape("6tp.csv", "a,0,1\r\nb,0,2\r\nc,0,3\r\nd,0,0\r\ne,0,4\r\nf,0,-1\r\n");
    tape.TapeInit();
    tape.LoadTapeData(dir.path(), "6");
    CallLog sounds;
    for (int i = 0; i < 6; ++i) {
        log.clear();
        tape.TapeNext();
        // The sound comes first when there is one. A silent press begins with "stop", so the log
        // is not empty here.
        sounds.push_back(log.front().startsWith("sound:") ? log.front() : "none");
    }
    EXPECT_EQ(sounds, (CallLog{"sound:snd4.wav@S3/0/0", "sound:snd5.wav@S3/0/0",
                               "sound:snd6.wav@S3/0/0", "none", "none", "none"}));
}

TEST_F(TapeTest, AnEngineReadingTrueAfterSpeakingIsStoppedAgain)
{
    // Must come before loadTwoEntries(), because the engine gets its state when TapeInit() makes
    // it.
    engineState = true;
    loadTwoEntries();
    tape.TapeNext();
    EXPECT_EQ(log, (CallLog{"sound:snd4.wav@S3/0/0", "stop", QString::fromUtf8("speak:駅前"),
                            "state", "stop"}));
}

// Positions run from 1 to count(), here 2. Position 0, one past the end and negative ones are all
// answered with 0, so a caller need not check the range first.
TEST_F(TapeTest, FlagsOutsideTheTapeCountAsZero)
{
    loadTwoEntries("市役所,1,2");
    EXPECT_EQ(tape.stepFlagAt(0), 0);
    EXPECT_EQ(tape.stepFlagAt(2), 1);
    EXPECT_EQ(tape.stepFlagAt(3), 0);
    EXPECT_EQ(tape.soundFlagAt(-5), 0);
    EXPECT_EQ(tape.soundFlagAt(1), 1);
}

TEST_F(TapeTest, ReleaseDropsTheEngine)
{
    loadTwoEntries();
    ASSERT_NE(tape.engine(), nullptr);
    tape.TapeRelease();
    EXPECT_EQ(tape.engine(), nullptr);
    tape.TapeNext();
    tape.StopSpeech();
    // Only the engine is gone. The tape stays loaded, so the press still plays the chime of entry
    // 1, but nothing is spoken, and StopSpeech() without an engine does nothing.
    EXPECT_EQ(log, (CallLog{"sound:snd4.wav@S3/0/0"}));
}
