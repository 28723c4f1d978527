// The stop button on the whole console: the request latched in the display model, put out by
// data forward, a route setting and the display erase; the lamp's pixels; the keys on both
// windows; the announcement asked of the announcer; the generated tape and the readings.

#include "common/ProgramKeys.h"
#include "display/DisplayRig.h"
#include "operation/Hy3Writer.h"
#include "settings/ModelSettings.h"
#include "sound/ReadingsDialog.h"
#include "sound/VoiceDialog.h"
#include "stop/MessageWindow.h"
#include "stop/StopAnnouncer.h"
#include "stop/StopLamp.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;
using Status = CommandResult::Status;

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

const QString StopText = QStringLiteral("次、とまります。");

class StopRequest : public ::testing::Test
{
protected:
    StopRequest()
        : settings(rig.dir.filePath(QStringLiteral("bus.conf"))),
          announcer(*rig.panel, keys, *rig.ctl, rig.model, *rig.controller, settings,
                    [this] { return rig.ctl->tape().tape().engine(); })
    {
        // The program's keys, on both windows as the program puts them.
        keys.addWindow(*rig.panel);
        keys.addWindow(*rig.ctl);
        announcer.serveTape(rig.ctl->tape().tape(), [this] {
            QStringList stops;
            const FareData &fare = rig.ctl->fareData();
            for (int i = 0; i < fare.DataCount; ++i)
                stops << fare.FareTable[size_t(i)].StopName;
            return stops;
        });
    }

    CommandResult press()
    {
        return answer([&](auto done) { rig.controller->requestStop(done); });
    }
    std::vector<QString> speech() const
    {
        std::vector<QString> said;
        for (const QString &call : rig.spoken) {
            if (call.startsWith(QStringLiteral("speak:")))
                said.push_back(call.mid(6));
        }
        return said;
    }
    bool lit() const { return rig.model.state().stopRequested; }

    DisplayRig rig;
    ModelSettings settings;
    ProgramKeys keys;
    StopAnnouncer announcer;
};

} // namespace

TEST_F(StopRequest, LatchesUntilTheBusReachesTheStop)
{
    rig.ctl->SetRouteAsKeyed(QStringLiteral("123"), QStringLiteral("1"));
    NotificationLog log(rig);
    EXPECT_FALSE(lit());
    EXPECT_TRUE(press().ok());
    EXPECT_TRUE(lit());
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_EQ(log.all()[0].fields, DisplayFields(DisplayField::StopRequest));
    EXPECT_EQ(speech(), std::vector<QString>{StopText});

    // Pressed again while lit: nothing changes, nothing is said.
    EXPECT_TRUE(press().ok());
    EXPECT_EQ(log.all().size(), 1u);
    EXPECT_EQ(speech(), std::vector<QString>{StopText});

    // Back is no arrival; forward is, in the same update as the next stop.
    rig.ctl->Command2_Click(0);
    EXPECT_TRUE(lit());
    rig.ctl->Command2_Click(1);
    EXPECT_FALSE(lit());
    ASSERT_EQ(log.all().size(), 2u);
    EXPECT_TRUE(log.all()[1].fields & DisplayField::StopRequest);
    EXPECT_TRUE(log.all()[1].fields & DisplayField::Record);
    EXPECT_EQ(log.all()[1].model.stopName, QStringLiteral("本町"));

    // Forward at the last stop moves nothing and puts nothing out.
    for (int i = 0; i < 3; ++i)
        rig.ctl->Command2_Click(1);
    EXPECT_TRUE(press().ok());
    rig.ctl->Command2_Click(1);
    EXPECT_TRUE(lit());

    // A route setting puts it out.
    rig.ctl->SetRouteAsKeyed(QStringLiteral("123"), QStringLiteral("1"));
    EXPECT_FALSE(lit());

    // So does the display erase, and while erased the button is refused.
    EXPECT_TRUE(press().ok());
    EXPECT_EQ(speech().size(), 3u);
    rig.ctl->Check1->setChecked(true);
    EXPECT_FALSE(lit());
    const CommandResult refused = press();
    EXPECT_EQ(refused.status, Status::Refused);
    EXPECT_TRUE(refused.reason.contains(QStringLiteral("表示消去中")));
    EXPECT_FALSE(lit());
    EXPECT_EQ(speech().size(), 3u);
    rig.ctl->Check1->setChecked(false);
    EXPECT_TRUE(press().ok());
    EXPECT_TRUE(lit());
}

