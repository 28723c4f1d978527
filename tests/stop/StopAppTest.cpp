// The whole program: the view and the voice carried over from their old files into the model's
// settings, a damaged section told once, the panel menu's items of the stop button, and the
// chime file chosen in its settings.

#include "app/App.h"
#include "app/Form1.h"
#include "app/PanelView.h"
#include "display/DisplayController.h"
#include "display/DisplayModel.h"
#include "operation/TapeGroup.h"
#include "operation/frmCtl.h"
#include "reslib/Zk3FileDlg.h"
#include "settings/ModelSettings.h"
#include "sound/SampleBuffer.h"
#include "sound/SoundTestSupport.h"
#include "stop/AnnouncerDialog.h"
#include "stop/StopAnnouncer.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace faruna;

namespace {

// Each test gets its own temporary folder, in which an App named "bus" keeps bus.conf and looks
// for the older bus.view and bus.voice. The fixture's members exist before a test body builds its
// App and go after it, so the folder and the recorder outlast every App.
class StopApp : public ::testing::Test
{
protected:
    QString file(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }
    // Reads bus.conf from disk into a fresh object, so a test sees what was really written and not
    // what a running App holds in memory.
    ModelSettings saved() const
    {
        ModelSettings settings(file("bus.conf"));
        settings.load();
        return settings;
    }
    // Runs the event loop until the panel has painted and what waits for that has run.
    static void afterFirstPaint(App &app)
    {
        // Exposure comes first, since painting waits for it; several rounds follow because one
        // handler may queue work that only a later round runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&app.panel()));
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    test::MessageRecorder messages;
    test::InstantWait waits;
};

// Matches the whole text, dots included, among the menu's own items; submenus are not searched.
// The action belongs to the menu, so the menu must still exist while the result is used.
QAction *action(QMenu &menu, const QString &text)
{
    for (QAction *a : menu.actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

} // namespace

TEST_F(StopApp, TheViewAndTheVoiceAreCarriedOverOnceFromTheirOldFiles)
{
    // The view's scale is a percentage: 200 here must come out as a display scale of 2.0.
    const QByteArray oldView = "scale=200\nfullscreen=0\nmonitor=\n";
    const QByteArray oldVoice = "voice=\nspeed=1.500\npitch=2.000\nvolume=0.000\n"
                                "intonation=1.000\nquality=0.550\n";
    test::writeFile(file("bus.view"), oldView);
    test::writeFile(file("bus.voice"), oldVoice);
    {
        // The inner block ends the App before bus.conf is read, so anything saved on closing is on
        // disk too.
        App app(QStringLiteral("bus"), folder.path());
        app.start();
        EXPECT_DOUBLE_EQ(app.panel().displayScale(), 2.0);
        EXPECT_DOUBLE_EQ(app.controlPanel().tape().storedVoiceSettings().speed, 1.5);
    }
    const ModelSettings carried = saved();
    EXPECT_EQ(carried.value("view", "scale"), QStringLiteral("200"));
    // Compared as text, so the trailing zeros of 1.500 must survive the move into the new section.
    EXPECT_EQ(carried.value("voice", "speed"), QStringLiteral("1.500"));
    EXPECT_EQ(carried.value("voice", "pitch"), QStringLiteral("2.000"));
    // The old files stay as they were.
    EXPECT_EQ(test::readFile(file("bus.view")), oldView);
    EXPECT_EQ(test::readFile(file("bus.voice")), oldVoice);

    // Once the sections exist, the old files are not read again.
    test::writeFile(file("bus.view"), "scale=300\n");
    // Both new values differ from the carried ones, so a second reading would show as 3.0 instead
    // of 2.0 and 0.5 instead of 1.5.
    test::writeFile(file("bus.voice"), "speed=0.5\n");
    {
        App app(QStringLiteral("bus"), folder.path());
        app.start();
        EXPECT_DOUBLE_EQ(app.panel().displayScale(), 2.0);
        EXPECT_DOUBLE_EQ(app.controlPanel().tape().storedVoiceSettings().speed, 1.5);
        // A change made in the running program must reach bus.conf alone; bus.view has to keep the
        // 300 written above.
        app.panelView().setScalePercent(150);
    }
    EXPECT_EQ(saved().value("view", "scale"), QStringLiteral("150"));
    EXPECT_EQ(test::readFile(file("bus.view")), QByteArray("scale=300\n"));

    // Without old files and sections: the defaults, and nothing is written for them.
    QTemporaryDir fresh;
    {
        App app(QStringLiteral("bus"), fresh.path());
        app.start();
        EXPECT_DOUBLE_EQ(app.panel().displayScale(), 1.0);
    }
    // Looked for after the App has gone, so a file written on closing would be noticed as well.
    EXPECT_FALSE(QFileInfo::exists(fresh.filePath(QStringLiteral("bus.conf"))));
}

TEST_F(StopApp, ADamagedSectionFallsBackAndIsToldOnce)
{
    // The line without an equals sign is the fifth of the whole file, counting section headers,
    // and that is the number the message must give. The good key=F9 above it is lost with its
    // section.
    test::writeFile(file("bus.conf"), "[view]\nscale=200\n[stop]\nkey=F9\nbad line\n"
                                      "[messages]\nmessage1=発車します。\n");
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    afterFirstPaint(app);
    // [stop] is dropped whole: the default key; the other sections are taken.
    EXPECT_EQ(app.announcer().stopSettings().key, QKeySequence(Qt::Key_S));
    // The file numbers messages from 1 and the array from 0, so message1 lands in texts[0].
    EXPECT_EQ(app.announcer().messageSettings().texts[0], QStringLiteral("発車します。"));
    EXPECT_DOUBLE_EQ(app.panel().displayScale(), 2.0);
    std::vector<QString> told;
    // Only messages naming bus.conf count; others may have been recorded for different reasons.
    for (const MessageRequest &m : messages.messages()) {
        if (m.text.contains(QStringLiteral("bus.conf")))
            told.push_back(m.text);
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains(QStringLiteral("[stop]")));
    EXPECT_TRUE(told[0].contains(QStringLiteral("5 行目")));
    // Only once: more events, more paints, tell nothing more.
    app.panel().update();
    afterFirstPaint(app);
    std::size_t again = 0;
    // Each match adds 1 over the whole record, so the total still includes the first telling.
    for (const MessageRequest &m : messages.messages())
        again += m.text.contains(QStringLiteral("bus.conf"));
    EXPECT_EQ(again, 1u);
}

TEST_F(StopApp, ThePanelMenuPressesTheStopButtonAndOpensTheMessages)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    auto menu = app.panelView().createMenu();
    QAction *stop = action(*menu, QStringLiteral("降車ボタン"));
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->isChecked());
    EXPECT_EQ(stop->shortcut(), QKeySequence(Qt::Key_S));
    stop->trigger();
    // The loop runs before the state is read, so a press that finishes through queued events is
    // counted.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(app.displayModel().state().stopRequested);
    // A new menu is built to read the state after the press.
    EXPECT_TRUE(action(*app.panelView().createMenu(), QStringLiteral("降車ボタン"))->isChecked());

