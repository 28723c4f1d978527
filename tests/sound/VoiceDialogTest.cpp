// The voice adjustment dialog: the installed voices, a voice of the user's own through
// "参照...", and the knobs read back as settings.

#include "sound/VoiceDialog.h"
#include "TapeFixture.h"
#include "reslib/Zk3FileDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;

namespace {

// Sets up three voice files, of which only a and b are handed over as installed. The third can be
// reached only by browsing for it.
class VoiceDialogTest : public ::testing::Test
{
protected:
    VoiceDialogTest() : engine(log)
    {
        // One byte is enough, since these tests look at names and paths and no voice is loaded
        // from the files.
        for (const char *name : {"a.htsvoice", "b.htsvoice", "mine.htsvoice"})
            writeFile(dir.filePath(name), "x");
        voices = {dir.filePath("a.htsvoice"), dir.filePath("b.htsvoice")};
    }
    // The responder is set through a free function and outlives a test. Those set here refer to
    // local variables of the test, so it has to be cleared before the next one runs.
    ~VoiceDialogTest() override { setZk3FileResponder({}); }

    QTemporaryDir dir;
    CallLog log;
    RecordingEngine engine;
    QStringList voices;
};

} // namespace

TEST_F(VoiceDialogTest, ShowsTheEnginesSettings)
{
    // Set on the engine before the dialog is made, because the dialog takes its starting values
    // from there.
    VoiceSettings s;
    s.voice = voices[1];
    s.speed = 1.5;
    s.pitch = -2.5;
    s.volume = -6;
    s.intonation = 0.7;
    s.quality = 0.48;
    engine.setVoiceSettings(s);
    VoiceDialog dialog(engine, voices, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("音声の調節"));
    // Two installed voices and the browse entry, which is the last one.
    ASSERT_EQ(dialog.cboVoice->count(), 3);
    EXPECT_EQ(dialog.cboVoice->itemText(0), QStringLiteral("a"));
    EXPECT_EQ(dialog.cboVoice->itemText(2), QString::fromUtf8("参照..."));
    EXPECT_EQ(dialog.cboVoice->currentIndex(), 1);
    EXPECT_EQ(dialog.lblValue[VoiceDialog::Speed]->text(), QString::fromUtf8("1.50倍"));
    EXPECT_EQ(dialog.lblValue[VoiceDialog::Pitch]->text(), QString::fromUtf8("-2.5半音"));
    EXPECT_EQ(dialog.lblValue[VoiceDialog::Volume]->text(), QStringLiteral("-6dB"));
    // Read back from the knobs, so this also shows that their steps are fine enough to keep each
    // of these values.
    const VoiceSettings back = dialog.settings();
    EXPECT_EQ(back.voice, voices[1]);
    EXPECT_DOUBLE_EQ(back.speed, 1.5);
    EXPECT_DOUBLE_EQ(back.pitch, -2.5);
    EXPECT_DOUBLE_EQ(back.volume, -6);
    EXPECT_DOUBLE_EQ(back.intonation, 0.7);
    EXPECT_DOUBLE_EQ(back.quality, 0.48);
}

TEST_F(VoiceDialogTest, BrowseAddsAVoiceOfTheUsersOwnOrGoesBack)
{
    VoiceDialog dialog(engine, voices, nullptr);
    ASSERT_EQ(dialog.cboVoice->currentIndex(), 0); // the first installed voice by default
    QString answer = dir.filePath("mine.htsvoice");
    QStringList filters;
    // Answers in place of the file dialog. It captures by reference, so changing answer later
    // changes what the next request gets.
    setZk3FileResponder([&](const Zk3FileRequest &request) {
        filters = request.nameFilters;
        return answer;
    });
    const int browse = dialog.cboVoice->count() - 1;
    dialog.cboVoice->setCurrentIndex(browse);
    // Setting the index from code does not emit activated(), which a combo box sends only for a
    // choice by the user, so the test sends it itself.
    emit dialog.cboVoice->activated(browse);
    EXPECT_EQ(filters, QStringList{QString::fromUtf8("音声ファイル(*.htsvoice)")});
    EXPECT_EQ(dialog.settings().voice, answer);
    EXPECT_EQ(dialog.cboVoice->currentText(), QStringLiteral("mine"));
    EXPECT_EQ(dialog.cboVoice->itemText(dialog.cboVoice->count() - 1),
              QString::fromUtf8("参照..."));

    // Cancelled, the list goes back to the voice chosen before.
    answer.clear();
    // The added voice pushed the browse entry one place down, so its index has to be worked out
    // again.
    const int browseAgain = dialog.cboVoice->count() - 1;
    dialog.cboVoice->setCurrentIndex(browseAgain);
    emit dialog.cboVoice->activated(browseAgain);
    EXPECT_EQ(dialog.cboVoice->currentText(), QStringLiteral("mine"));
    EXPECT_EQ(dialog.settings().voice, dir.filePath("mine.htsvoice"));
}

