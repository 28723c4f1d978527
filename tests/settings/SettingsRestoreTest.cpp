// Loading and saving the settings file through the whole program: a first run, a restart with
// every option changed, and the failures the operator sees.

#include "SettingsLayout.h"

#include "app/App.h"
#include "app/Form1.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "operation/frmCtl.h"
#include "settings/SettingsFile.h"
#include "settings/frmOption.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace faruna {
namespace {

using test::SettingsLayout;

// Spells the bytes as hex pairs, so 0x01 0xFF becomes "01 ff". A failed comparison then prints
// both files as readable text in which the differing byte can be found.
std::string hexOf(const QByteArray &bytes)
{
    return bytes.toHex(' ').toStdString();
}

// The day's date in the form the program puts in Label10 on a first run. The first-run layout
// takes the same text, so the format here has to match both the label and the stored field.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

// Closes the control panel as the operator does; the fixture's recorder answers the quit
// question, and the test program keeps running.
bool quit(App &app)
{
    app.controlPanel().setQuitAction([] {});
    // close() returns false when the window refuses to close, which is what an answer of No to the
    // quit question leads to; callers rely on this to tell a refused quit from a completed one.
    return app.controlPanel().close();
}

// Changes::apply enters this path in the dialog and Changes::layout expects it in the file, so
// both take it from here. The plug-in must really load, because the restart test looks at the
// property list it fills.
QString classicPlugin()
{
    return QStringLiteral(FARUNA_SOURCE_DIR "/samples/classic.4SP");
}

// The file stores window positions in twips, 1440 to the inch; at 96 pixels to the inch one pixel
// is 15 twips. A window at x = 100 is therefore stored as 1500.
int twips(int pixels)
{
    return pixels * 15;
}

// Each test gets a fresh fixture, and so an empty scratch folder that serves as the program
// folder. The recorder answers Yes to every message unless a test changes that, so quitting goes
// through without an operator.
class SettingsRestore : public ::testing::Test
{
protected:
    // The name has to match the model name "bus" that startApp passes to App, since the program
    // derives its settings file name from it.
    QString path() const { return folder.filePath(QStringLiteral("bus.in4")); }
    // The scratch folder can be written and is not an installed prefix, so the settings file lands
    // beside the program, at path(). Whatever a test has written there beforehand is loaded by
    // start(). Returning a pointer lets a test end one program before it starts the next.
    std::unique_ptr<App> startApp()
    {
        auto app = std::make_unique<App>(QStringLiteral("bus"), folder.path());
        app->start();
        return app;
    }
    // The layout of a first run with the window positions that start-up chose.
    SettingsLayout firstRunLayout(App &app)
    {
        // Start-up chooses the window positions, so they cannot be constants in the layout; they
        // are read from the live windows instead. The windows must not have moved between the save
        // and this call.
        SettingsLayout layout(today());
        layout.set(QStringLiteral("frmCtl.left"), twips(app.controlPanel().x()))
            .set(QStringLiteral("frmCtl.top"), twips(app.controlPanel().y()))
            .set(QStringLiteral("Form1.left"), twips(app.panel().x()))
            .set(QStringLiteral("Form1.top"), twips(app.panel().y()));
        return layout;
    }
    // Picks out the error boxes by their exact title. The quit question has a longer title and is
    // left out. The recorder collects over the whole test, so a test that starts several programs
    // compares the count before and after.
    std::vector<QString> boxTexts() const
    {
        std::vector<QString> texts;
        for (const MessageRequest &m : messages.messages())
            if (m.title == QStringLiteral("ファルナ"))
                texts.push_back(m.text);
        return texts;
    }

    QTemporaryDir folder;
    test::MessageRecorder messages{MsgResult::Yes};
    test::InstantWait waits;
};

TEST_F(SettingsRestore, FirstRunIsSilentAndQuittingWritesTheDefaults)
{
    auto app = startApp();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(app->options().Label10->text(), today());

    // Answering No keeps the program running and writes nothing.
    messages.setAnswer(MsgResult::No);
    // Refusing must leave no trace: the quit reports false and the settings file does not come
    // into being.
    EXPECT_FALSE(quit(*app));
    EXPECT_FALSE(QFileInfo::exists(path()));

    messages.setAnswer(MsgResult::Yes);
    ASSERT_TRUE(quit(*app));
    const QByteArray bytes = test::readFile(path());
    // The fixed total is checked apart from the layout, so a field missing from both the program
    // and the layout table would still show.
    EXPECT_EQ(bytes.size(), 366);
    // The layout is built after the quit, from windows that still exist, so it holds the positions
    // that were just saved.
    EXPECT_EQ(hexOf(bytes), hexOf(firstRunLayout(*app).bytes()));
    // Only the quit question was asked, twice.
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[1].title, QStringLiteral("ファルナの終了確認"));
}

