// The tape group on the control panel: its buttons step the tape, chime, speak and move the
// fare data along; the adjustment opens "音声の調節".

#include "ConsoleFixture.h"
#include "common/Cp932.h"
#include "operation/TapeGroup.h"
#include "sound/TapeFixture.h"
#include "sound/VoiceDialog.h"

#include <QFile>
#include <QHelpEvent>
#include <QSlider>
#include <QTest>
#include <QToolTip>

using namespace faruna;
using faruna::test::CallLog;
using faruna::test::Console;
using faruna::test::Hy3Writer;
using faruna::test::PlayedSound;
using faruna::test::RecordingEngine;

// Fixture for driving the tape group through the console. The constructor installs a recording
// engine, writes route 123 with four stops and fixes the sound options. A test then writes its
// announcement file, calls start(), and presses the tape buttons or calls their handlers. The
// results are read from three places: the sounds list for wave files, spoken for engine calls, and
// fareData().DataPos for the stop reached, which counts from 0.
class TapeConsole : public Console
{
protected:
    TapeConsole()
    {
        // The factory is consulted only when the console makes its engine, so a test body can
        // still change withEngine before it calls Load() or start().
        TapeGroup::setEngineFactory([this]() -> std::unique_ptr<SpeechEngine> {
            if (!withEngine)
                return nullptr;
            auto engine = std::make_unique<RecordingEngine>(spoken);
            // The engine belongs to whoever called the factory. This raw pointer only looks into
            // it, so it may be used only while the tape group keeps that engine.
            engine_ = engine.get();
            return engine;
        });
        writeRoute(QStringLiteral("123"), Hy3Writer(4)
                                              .record(QStringLiteral("みなと台駅前"), 1, {})
                                              .record(QStringLiteral("本町"), 2, {})
                                              .record(QStringLiteral("市役所前"), 3, {})
                                              .record(QStringLiteral("北山団地"), 4, {})
                                              .bytes());
        options->Text2[1]->setText(dir.path());
        // The number in each name is the index of its box, which lets a test see which box was
        // used. An entry's sound flag n selects box 3 + n: flag 1 plays tape4.wav, flag 3 plays
        // tape6.wav. Box 3 holds the fixed sound used in place of the flags.
        for (int i : {3, 4, 5, 6})
            options->txtSelectSound[i]->setText(QStringLiteral("tape%1.wav").arg(i));
        options->txtSelectSound[7]->setText(QStringLiteral("step.wav"));
        options->Option2[0]->setChecked(true); // the stepping sound: always step.wav
        options->Option2[3]->setChecked(true); // tape sounds by the entries' flags
        options->Option7[1]->setChecked(true);
        // Keeps the voice settings in the test's own directory, where the adjustment test reads
        // them back.
        ctl->tape().setVoiceSettingsFile(dir.filePath("bus.voice"));
    }
    // The factory is shared by the whole class and its lambda holds this, so it has to be gone
    // before the fixture is destroyed.
    ~TapeConsole() override { TapeGroup::setEngineFactory({}); }

    // Each line of the file is the text to speak, the step flag and the sound flag. In "二,1,3" the
    // entry moves the fare data by one stop and plays tape6.wav. The text is converted to CP932,
    // the encoding the tape file is read in.
    void writeTape(const char *utf8)
    {
        test::writeFile(dir.filePath("123TP.csv"), toCp932(QString::fromUtf8(utf8)));
    }
    // Loads the console and puts route 123 in service at section 1, which is DataPos 0. Both logs
    // are cleared last, so the prepare calls and sounds of the setup do not show up in a test's
    // expectations. The tape file must be written before this call.
    void start()
    {
        ctl->Load();
        setRoute(QStringLiteral("123"), QStringLiteral("1"));
        sounds.clear();
        spoken.clear();
    }
    // What the announcer was asked to say, in order.
    QStringList said() const
    {
        QStringList texts;
        for (const QString &call : spoken) {
            // Keeps only the texts passed to speak. The prepare, stop and speakWith calls also
            // land in the log and are skipped here.
            if (call.startsWith("speak:"))
                texts.append(call.mid(6));
        }
        return texts;
    }

    // When false the factory returns null, which stands for a machine without a speech engine.
    bool withEngine = true;
    CallLog spoken;
    RecordingEngine *engine_ = nullptr;
};