TEST_F(StopRequest, TheLampIsRedWhenLitAndDarkWhenNotAtEveryScale)
{
    const QRect design = StopLamp::DesignRect;
    EXPECT_EQ(rig.panel->designRect(&announcer.lamp()), design);
    // It stands clear of the strip's grey window and of the fare table.
    EXPECT_GT(design.top(), ChimeiRect.bottom() + 6);
    EXPECT_LT(design.bottom(), seiriLabelRect(1).top() - 2);
    for (int slot = 1; slot <= FareSlots; ++slot)
        EXPECT_FALSE(design.intersects(fareDigitRect(slot)));

    for (const bool on : {false, true}) {
        {
            DisplayModel::Transaction update = rig.model.begin();
            update->stopRequested = on;
        }
        EXPECT_EQ(announcer.lamp().isLit(), on);
        for (const int scale : {1, 2}) {
            const QImage image =
                rig.panel->renderAt(0, scale).convertToFormat(QImage::Format_RGB32);
            const QRect box(design.topLeft() * scale, design.size() * scale);
            const QColor plate = on ? StopLamp::LitPlate : StopLamp::DarkPlate;
            const QColor letters = on ? StopLamp::LitText : StopLamp::DarkText;
            // The rim, the plate just inside it, and the plate's middle row ends.
            EXPECT_EQ(image.pixelColor(box.topLeft()), StopLamp::Rim) << scale;
            EXPECT_EQ(image.pixelColor(box.bottomRight()), StopLamp::Rim) << scale;
            EXPECT_EQ(image.pixelColor(box.topLeft() + QPoint(scale, scale)), plate) << scale;
            EXPECT_EQ(image.pixelColor(box.left() + 2 * scale, box.center().y()), plate) << scale;
            EXPECT_EQ(image.pixelColor(box.right() - 2 * scale, box.center().y()), plate) << scale;
            // The letters: pixels of their colour in the middle, as many per design pixel at
            // either scale (drawn sharp at 200 %, not enlarged).
            int letterPixels = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x)
                    letterPixels += image.pixelColor(x, y) == letters;
            }
            EXPECT_GT(letterPixels, 40 * scale * scale) << scale;
            // Outside the lamp the face stays black.
            EXPECT_EQ(image.pixelColor(box.left() - 3 * scale, box.center().y()),
                      QColor(Qt::black));
        }
    }
    // The window itself shows the same as the picture.
    rig.panel->show();
    const QImage shown = announcer.lamp().grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 10), StopLamp::LitPlate);
    EXPECT_EQ(announcer.lamp().accessibleName(), QStringLiteral("とまります（点灯）"));
}

TEST_F(StopRequest, TheStopKeyAndTheMessageKeysWorkOnBothWindows)
{
    rig.ctl->SetRouteAsKeyed(QStringLiteral("123"), QStringLiteral("1"));
    rig.ctl->show();
    rig.panel->show();
    const MessageSettings messages;
    for (QWidget *window :
         {static_cast<QWidget *>(rig.panel.get()), static_cast<QWidget *>(rig.ctl.get())}) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        rig.spoken.clear();
        QTest::keyClick(window, Qt::Key_S);
        settle();
        EXPECT_TRUE(lit());
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
        EXPECT_EQ(speech(), (std::vector<QString>{StopText, messages.texts[0], messages.texts[9]}));
        rig.ctl->Command2_Click(1);
        EXPECT_FALSE(lit());
    }

    // Another key, chosen: S no longer presses; the console's keys cannot be chosen.
    StopSettings chosen = announcer.stopSettings();
    chosen.key = QKeySequence(Qt::Key_F9);
    EXPECT_TRUE(announcer.setStopSettings(chosen));
    for (const QKeySequence refused :
         {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Right),
          QKeySequence(Qt::Key_PageDown)}) {
        chosen.key = refused;
        EXPECT_FALSE(announcer.setStopSettings(chosen));
    }
    EXPECT_EQ(announcer.stopSettings().key, QKeySequence(Qt::Key_F9));
    rig.panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.panel.get()));
    QTest::keyClick(rig.panel.get(), Qt::Key_S);
    settle();
    EXPECT_FALSE(lit());
    QTest::keyClick(rig.panel.get(), Qt::Key_F9);
    settle();
    EXPECT_TRUE(lit());
    // Saved in its section.
    ModelSettings saved(settings.path());
    saved.load();
    EXPECT_EQ(saved.value(QStringLiteral("stop"), QStringLiteral("key")), QStringLiteral("F9"));
}