    action(*menu, QStringLiteral("案内放送..."))->trigger();
    ASSERT_NE(app.announcer().messageWindow(), nullptr);
    EXPECT_TRUE(app.announcer().messageWindow()->isVisible());
}

TEST_F(StopApp, TheAnnouncerSettingsChooseTheKeyAndThePhrases)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    QString refusedKey;
    // Stands in for the user while the dialog is open, which happens inside the trigger call
    // further down.
    setAnnouncerDialogResponder([&](AnnouncerDialog &dialog) {
        EXPECT_EQ(dialog.keyStop->keySequence(), QKeySequence(Qt::Key_S));
        EXPECT_FALSE(dialog.chkGenerate->isChecked());
        // The console's key is refused and the dialog stays open.
        dialog.keyStop->setKeySequence(QKeySequence(Qt::Key_PageDown));
        dialog.accept();
        refusedKey = dialog.statusText();
        // A QDialog's result starts as Rejected, and a refused accept leaves it so; the same
        // dialog can then be corrected and accepted.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        dialog.keyStop->setKeySequence(QKeySequence(Qt::Key_F8));
        dialog.txtStopText->setText(QStringLiteral("次、停まります。"));
        dialog.chkGenerate->setChecked(true);
        dialog.txtEach->setText(QStringLiteral("{停留所}です。"));
        dialog.spnSound[1]->setValue(0);
        dialog.accept();
        return true;
    });
    auto menu = app.panelView().createMenu();
    action(*menu, QStringLiteral("放送の設定..."))->trigger();
    // The responder holds references to this test's locals, so it is removed before they go.
    setAnnouncerDialogResponder({});
    EXPECT_FALSE(refusedKey.isEmpty());
    EXPECT_EQ(app.announcer().stopSettings().key, QKeySequence(Qt::Key_F8));
    EXPECT_EQ(app.announcer().stopSettings().text, QStringLiteral("次、停まります。"));
    EXPECT_TRUE(app.announcer().announcerSettings().generate);
    // Sound box 1 belongs to the phrase for each stop, and its 0 must be kept as a real value.
    EXPECT_EQ(app.announcer().announcerSettings().eachSound, 0);
    const ModelSettings kept = saved();
    // The key is stored by its name, and the switch below as 1.
    EXPECT_EQ(kept.value("stop", "key"), QStringLiteral("F8"));
    EXPECT_EQ(kept.value("announcer", "each"), QStringLiteral("{停留所}です。"));
    EXPECT_EQ(kept.value("announcer", "generate"), QStringLiteral("1"));
}