TEST_F(TapeConsole, TheRouteSettingLoadsTheTapeAndEnablesTheGroup)
{
    writeTape("発車します。,0,1\r\n");
    ctl->Load();
    EXPECT_EQ(ctl->grpM_Tape->title(), QString::fromUtf8("音合使用可"));
    EXPECT_TRUE(ctl->grpM_Tape->isEnabled());
    // The group is on as soon as there is an engine, but its buttons wait for a route that brings
    // a tape.
    EXPECT_FALSE(ctl->cmdTapeNext->isEnabled());
    setRoute(QStringLiteral("123"), QStringLiteral("1"));
    EXPECT_EQ(ctl->tape().tape().count(), 1);
    for (QPushButton *key : {ctl->cmdTapeBack, ctl->cmdTapeNext, ctl->cmdTapeStop, ctl->cmdTapeSet})
        EXPECT_TRUE(key->isEnabled());
    // Setting the route only prepares the text. Nothing is spoken until a button asks for it.
    EXPECT_EQ(spoken, (CallLog{QString::fromUtf8("prepare:発車します。")}));

    // Display erase takes the group with it, and gives it back.
    ctl->Check1->setChecked(true);
    EXPECT_FALSE(ctl->grpM_Tape->isEnabled());
    ctl->Check1->setChecked(false);
    EXPECT_TRUE(ctl->grpM_Tape->isEnabled());
}

TEST_F(TapeConsole, WithoutAnEngineTheGroupStaysOff)
{
    // Has to come before start(), because the engine is requested while the console loads.
    withEngine = false;
    writeTape("発車します。,0,1\r\n");
    start();
    EXPECT_EQ(ctl->grpM_Tape->title(), QString::fromUtf8("音合使用不可"));
    EXPECT_FALSE(ctl->grpM_Tape->isEnabled());
    EXPECT_EQ(strip().chimei(), QStringLiteral("みなと台駅前")); // the route works as before
}

TEST_F(TapeConsole, ForwardChimesSpeaksAndMovesTheDataWithTheStepFlag)
{
    // The second text is quoted because it contains commas that would otherwise split it into
    // extra fields. The last entry has no line end, which the reader accepts.
    writeTape("発車します。,0,1\r\n\"次は、本町、本町です。\",1,2\r\n次は、市役所前です。,1,0");
    start();
    QTest::mouseClick(ctl->cmdTapeNext, Qt::LeftButton);
    // Entry 1 has step flag 0, so it is spoken with its chime while the fare data stays at the
    // first stop.
    EXPECT_EQ(ctl->fareData().DataPos, 0);
    EXPECT_EQ(sounds, (std::vector<PlayedSound>{{"tape4.wav", "S3", 0}}));

    sounds.clear();
    QTest::mouseClick(ctl->cmdTapeNext, Qt::LeftButton);
    // The chime first, then the data step with its own sound.
    EXPECT_EQ(sounds, (std::vector<PlayedSound>{{"tape5.wav", "S3", 0}, {"step.wav", "S2", 0}}));
    EXPECT_EQ(ctl->fareData().DataPos, 1);
    EXPECT_EQ(strip().chimei(), QStringLiteral("本町"));
    EXPECT_EQ(said(), (QStringList{QString::fromUtf8("発車します。"),
                                   QString::fromUtf8("次は、本町、本町です。")}));

    sounds.clear();
    ctl->tape().cmdTapeNext_Click(); // entry 3: no sound flag, step flag 1
    EXPECT_EQ(sounds, (std::vector<PlayedSound>{{"step.wav", "S2", 0}}));
    EXPECT_EQ(ctl->fareData().DataPos, 2);

    // Past the last entry nothing is said, but entry 3's step flag still moves the data.
    spoken.clear();
    ctl->tape().cmdTapeNext_Click();
    EXPECT_TRUE(said().isEmpty());
    // The position stops at the entry count. A fourth press on three entries leaves it at 3
    // instead of running past the end.
    EXPECT_EQ(ctl->tape().tape().position(), 3);
    EXPECT_EQ(ctl->fareData().DataPos, 3);
}