// Every option, the digit settings, the entry panel, both windows: all set away from their
// defaults, and the file that a quit writes, field by field.
struct Changes
{
    // Works the live controls, while layout() states independently what the file must then
    // contain. A change in one needs the matching change in the other, or the byte comparison
    // after the quit fails.
    static void apply(App &app)
    {
        frmOption &o = app.options();
        o.Text2[0]->setText(QStringLiteral("/data/運賃"));
        o.Text2[1]->setText(QStringLiteral("C:\\放送"));
        o.Check1->setCheckState(Qt::Unchecked);
        const OleColor c5[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
        for (int i = 0; i < 3; ++i)
            frmOption::setButtonColor(o.Command5[i], c5[i]);
        o.Combo2->setCurrentIndex(5);
        o.Check2->setCheckState(Qt::PartiallyChecked);
        // Option3 works in pairs: 0/1, 2/3, 4/5 and 6/7. Only three pairs are clicked here, yet
        // layout() also expects 3 chosen and 2 cleared in the remaining one.
        o.Option3[1]->setChecked(true);
        o.Option3[6]->setChecked(true);
        o.Option3[5]->setChecked(true);
        o.txtSelectPanel[0]->setText(QStringLiteral("off.bmp"));
        o.txtSelectPanel[1]->setText(QStringLiteral("オン1.gif"));
        o.txtSelectPanel[2]->setText(QStringLiteral("on2.jpg"));
        const OleColor c8[3] = {0x00102030, 0x00405060, 0x00708090};
        for (int i = 0; i < 3; ++i)
            frmOption::setButtonColor(o.Command8[i], c8[i]);
        // Check3(2) is left out on purpose: the restart test expects Combo4(2) to be disabled
        // while Combo4(3) and Combo4(4), whose boxes are ticked, are enabled.
        for (int i : {0, 1, 3, 4})
            o.Check3[i]->setCheckState(Qt::Checked);
        const int combo4[5] = {3, 17, 0, 5, 149};
        for (int i = 0; i < 5; ++i)
            o.Combo4[i]->setCurrentIndex(combo4[i]);
        const OleColor c9[3] = {0x00111111, 0x00222222, 0x00333333};
        for (int i = 0; i < 3; ++i)
            frmOption::setButtonColor(o.Command9[i], c9[i]);
        o.Combo3->setCurrentIndex(2);
        o.Check4->setCheckState(Qt::Checked);
        o.Combo6->setCurrentIndex(1);
        o.Combo5->setCurrentIndex(3);
        o.Check5->setCheckState(Qt::PartiallyChecked);
        // Index 2 is skipped here and in layout(), so that entry is expected to keep its first-run
        // value.
        for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
            o.txtSelectSound[i]->setText(QStringLiteral("音%1.wav").arg(i));
        o.Option2[1]->setChecked(true);
        o.Option6[0]->setChecked(true);
        o.Combo1->setCurrentIndex(42);
        o.Option2[3]->setChecked(true);
        o.Option7[1]->setChecked(true);
        o.chkUseSeiriPrev->setCheckState(Qt::Checked);
        o.txtSeiriPlgDir->setText(classicPlugin());
        o.Option4[2]->setChecked(true);
        // A fixed date in place of the day's keeps the expected bytes the same whenever the test
        // runs.
        o.Label10->setText(QStringLiteral("2030/01/02"));
        o.CustColors[0] = 0x00ABCDEF;
        o.CustColors[16] = 0x00010203;

        frmCtl &ctl = app.controlPanel();
        // Switches the entry panel to 1, the value layout() expects in the field entryPanel.
        ctl.Frame1_DblClick(1);
        ctl.HScroll1[0]->setValue(7);
        ctl.HScroll1[1]->setValue(2500);
        ctl.Check2->setCheckState(Qt::Checked);
        ctl.Check4->setChecked(true);
        ctl.move(100, 200);
        app.panel().move(30, 40);

        // The three remainders give neighbouring digits different settings, so a value stored
        // under the wrong digit shows. Digit 5 gets shift 2, zero mode 1 and fill zero 2; the
        // pattern repeats only after 12 digits.
        for (int d = 1; d <= 18; ++d) {
            app.panel().Degit[d]->setShift(std::int16_t(d % 3));
            app.panel().Degit[d]->setZeroMode(std::int16_t(d % 4));
            app.panel().Degit[d]->setFillZero(std::int16_t(d % 2 + 1));
        }
        // Degit(0) is not the panel's fare digit: it is not stored.
        app.panel().Degit[0]->setShift(2);
        app.panel().Degit[0]->setZeroMode(3);
    }

    static SettingsLayout layout()
    {
        // Starts from the first-run file and overrides by name, so every field not named below is
        // expected to keep its default. The order of the calls does not matter, because the fields
        // keep their file order; a name that does not exist throws.
        SettingsLayout l(QStringLiteral("2030/01/02"));
        l.set("Text2(0)", QStringLiteral("/data/運賃")).set("Text2(1)", QStringLiteral("C:\\放送"));
        l.set("Check1", 0).set("Command5(0)", 0xFF).set("Command5(1)", 0xFF00);
        // Check states are stored as 0 for unchecked, 1 for checked and 2 for greyed. Qt numbers
        // them differently, with PartiallyChecked as 1 and Checked as 2, so the greyed Check2 is
        // expected as 2 here.
        l.set("Command5(2)", 0xFF0000).set("Combo2", 5).set("Check2", 2);
        // A chosen option button is stored as -1 and the others of its group as 0, so each click
        // in apply() changes two fields.
        l.set("Option3(0)", 0).set("Option3(1)", -1).set("Option3(7)", 0).set("Option3(6)", -1);
        l.set("Option3(3)", -1).set("Option3(2)", 0).set("Option3(4)", 0).set("Option3(5)", -1);
        l.set("txtSelectPanel(0)", QStringLiteral("off.bmp"));
        l.set("txtSelectPanel(1)", QStringLiteral("オン1.gif"));
        l.set("txtSelectPanel(2)", QStringLiteral("on2.jpg"));
        l.set("Command8(0)", 0x102030).set("Command8(1)", 0x405060).set("Command8(2)", 0x708090);
        l.set("Check3(0)", 1).set("Combo4(0)", 3).set("Check3(4)", 1).set("Check3(1)", 1);
        l.set("Combo4(1)", 17).set("Check3(2)", 0).set("Combo4(2)", 0).set("Check3(3)", 1);
        l.set("Combo4(4)", 149).set("Combo4(3)", 5);
        l.set("Command9(0)", 0x111111).set("Command9(1)", 0x222222).set("Command9(2)", 0x333333);
        l.set("Combo3", 2).set("frmOption.Check4", 1).set("Combo6", 1).set("Combo5", 3);
        l.set("Check5", 2);
        for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
            l.set(QStringLiteral("txtSelectSound(%1)").arg(i), QStringLiteral("音%1.wav").arg(i));
        l.set("Option2(0)", 0).set("Option2(1)", -1).set("Option6(0)", -1).set("Option6(1)", 0);
        l.set("frmOption.Combo1", 42);
        l.set("Option2(2)", 0).set("Option2(3)", -1).set("Option7(0)", 0).set("Option7(1)", -1);
        l.set("chkUseSeiriPrev", 1).set("txtSeiriPlgDir", classicPlugin());
        l.set("Option4(0)", 0).set("Option4(1)", 0).set("Option4(2)", -1);
        l.set("entryPanel", 1).set("HScroll1(0)", 7).set("HScroll1(1)", 2500);
        l.set("frmCtl.Check2", 1).set("frmCtl.Check4", 1);
        // Positions in twips: the control panel at (100, 200) gives 1500 and 3000, and the panel
        // window at (30, 40) gives 450 and 600.
        l.set("frmCtl.left", 1500).set("frmCtl.top", 3000);
        l.set("Form1.left", 450).set("Form1.top", 600);
        l.set("CustColors(0)", 0xABCDEF).set("CustColors(16)", 0x010203);
        for (int d = 1; d <= 18; ++d) {
            l.set(QStringLiteral("Shift(%1)").arg(d), d % 3);
            l.set(QStringLiteral("ZeroMode(%1)").arg(d), d % 4);
            l.set(QStringLiteral("FillZero(%1)").arg(d), d % 2 + 1);
        }
        return l;
    }
};

TEST_F(SettingsRestore, ARestartFindsEverythingAsItWasLeft)
{
    {
        // The first program is destroyed at the end of this block, so the second can learn the
        // settings only from the file.
        auto first = startApp();
        Changes::apply(*first);
        ASSERT_TRUE(quit(*first));
    }
    const QByteArray written = test::readFile(path());
    // An assertion that ends the test: if the saved bytes are wrong, the checks on the restored
    // program would only repeat the same failure in a less clear form.
    ASSERT_EQ(hexOf(written), hexOf(Changes::layout().bytes()));

    auto app = startApp();
    EXPECT_TRUE(boxTexts().empty());
    frmOption &o = app->options();
    frmCtl &ctl = app->controlPanel();
    Form1 &panel = app->panel();

    // The controls hold the stored values, greyed boxes included.
    EXPECT_EQ(o.Text2[0]->text(), QStringLiteral("/data/運賃"));
    EXPECT_EQ(o.Check1->checkState(), Qt::Unchecked);
    EXPECT_EQ(o.Check2->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(o.Check5->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(frmOption::buttonColor(o.Command5[2]), 0x00FF0000u);
    EXPECT_TRUE(o.Option3[1]->isChecked());
    EXPECT_TRUE(o.Option3[6]->isChecked());
    EXPECT_TRUE(o.Option3[3]->isChecked());
    EXPECT_EQ(o.Combo4[4]->currentIndex(), 149);
    EXPECT_TRUE(o.Option7[1]->isChecked());
    EXPECT_TRUE(o.Option4[2]->isChecked());
    EXPECT_EQ(o.Label10->text(), QStringLiteral("2030/01/02"));
    EXPECT_EQ(o.CustColors[0], 0x00ABCDEFu);

    // The Click handlers ran as they would for a user's clicks.
    EXPECT_FALSE(o.Frame3->isEnabled());
    EXPECT_FALSE(o.Frame6[0]->isHidden());
    // These states agree with the stored Check3 values: 3 and 4 are ticked and 2 is not. Setting
    // the combo boxes alone would not show that the handlers ran.
    EXPECT_TRUE(o.Combo4[3]->isEnabled());
    EXPECT_TRUE(o.Combo4[4]->isEnabled());
    EXPECT_FALSE(o.Combo4[2]->isEnabled());
    EXPECT_FALSE(o.Frame10->isHidden());
    // The stored plug-in was loaded: its properties are listed.
    ASSERT_GT(o.List1->count(), 0);
    EXPECT_TRUE(o.List1->item(0)->text().startsWith(QStringLiteral("日付の印字 ")));
    // Command8(2) is the colour of the lit segments, and the dialog's own digit has to show it as
    // well.
    EXPECT_EQ(frmOption::buttonColor(o.Command8[2]), o.M_Degit1->DegitForeColor());

    // The control panel and the panel window.
    EXPECT_EQ(ctl.pos(), QPoint(100, 200));
    EXPECT_EQ(panel.pos(), QPoint(30, 40));
    EXPECT_EQ(ctl.entryPanelIndex(), 1);
    EXPECT_EQ(ctl.HScroll1[0]->Value(), 7);
    EXPECT_EQ(ctl.HScroll1[1]->Value(), 2500);
    EXPECT_EQ(ctl.Check2->checkState(), Qt::Checked);
    EXPECT_TRUE(ctl.Check4->isChecked());
    // The two scroll bar values must also have reached the strip: the first as its speed, the
    // second as the wait before scrolling starts.
    EXPECT_EQ(panel.ChimeiCtl->Speed(), 7);
    EXPECT_EQ(panel.ChimeiCtl->ScrollStartWait(), 2500);

    // SetProp ran last: the labels are hidden and the strip has the stored faces.
    EXPECT_TRUE(panel.lblSeiriNum[1]->isHidden());
    // Command9(0) supplies the strip's background and Command9(2) the prefix colour; Combo6 and
    // Combo5 arrive as the prefix mode and the prefix face.
    EXPECT_EQ(panel.ChimeiCtl->BackColor(), 0x00111111u);
    EXPECT_EQ(panel.ChimeiCtl->TsugiwaColor(), 0x00333333u);
    EXPECT_EQ(panel.ChimeiCtl->TsugiwaMode(), 1);
    EXPECT_EQ(panel.ChimeiCtl->TsugiwaFontMode(), 3);
    EXPECT_FALSE(panel.ChimeiCtl->TsugiwaBold()); // greyed is not bold

    // The fare digits have their own settings and are blank; Degit(0) kept its defaults.
    for (int d = 1; d <= 18; ++d) {
        EXPECT_EQ(panel.Degit[d]->Shift(), d % 3) << d;
        EXPECT_EQ(panel.Degit[d]->ZeroMode(), d % 4) << d;
        EXPECT_EQ(panel.Degit[d]->FillZero(), d % 2 + 1) << d;
        EXPECT_EQ(panel.Degit[d]->Value(), QVariant(QStringLiteral(" "))) << d;
        EXPECT_EQ(panel.Degit[d]->DegitForeColor(), 0x00708090u) << d;
    }
    // The first program had 2 and 3 here. Finding 0 in the new one shows that these values never
    // went through the file.
    EXPECT_EQ(panel.Degit[0]->Shift(), 0);
    EXPECT_EQ(panel.Degit[0]->ZeroMode(), 0);
    EXPECT_EQ(panel.TimeDegit[1]->BackColor(), 0x00102030u);

    // Quitting again writes the same file.
    ASSERT_TRUE(quit(*app));
    // A value that loading had altered, such as a position changed in the conversion between twips
    // and pixels, would show up as a difference here.
    EXPECT_EQ(hexOf(test::readFile(path())), hexOf(written));
}

// 40000 is above 32767, the largest signed 16-bit number, so taking it over raises error 6,
// overflow. The test pins down which parts are restored before that point and which are not.
TEST_F(SettingsRestore, AScrollValueBeyond16BitsStopsLoadingAfterTheControlPanelMoved)
{
    SettingsLayout layout(QStringLiteral("2030/01/02"));
    layout.set("Text2(0)", QStringLiteral("C:\\fare")).set("Check1", 0);
    layout.set("HScroll1(0)", 40000).set("frmCtl.left", 1500).set("frmCtl.top", 3000);
    layout.set("Form1.left", 450).set("Form1.top", 600);
    test::writeFile(path(), layout.bytes());

    // The program is created without startApp because the responder below must refer to it before
    // start() begins to load.
    auto app = std::make_unique<App>(QStringLiteral("bus"), folder.path());
    // The checks in the responder run only if a box appears; without this flag a load that showed
    // none would pass unnoticed.
    bool seen = false;
    // Runs while the box is up, in the middle of start(), and so sees the program exactly as the
    // failed load left it.
    setMessageResponder([&](const MessageRequest &m) {
        seen = true;
        EXPECT_EQ(m.text, QStringLiteral("エラー Code:6\r\n内容:オーバーフローしました。"));
        EXPECT_EQ(m.title, QStringLiteral("ファルナ"));
        EXPECT_EQ(m.buttons, MsgButtons::Ok);
        // The dialog's controls are restored and the control panel has moved ...
        EXPECT_EQ(app->options().Text2[0]->text(), QStringLiteral("C:\\fare"));
        EXPECT_EQ(app->options().Label10->text(), QStringLiteral("2030/01/02"));
        EXPECT_EQ(app->controlPanel().pos(), QPoint(100, 200));
        // ... the panel window has not, and SetProp has not hidden the labels.
        EXPECT_NE(app->panel().pos(), QPoint(30, 40));
        EXPECT_FALSE(app->panel().lblSeiriNum[1]->isHidden());
        return MsgResult::Ok;
    });
    app->start();
    EXPECT_TRUE(seen);
    // Looked at again after start() has returned: closing the box must not let the load resume and
    // move the window to 450 / 15 = 30.
    EXPECT_NE(app->panel().pos(), QPoint(30, 40));
    EXPECT_FALSE(app->panel().lblSeiriNum[1]->isHidden());
}

TEST_F(SettingsRestore, DamagedFilesNeverStopTheProgram)
{
    const SettingsLayout changed = Changes::layout();
    const QByteArray whole = changed.bytes();
    // fieldEnds() gives the offset just after each field, so entry 18 is where the nineteenth
    // field ends. The check on the name below keeps the index honest if a field is added to the
    // table.
    const qsizetype block3 = changed.fieldEnds()[18]; // after txtSelectPanel(2)
    ASSERT_EQ(changed.fields[18].name, QStringLiteral("txtSelectPanel(2)"));
    QByteArray hugeCount = whole;
    // The file opens with the two-byte count of its first text. Both bytes set to FF make it
    // 65535, far more than the 400 bytes the file is given.
    hugeCount[0] = '\xFF';
    hugeCount[1] = '\xFF';
    hugeCount.resize(400);

    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString fareFolder;   // Text2(0) afterwards
        // The undamaged file holds 0x00708090 here, so finding the default in every case shows
        // that nothing was taken from beyond the damage.
        OleColor litSegments; // Command8(2) afterwards: stored, or the default
    };
    // The five-byte file holds the two-byte count and 3 of the 10 bytes that "/data/運賃" takes in
    // code page 932. The text is incomplete, so the folder is expected to stay empty, not to
    // become a fragment.
    const Case cases[] = {
        {"empty", {}, QString(), 0x0072D2F8},
        {"ends inside block 3", whole.left(block3 + 6), QStringLiteral("/data/運賃"), 0x0072D2F8},
        {"ends inside a text", whole.left(5), QString(), 0x0072D2F8},
        {"count of 65535 in 400 bytes", hugeCount, QString(), 0x0072D2F8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(path(), c.bytes);
        auto app = startApp();
        EXPECT_TRUE(boxTexts().empty());
        // The first character is enough to tell the outcomes apart: "/" where the folder was read,
        // nothing where it was not.
        EXPECT_EQ(app->options().Text2[0]->text().left(1), c.fareFolder.left(1));
        EXPECT_EQ(frmOption::buttonColor(app->options().Command8[2]), c.litSegments);
        // Whatever Check1 ended up as, the labels must agree with it, which shows that the last
        // step of loading still ran after a damaged file.
        EXPECT_TRUE(app->panel().lblSeiriNum[1]->isHidden() ==
                    (app->options().Check1->checkState() == Qt::Unchecked));
    }
}

TEST_F(SettingsRestore, StoredValuesAControlCannotHoldShowTheBoxAndStopThere)
{
    struct Case
    {
        const char *field;
        qint64 value;
        int code;
    };
    // Each value fits its field in the file but not the control it is meant for, and each must end
    // in error 380.
    const Case cases[] = {
        {"Combo2", 12, 380},              // twelve styles: 0 to 11
        {"Check2", 3, 380},               // check states are 0, 1, 2
        {"Combo3", -2, 380},              // -1 is the lowest list index
        {"Combo3", 7, 380},               // five faces and the two dot faces
        {"Combo5", 6, 380},               // four pairs of faces and the two dot faces
        {"Command9(1)", 0x01000000, 380}, // no colour
        {"frmCtl.Check4", 5, 380},
        {"entryPanel", 2, 380}, // the panels are 0 and 1
        {"entryPanel", -1, 380},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        SettingsLayout layout(QStringLiteral("2030/01/02"));
        // Two markers on either side of the refused fields: Text2(1) is restored before them and
        // the panel window's position after them, so together they show where loading stopped.
        layout.set("Text2(1)", QStringLiteral("放送")).set("Form1.left", 450);
        layout.set(QString::fromLatin1(c.field), c.value);
        test::writeFile(path(), layout.bytes());
        const std::size_t before = boxTexts().size();
        auto app = startApp();
        // Exactly one more box: the load must stop at the first refusal, not go on and report
        // others.
        ASSERT_EQ(boxTexts().size(), before + 1);
        // Only the error number is compared; the description after it is left open.
        EXPECT_TRUE(
            boxTexts().back().startsWith(QStringLiteral("エラー Code:%1\r\n内容:").arg(c.code)));
        EXPECT_EQ(app->options().Text2[1]->text(), QStringLiteral("放送")); // read before the box
        EXPECT_NE(app->panel().x(), 30);                                    // skipped after it
    }
}

TEST_F(SettingsRestore, TheDotFacesAreRestoredAsEveryOtherListItem)
{
    // These are the highest indexes the two lists accept: the test above has 7 refused for Combo3
    // and 6 for Combo5.
    SettingsLayout layout(QStringLiteral("2030/01/02"));
    layout.set("Combo3", 6).set("Combo5", 5);
    test::writeFile(path(), layout.bytes());
    const std::size_t before = boxTexts().size();
    auto app = startApp();
    EXPECT_EQ(boxTexts().size(), before);
    EXPECT_EQ(app->options().Combo3->currentIndex(), 6);
    EXPECT_EQ(app->options().Combo5->currentIndex(), 5);
    EXPECT_EQ(app->panel().ChimeiCtl->FontMode(), 6);
    EXPECT_EQ(app->panel().ChimeiCtl->TsugiwaFontMode(), 5);
}

TEST_F(SettingsRestore, ALoadRefusedPartwayKeepsTheDigitColoursAndPrefixBoldItRead)
{
    // The panel's digits and the prefix are set from the file before the options are checked:
    // a refusal there leaves them as the file has them, though the options' own last step
    // (which would set them again from the controls) never runs.
    for (const char *refused : {"Combo2", "frmCtl.Check4"}) {
        SCOPED_TRACE(refused);
        SettingsLayout layout(QStringLiteral("2030/01/02"));
        layout.set("Command8(0)", 0x00010203)
            .set("Command8(1)", 0x00112233)
            .set("Command8(2)", 0x00445566)
            .set("Check5", 1)
            .set(QString::fromLatin1(refused), 12);
        test::writeFile(path(), layout.bytes());
        const std::size_t before = boxTexts().size();
        auto app = startApp();
        ASSERT_EQ(boxTexts().size(), before + 1);
        // Starts at 1 because only digits 1 to 18 are checked against the file. Command8(0), (1)
        // and (2) are expected as background, unlit and lit colour, in that order.
        for (int i = 1; i <= 18; ++i) {
            const M_Degit &digit = *app->panel().Degit[i];
            EXPECT_EQ(digit.BackColor(), 0x00010203u) << i;
            EXPECT_EQ(digit.BaseForeColor(), 0x00112233u) << i;  // unlit segments
            EXPECT_EQ(digit.DegitForeColor(), 0x00445566u) << i; // lit segments
        }
        // Check5 is stored as 1, checked, which means bold; the greyed state 2 does not count as
        // bold.
        EXPECT_TRUE(app->panel().ChimeiCtl->TsugiwaBold());
    }
}

TEST_F(SettingsRestore, ASaveIntoAFolderThatCannotBeWrittenShowsTheBoxAndStillQuits)
{
    // The program folder and the user's configuration folder lie below a regular file: no one
    // can write there, root included.
    test::writeFile(folder.filePath(QStringLiteral("plain")), "x");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("plain/config"))));
    // Puts the variable back from a destructor, so it also happens when an assertion leaves the
    // test early. It is declared before the program and so destroyed after it: the program sees
    // the scratch value for its whole life. An empty saved value is treated as unset.
    struct Restore
    {
        QByteArray value;
        ~Restore()
        {
            if (value.isEmpty())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", value);
        }
    } restore{savedConfig};
    // The program folder is itself a regular file, so the settings are directed to the
    // configuration folder, which cannot be made either.
    App app(QStringLiteral("bus"), folder.filePath(QStringLiteral("plain")));
    app.start();
    bool ended = false;
    app.controlPanel().setQuitAction([&] { ended = true; });
    // The failed save must not hold the operator back: the quit is still accepted and the quit
    // action still runs.
    ASSERT_TRUE(app.controlPanel().QueryUnload());
    EXPECT_TRUE(ended);
    // A single box also shows that start() raised none, although neither folder could be used.
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0],
              QStringLiteral("エラー Code:75\r\n内容:パス/ファイル アクセス エラーです。"));
}

TEST_F(SettingsRestore, ASaveThatFailsHalfwayKeepsTheOldFileAndShowsTheBox)
{
    const QByteArray old = Changes::layout().bytes();
    test::writeFile(path(), old);
    auto app = startApp();
    // Makes the new contents differ from the old, so that the last comparison can tell a kept file
    // from a rewritten one.
    app->options().Text2[0]->setText(QStringLiteral("/new"));

    // No file of this process may grow past 100 bytes while the save runs.
    bool ended = false;
    {
        // Even the first-run file has 366 bytes, so a limit of 100 is bound to break the save off
        // partway. The block lifts the limit again before the results are checked.
        test::FileSizeLimit limit(100);
        // Without a working limit the save would succeed and the test would prove nothing about a
        // failing one.
        ASSERT_TRUE(limit.active());
        ended = quit(*app);
    }

    EXPECT_TRUE(ended);
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0], QStringLiteral("エラー Code:57\r\n内容:デバイス I/O エラーです。"));
    // The old file must survive byte for byte, neither cut to 100 bytes nor mixed with new
    // contents.
    EXPECT_EQ(hexOf(test::readFile(path())), hexOf(old));
}

} // namespace
} // namespace faruna