// The sample goes through speakWith(), which carries the settings along, so the engine is not
// changed until the dialog's choice is taken over.
TEST_F(VoiceDialogTest, TheTestButtonSpeaksTheSampleWithTheDialogsChoice)
{
    VoiceDialog dialog(engine, voices, nullptr);
    // The end of the slider must match the limit of the setting, checked below as MaxSpeed.
    dialog.sldKnob[VoiceDialog::Speed]->setValue(dialog.sldKnob[VoiceDialog::Speed]->maximum());
    dialog.cmdTest->click();
    EXPECT_EQ(log, (CallLog{"speakWith:" + VoiceDialog::SampleText}));
    EXPECT_DOUBLE_EQ(engine.triedSettings.speed, VoiceSettings::MaxSpeed);
    EXPECT_EQ(engine.triedSettings.voice, voices[0]);
    // Trying a voice does not change the engine's own.
    EXPECT_DOUBLE_EQ(engine.voiceSettings().speed, 1.0);
}

// A part made of m or f and digits gives 男性 or 女性, in either letter case. The parts from there
// back are shown with blanks for "_" and "-", and a leading "nitech" and "jp" are left out. In
// "m100x" the letter after the digits means it is no such part, so the name stays as it is.
TEST(VoiceName, SaysWhoSpeaksAndFromWhichRecordings)
{
    const struct
    {
        const char *file;
        const char *shown;
    } cases[] = {
        {"/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice",
         "男性 (atr503 m001)"},
        {"/home/u/voices/tohoku-f01-neutral.htsvoice", "女性 (tohoku f01 neutral)"},
        {"/v/NITECH_JP_ATR503_F002.htsvoice", "女性 (ATR503 F002)"},
        {"/v/mei_normal.htsvoice", "mei_normal"}, // no speaker number: the name as it is
        {"/v/m100x.htsvoice", "m100x"},
        {"/v/jp_m001.htsvoice", "男性 (m001)"},
        {"/v/a.htsvoice", "a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(voiceDisplayName(QString::fromUtf8(c.file)), QString::fromUtf8(c.shown))
            << c.file;
}

TEST_F(VoiceDialogTest, TheListNamesVoicesReadablyWithTheFileAsTheToolTip)
{
    const QString installed = dir.filePath("nitech_jp_atr503_m001.htsvoice");
    const QString own = dir.filePath("tohoku-f01-angry.htsvoice");
    writeFile(installed, "x");
    writeFile(own, "x");
    VoiceDialog dialog(engine, {installed}, nullptr);
    // One installed voice and the browse entry, so index 1 below is the browse entry until the
    // user's own voice takes its place.
    ASSERT_EQ(dialog.cboVoice->count(), 2);
    EXPECT_EQ(dialog.cboVoice->itemText(0), QString::fromUtf8("男性 (atr503 m001)"));
    // The shown name leaves out parts of the file name, so the tool tip is where the full path can
    // still be seen.
    EXPECT_EQ(dialog.cboVoice->itemData(0, Qt::ToolTipRole).toString(), installed);
    EXPECT_EQ(dialog.cboVoice->toolTip(), installed);
    EXPECT_EQ(dialog.settings().voice, installed);

    // A voice of the user's own is named the same way.
    setZk3FileResponder([&](const Zk3FileRequest &) { return own; });
    dialog.cboVoice->setCurrentIndex(1);
    emit dialog.cboVoice->activated(1);
    EXPECT_EQ(dialog.cboVoice->currentText(), QString::fromUtf8("女性 (tohoku f01 angry)"));
    EXPECT_EQ(dialog.cboVoice->itemData(1, Qt::ToolTipRole).toString(), own);
    EXPECT_EQ(dialog.cboVoice->toolTip(), own);

    // Chosen again from the list, the tool tip follows.
    dialog.cboVoice->setCurrentIndex(0);
    EXPECT_EQ(dialog.cboVoice->toolTip(), installed);
    EXPECT_EQ(dialog.settings().voice, installed);
}