TEST_F(TapeConsole, BackAtEntryOneMovesTheDataBackEachPressWithoutSpeaking)
{
    writeTape("発車します。,1,1\r\n次は、本町です。,0,2\r\n");
    start();
    // Moves the fare data forward without the tape, so the data stands at stop 2 while the tape
    // has not been stepped. The two positions are independent, and Back has room to move the data
    // twice.
    ctl->Command2_Click(1);
    ctl->Command2_Click(1);
    ASSERT_EQ(ctl->fareData().DataPos, 2);
    sounds.clear();
    QTest::mouseClick(ctl->cmdTapeBack, Qt::LeftButton);
    EXPECT_EQ(ctl->fareData().DataPos, 1);
    QTest::mouseClick(ctl->cmdTapeBack, Qt::LeftButton);
    EXPECT_EQ(ctl->fareData().DataPos, 0);
    EXPECT_EQ(ctl->tape().tape().position(), 1);
    EXPECT_TRUE(said().isEmpty());
    // Entry 1 has sound flag 1, yet tape4.wav is not heard. With no earlier entry to go back to,
    // only the step flag takes effect.
    EXPECT_EQ(sounds, (std::vector<PlayedSound>{{"step.wav", "S2", 0}, {"step.wav", "S2", 0}}));
}

TEST_F(TapeConsole, BackFromThreeSpeaksTwoAfterItsFlagSoundOnS2WithTheWaitOption)
{
    writeTape("一,0,1\r\n二,1,3\r\n三,0,2\r\n");
    options->Option2[2]->setChecked(true); // the fixed sound forward only
    options->Option7[0]->setChecked(true); // synchronous: wait flag True
    start();
    for (int i = 0; i < 3; ++i)
        ctl->tape().cmdTapeNext_Click();
    // Forward ignores the flag here: entry 1 has sound flag 1, but the fixed tape3.wav plays. The
    // last field is the wait flag, where -1 is True and 0 is False.
    EXPECT_EQ(sounds[0], (PlayedSound{"tape3.wav", "S3", -1}));
    // Of the three entries passed, only the second has a step flag, so three presses move the data
    // by one stop.
    EXPECT_EQ(ctl->fareData().DataPos, 1);
    sounds.clear();
    spoken.clear();
    ctl->tape().cmdTapeBack_Click();
    EXPECT_EQ(said(), QStringList{QString::fromUtf8("二")});
    // Entry 2's flag sound, then its step flag takes the data back.
    EXPECT_EQ(sounds, (std::vector<PlayedSound>{{"tape6.wav", "S2", -1}, {"step.wav", "S2", 0}}));
    EXPECT_EQ(ctl->fareData().DataPos, 0);
}

TEST_F(TapeConsole, StopStopsTheEngineAndABadFileDisablesTheGroup)
{
    writeTape("一,0,0\r\n");
    start();
    QTest::mouseClick(ctl->cmdTapeStop, Qt::LeftButton);
    EXPECT_EQ(spoken, (CallLog{"stop"}));

    writeTape("一,0,0\r\n\r\n"); // an empty line after the last entry
    setRoute(QStringLiteral("123"), QStringLiteral("1"));
    EXPECT_FALSE(ctl->grpM_Tape->isEnabled());
    // The title tells only whether there is an engine. Whether the route has a usable tape shows
    // in the enabled state, so the two can differ.
    EXPECT_EQ(ctl->grpM_Tape->title(), QString::fromUtf8("音合使用可"));
    EXPECT_EQ(strip().chimei(), QStringLiteral("みなと台駅前")); // the route loads all the same
}