TEST_F(StopRequest, TheMessageWindowSpeaksAndKeepsItsEditedTexts)
{
    announcer.showMessageWindow();
    MessageWindow *window = announcer.messageWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("案内放送"));
    EXPECT_EQ(window->cmdMessage[9]->text(), QStringLiteral("0"));
    window->cmdMessage[2]->click();
    EXPECT_EQ(speech(), std::vector<QString>{QStringLiteral("整理券をお取りください。")});

    window->txtMessage[2]->setText(QStringLiteral("前の扉からお乗りください。"));
    emit window->txtMessage[2]->editingFinished();
    window->cmdMessage[2]->click();
    EXPECT_EQ(speech().back(), QStringLiteral("前の扉からお乗りください。"));
    ModelSettings saved(settings.path());
    saved.load();
    EXPECT_EQ(saved.value(QStringLiteral("messages"), QStringLiteral("message3")),
              QStringLiteral("前の扉からお乗りください。"));
}

TEST_F(StopRequest, ARouteWithoutATapeFileGetsOneFromItsStopNamesWhenChosen)
{
    writeFile(rig.dir.filePath(QStringLiteral("124.hy3")),
              Hy3Writer(3)
                  .record(QStringLiteral("みなと台"), 1, {{1, 150}})
                  .record(QStringLiteral("本町"), 2, {{1, 210}, {2, 150}})
                  .record(QStringLiteral("北山"), 3, {{1, 240}, {2, 190}, {3, 150}})
                  .bytes());
    // Off, as the device had it: no tape.
    rig.ctl->SetRouteAsKeyed(QStringLiteral("124"), QStringLiteral("1"));
    EXPECT_FALSE(rig.ctl->tape().tape().hasTape());

    AnnouncerSettings on = announcer.announcerSettings();
    on.generate = true;
    announcer.setAnnouncerSettings(on);
    rig.ctl->SetRouteAsKeyed(QStringLiteral("124"), QStringLiteral("1"));
    mdlM_Tape &tape = rig.ctl->tape().tape();
    ASSERT_TRUE(tape.hasTape());
    EXPECT_TRUE(tape.generated());
    EXPECT_EQ(tape.count(), 3);
    EXPECT_TRUE(rig.ctl->cmdTapeNext->isEnabled());

    // 送り as with a tape from a file: the greeting stays at the first stop, each 「次は」 steps.
    rig.spoken.clear();
    rig.sounds.clear();
    rig.ctl->tape().cmdTapeNext_Click();
    EXPECT_EQ(rig.ctl->fareData().DataPos, 0);
    rig.ctl->tape().cmdTapeNext_Click();
    EXPECT_EQ(rig.ctl->fareData().DataPos, 1);
    rig.ctl->tape().cmdTapeNext_Click();
    EXPECT_EQ(rig.ctl->fareData().DataPos, 2);
    EXPECT_EQ(speech(),
              (std::vector<QString>{
                  QStringLiteral("ご乗車ありがとうございます。このバスは、北山行きです。"),
                  QStringLiteral("次は、本町です。"), QStringLiteral("次は、終点、北山です。")}));
    // The chime before each, by the entries' sound flags (only flag 1 has a sound here).
    ASSERT_FALSE(rig.sounds.empty());
    EXPECT_EQ(rig.sounds.front().path, QStringLiteral("chime.wav"));
    EXPECT_EQ(rig.sounds.front().channel, QStringLiteral("S3"));
    // 戻し as well.
    rig.ctl->tape().cmdTapeBack_Click();
    EXPECT_EQ(rig.ctl->fareData().DataPos, 1);

    // A route with its own file keeps it.
    rig.ctl->SetRouteAsKeyed(QStringLiteral("123"), QStringLiteral("1"));
    EXPECT_FALSE(tape.generated());
    EXPECT_EQ(tape.entries().front().text, QStringLiteral("ご乗車ありがとうございます。"));
}