TEST_F(StopApp, TheChimeIsChosenWithTheFileChooserAndCheckedAtOnce)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    const QString fifo = file("fifo.wav");
    // A pipe exists and has the right ending, yet is no regular file. Opening one to read normally
    // blocks until a writer comes, so the check must not simply open it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString good = file("own.wav");
    // Written at the mixer's own rate so that the 2400 frames can be counted again at the end.
    test::writeFile(good, test::waveBytes(test::level(0.25, 2400), AudioMixer::PreferredRate));

    std::vector<Zk3FileRequest> asked;
    // One answer per click, in order: the pipe, an empty string for a cancelled chooser, then the
    // good file.
    QStringList answers{fifo, QString(), good};
    setZk3FileResponder([&](const Zk3FileRequest &request) {
        asked.push_back(request);
        return answers.takeFirst();
    });
    std::shared_ptr<const SampleBuffer> chosen;
    setAnnouncerDialogResponder([&](AnnouncerDialog &dialog) {
        // Chosen: told at once, before OK; and OK refuses it too.
        dialog.cmdChimeFile->click();
        EXPECT_EQ(dialog.txtChimeFile->text(), fifo);
        EXPECT_TRUE(dialog.chimeProblem().contains(QStringLiteral("普通のファイルではありません")));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // Cancelled: the field keeps what it had.
        dialog.cmdChimeFile->click();
        EXPECT_EQ(dialog.txtChimeFile->text(), fifo);
        dialog.cmdChimeFile->click();
        EXPECT_EQ(dialog.txtChimeFile->text(), good);
        // A good choice also clears the problem left by the pipe.
        EXPECT_TRUE(dialog.chimeProblem().isEmpty());
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The shared pointer keeps the samples alive after the dialog, for the comparison below.
        if (std::optional<ChimeFile> read = dialog.chosenChime())
            chosen = read->samples(ChimeFile::playbackRate());
        return true;
    });
    action(*app.panelView().createMenu(), QStringLiteral("放送の設定..."))->trigger();
    setAnnouncerDialogResponder({});
    setZk3FileResponder({});

    // Stops here on a wrong count, since the next checks index into the requests.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].nameFilters,
              QStringList{QStringLiteral("Waveサウンド(*.wav) (*.wav *.WAV)")});
    // The chooser starts at the file in the field.
    EXPECT_EQ(asked[1].initialText, fifo);
    EXPECT_EQ(app.announcer().stopSettings().chimeFile, good);
    EXPECT_EQ(saved().value("stop", "chimeFile"), good);
    // What the dialog read is what plays: not read again.
    ASSERT_NE(chosen, nullptr);
    // This compares pointers, so an equal buffer decoded a second time would fail.
    EXPECT_EQ(app.announcer().chime(), chosen);
    EXPECT_EQ(chosen->frames(), 2400u);
}

TEST_F(StopApp, AChimeFileGoneSinceTheLastRunIsToldOnceAfterTheFirstPicture)
{
    const QString gone = file("gone.wav");
    // The path is written to the settings but no file is ever made there.
    test::writeFile(file("bus.conf"), "[stop]\nchimeFile=" + gone.toUtf8() + "\n");
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    // Recounts the whole record at each call, taking only messages with both the path and the
    // reason.
    const auto told = [&] {
        std::size_t count = 0;
        for (const MessageRequest &m : messages.messages())
            count +=
                m.text.contains(gone) && m.text.contains(QStringLiteral("ファイルがありません"));
        return count;
    };
    // Nothing may be told during start itself; the message waits for the event loop.
    EXPECT_EQ(told(), 0u);
    afterFirstPaint(app);
    EXPECT_EQ(told(), 1u);
    // The setting stays, for the file to come back; a press rings the built-in chime.
    EXPECT_EQ(app.announcer().stopSettings().chimeFile, gone);
    app.announcer().pressStopButton();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(app.displayModel().state().stopRequested);
    // Falling back to the built-in chime on a press must not repeat the message.
    EXPECT_EQ(told(), 1u);
    const auto builtin =
        SampleBuffer::fromWave(StopAnnouncer::builtinChime(), ChimeFile::playbackRate());
    ASSERT_NE(builtin, nullptr);
    // Both are taken at the playback rate, because the number of frames depends on it.
    EXPECT_EQ(app.announcer().chime()->frames(), builtin->frames());
}