TEST_F(TapeConsole, ARouteWithoutAReadableTapeKeepsTheGroupOffAlsoAfterTheErase)
{
    const struct
    {
        const char *name;
        const char *tape; // nullptr: no file
    } cases[] = {
        {"empty line at the end", "新しい一,0,0\r\n\r\n"},
        {"missing", nullptr},
    };
    // The cases share one console. Each pass rewrites the good tape and calls start() again, so it
    // does not depend on what the previous case left behind.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeTape("一,1,0\r\n二,1,0\r\n");
        start();
        ctl->tape().cmdTapeNext_Click();
        ASSERT_EQ(ctl->tape().tape().position(), 1);
        // Moves both the tape and the data off their start, so that the zeros checked below can
        // only come from the new route setting.
        ASSERT_EQ(ctl->fareData().DataPos, 1);

        QFile::remove(dir.filePath("123TP.csv"));
        if (c.tape)
            writeTape(c.tape);
        setRoute(QStringLiteral("123"), QStringLiteral("1"));
        ASSERT_TRUE(messages.messages().empty());
        EXPECT_EQ(ctl->fareData().DataPos, 0) << "the route is in service";
        EXPECT_FALSE(ctl->grpM_Tape->isEnabled());
        EXPECT_EQ(ctl->tape().tape().count(), 0);

        // The erase and its release leave the group off: the route has no tape to step.
        ctl->Check1->setChecked(true);
        ctl->Check1->setChecked(false);
        EXPECT_FALSE(ctl->grpM_Tape->isEnabled());
        spoken.clear();
        // Calls the handler directly, since a mouse click would not get through to a button in a
        // disabled group. The old tape had step flag 1, so an entry left over from it would show
        // up as speech or a moved stop.
        ctl->tape().cmdTapeNext_Click();
        EXPECT_TRUE(said().isEmpty());
        EXPECT_EQ(ctl->fareData().DataPos, 0);

        // Until a route loads with a readable tape.
        writeTape("一,1,0\r\n");
        setRoute(QStringLiteral("123"), QStringLiteral("1"));
        EXPECT_TRUE(ctl->grpM_Tape->isEnabled());
        ctl->Check1->setChecked(true);
        ctl->Check1->setChecked(false);
        EXPECT_TRUE(ctl->grpM_Tape->isEnabled());
    }
}

TEST_F(TapeConsole, ARefusedRouteSettingKeepsTheTapeInServiceAndItsPosition)
{
    const struct
    {
        const char *name;
        const char *route;
        const char *section;
        const char *tapeFile; // the refused route's announcements, written before it is set
        const char *tape;
        const char *message;
    } cases[] = {
        {"no fare data", "77", "1", "77tp.csv", "ほかの一,0,0\r\n",
         "指定した系統のデータがありません"},
        {"section beyond the data", "123", "9", "123TP.csv", "新しい一,0,0\r\n",
         "指定した区間はデータの数よりも多いです"},
        {"unreadable tape as well", "77", "1", "77tp.csv", "ほかの一,0\r\n",
         "指定した系統のデータがありません"},
    };
    // The fare data is checked before the new tape replaces the old one. A refused setting must
    // leave the loaded entries, the position and the enabled state as they were, whether or not
    // the refused route's own tape is readable.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeTape("一,0,0\r\n二,0,0\r\n三,0,0\r\n");
        start();
        ctl->tape().cmdTapeNext_Click();
        ctl->tape().cmdTapeNext_Click();
        ASSERT_EQ(ctl->tape().tape().position(), 2);

        test::writeFile(dir.filePath(QString::fromLatin1(c.tapeFile)),
                        toCp932(QString::fromUtf8(c.tape)));
        spoken.clear();
        // The box list keeps growing over the cases, so the check is for one more box than before,
        // not for a fixed count.
        const std::size_t before = messages.messages().size();
        setRoute(QString::fromLatin1(c.route), QString::fromLatin1(c.section));
        ASSERT_EQ(messages.messages().size(), before + 1);
        EXPECT_TRUE(messages.messages().back().text.startsWith(QString::fromUtf8(c.message)));
        EXPECT_TRUE(spoken.empty()) << "nothing of the refused route's tape is prepared";
        EXPECT_EQ(ctl->tape().tape().count(), 3);
        EXPECT_EQ(ctl->tape().tape().position(), 2);
        EXPECT_TRUE(ctl->grpM_Tape->isEnabled());
        EXPECT_TRUE(ctl->grpM_Tape->toolTip().isEmpty());

        ctl->tape().cmdTapeNext_Click();
        // The third entry comes from the tape in memory. In the second case the file on disk has
        // already been replaced by one with a single entry.
        EXPECT_EQ(said(), QStringList{QString::fromUtf8("三")});
        QFile::remove(dir.filePath(QString::fromLatin1(c.tapeFile)));
    }
}