TEST_F(StopRequest, TheBroadcastFoldersReadingsReachTheAnnouncer)
{
    writeFile(rig.dir.filePath(QStringLiteral("YOMI.CSV")),
              QByteArray("放出,はなてん\r\n京橋,\r\n"));
    rig.ctl->SetRouteAsKeyed(QStringLiteral("123"), QStringLiteral("1"));
    const auto readings = rig.ctl->tape().tape().readings();
    ASSERT_TRUE(readings);
    EXPECT_EQ(readings->apply(QStringLiteral("放出")), QStringLiteral("はなてん"));
    // The bad line is named where the tape's problems are.
    EXPECT_TRUE(rig.ctl->grpM_Tape->toolTip().contains(QStringLiteral("YOMI.CSV 2行目")))
        << rig.ctl->grpM_Tape->toolTip().toStdString();
}

TEST_F(StopRequest, TheVoiceAdjustmentEditsTheReadingsDictionary)
{
    rig.ctl->SetRouteAsKeyed(QStringLiteral("123"), QStringLiteral("1"));
    const QString path = rig.dir.filePath(QStringLiteral("yomi.csv"));
    writeFile(path, QByteArray("日本橋,にっぽんばし\r\n堺,さかい\r\n"));
    QString shownProblem;
    setReadingsDialogResponder([&](ReadingsDialog &dialog) {
        shownProblem = dialog.problemsText();
        EXPECT_EQ(dialog.tblPairs->rowCount(), 1);
        // A bad pair is refused with its reason; a good one is added, tried, another deleted.
        dialog.txtWritten->setText(QStringLiteral("放"));
        dialog.txtReading->setText(QStringLiteral("はな"));
        EXPECT_FALSE(dialog.addPair());
        dialog.txtWritten->setText(QStringLiteral("放出"));
        dialog.txtReading->setText(QStringLiteral("はなてん"));
        dialog.cmdAdd->click();
        EXPECT_EQ(dialog.tblPairs->rowCount(), 2);
        EXPECT_EQ(dialog.tblPairs->item(1, 0)->text(), QStringLiteral("放出"));
        dialog.cmdTry->click();
        dialog.tblPairs->selectRow(0);
        dialog.cmdDelete->click();
        EXPECT_EQ(dialog.tblPairs->rowCount(), 1);
        return true;
    });
    setVoiceDialogResponder([](VoiceDialog &dialog) {
        EXPECT_TRUE(dialog.cmdReadings->isVisibleTo(&dialog));
        dialog.cmdReadings->click();
        return false; // the voice itself is left as it was
    });
    rig.spoken.clear();
    rig.ctl->tape().cmdTapeSet_Click();
    setVoiceDialogResponder({});
    setReadingsDialogResponder({});
    EXPECT_TRUE(shownProblem.contains(QStringLiteral("2行目"))) << shownProblem.toStdString();
    // 試聴 spoke the 表記 read with the table.
    EXPECT_TRUE(std::find(rig.spoken.begin(), rig.spoken.end(),
                          QStringLiteral("speakWith:はなてん")) != rig.spoken.end());
    // The line it could not take stays; the pairs' own lines changed.
    EXPECT_EQ(readFile(path), QByteArray("堺,さかい\r\n放出,はなてん\r\n"));
    // The announcer reads the dictionary again.
    EXPECT_EQ(rig.ctl->tape().tape().readings()->apply(QStringLiteral("放出")),
              QStringLiteral("はなてん"));
}