TEST_F(TapeConsole, TheToolTipSaysWhyATapeFileWasRefusedUntilTheNextRouteSetting)
{
    const char *bad = "一,0,0\r\n\r\n";
    writeTape(bad);
    start();
    const QString tip = ctl->grpM_Tape->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("123TP.csv"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QString::fromUtf8("2行目"))) << tip.toStdString();
    // Parses the same bytes separately, so the expected reason follows the parser's wording
    // instead of being repeated here.
    EXPECT_TRUE(tip.contains(parseTapeFile(toCp932(QString::fromUtf8(bad))).failure->text()));

    // Shown where the operator points, over the disabled group and its disabled buttons.
    ctl->show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(ctl->cmdTapeNext->isEnabled() && ctl->grpM_Tape->isEnabled());
    // Sends the tool tip event to the button itself, so the test needs neither pointer movement
    // nor the hover delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), ctl->cmdTapeNext->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(ctl->cmdTapeNext, &help);
    EXPECT_TRUE(help.isAccepted());
    EXPECT_EQ(QToolTip::text(), tip);
    QToolTip::hideText();

    // The erase and a refused route setting leave it.
    ctl->Check1->setChecked(true);
    ctl->Check1->setChecked(false);
    // Route 77 has no fare data, so this setting is refused and must not touch the tool tip.
    setRoute(QStringLiteral("77"), QStringLiteral("1"));
    EXPECT_EQ(ctl->grpM_Tape->toolTip(), tip);

    // A route setting with a readable file, or with none, has nothing to tell.
    writeTape("一,0,0\r\n");
    setRoute(QStringLiteral("123"), QStringLiteral("1"));
    EXPECT_TRUE(ctl->grpM_Tape->toolTip().isEmpty());
    // Brings the tool tip back first. Without this, the missing file below would be checked
    // against a tip that was already empty.
    writeTape(bad);
    setRoute(QStringLiteral("123"), QStringLiteral("1"));
    EXPECT_FALSE(ctl->grpM_Tape->toolTip().isEmpty());
    QFile::remove(dir.filePath("123TP.csv"));
    setRoute(QStringLiteral("123"), QStringLiteral("1"));
    EXPECT_TRUE(ctl->grpM_Tape->toolTip().isEmpty());
}

TEST_F(TapeConsole, AdjustmentOpensTheVoiceDialogAndKeepsTheChoice)
{
    writeTape("一,0,0\r\n");
    start();
    QString title;
    QWidget *owner = nullptr;
    // The responder answers in place of the operator: it works the dialog's controls, then returns
    // true for OK or false for cancel. It refers to locals of this test, so it is removed again as
    // soon as the dialog has been answered.
    setVoiceDialogResponder([&](VoiceDialog &dialog) {
        title = dialog.windowTitle();
        owner = dialog.parentWidget();
        dialog.sldKnob[VoiceDialog::Speed]->setValue(30); // 1.5 times
        QTest::mouseClick(dialog.cmdTest, Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(ctl->cmdTapeSet, Qt::LeftButton);
    setVoiceDialogResponder({});
    EXPECT_EQ(title, QString::fromUtf8("音声の調節"));
    EXPECT_EQ(owner, ctl.get());
    ASSERT_NE(engine_, nullptr);
    EXPECT_DOUBLE_EQ(engine_->voiceSettings().speed, 1.5);
    // The test button speaks the sample with the dialog's settings through speakWith. Taking over
    // the accepted settings adds no entry to the log.
    EXPECT_EQ(spoken, (CallLog{"speakWith:" + VoiceDialog::SampleText}));
    EXPECT_DOUBLE_EQ(loadVoiceSettings(dir.filePath("bus.voice")).speed, 1.5);

    // キャンセル changes nothing.
    setVoiceDialogResponder([](VoiceDialog &dialog) {
        // Moves the slider away from the accepted value, so that a cancelled choice leaking into
        // the engine or the file would no longer read 1.5.
        dialog.sldKnob[VoiceDialog::Speed]->setValue(10);
        return false;
    });
    ctl->tape().cmdTapeSet_Click();
    setVoiceDialogResponder({});
    EXPECT_DOUBLE_EQ(engine_->voiceSettings().speed, 1.5);
    EXPECT_DOUBLE_EQ(loadVoiceSettings(dir.filePath("bus.voice")).speed, 1.5);
}
