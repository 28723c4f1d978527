// The display's controller: each call runs the console's own handler, so it sounds and looks as
// the click does; calls wait out the console's blocking routines in order; a call the console
// would refuse, or answer with a message box, says so in its result and opens no box.

#include "DisplayRig.h"
#include "common/Wait.h"
#include "operation/FareData.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <optional>

using namespace faruna;
using faruna::test::answer;
using faruna::test::DisplayRig;
using faruna::test::NotificationLog;
using faruna::test::Sound;
using Status = CommandResult::Status;

namespace {

} // namespace

// Both rigs go through the same steps, one by its widgets and one by the controller, and are
// compared after each step. State carries over from row to row, so a step that went wrong also
// shows in the rows after it.
TEST(DisplayController, CallsSoundAndLookAsTheClicksDo)
{
    DisplayRig clicked;
    DisplayRig called;
    DisplayController &controller = *called.controller;
    using Done = DisplayController::Done;
    // The order of the rows matters. Late-night fare is switched on between the two forward steps,
    // so the same step is compared with and without it; erase is switched off again before the
    // tape rows, because an erased display refuses the tape.
    const struct
    {
        const char *name;
        std::function<void()> click;
        std::function<void(Done)> call;
    } actions[] = {
        {"route setting", [&] { clicked.ctl->Command1_Click(1); },
         [&](Done d) { controller.setRoute(QStringLiteral("123"), QStringLiteral("1"), d); }},
        {"data forward", [&] { QTest::mouseClick(clicked.ctl->Command2[1], Qt::LeftButton); },
         [&](Done d) { controller.step(StepDirection::Forward, d); }},
        {"late-night fare", [&] { clicked.ctl->Check2->click(); },
         [&](Done d) { controller.setLateNight(true, d); }},
        {"data forward, doubled",
         [&] { QTest::mouseClick(clicked.ctl->Command2[1], Qt::LeftButton); },
         [&](Done d) { controller.step(StepDirection::Forward, d); }},
        {"data back", [&] { QTest::mouseClick(clicked.ctl->Command2[0], Qt::LeftButton); },
         [&](Done d) { controller.step(StepDirection::Back, d); }},
        {"backlight ON2", [&] { QTest::mouseClick(clicked.ctl->Option4[2], Qt::LeftButton); },
         [&](Done d) { controller.setBacklight(2, d); }},
        {"display erase", [&] { QTest::mouseClick(clicked.ctl->Check1, Qt::LeftButton); },
         [&](Done d) { controller.setErase(true, d); }},
        {"display erase off", [&] { QTest::mouseClick(clicked.ctl->Check1, Qt::LeftButton); },
         [&](Done d) { controller.setErase(false, d); }},
        {"tape forward", [&] { QTest::mouseClick(clicked.ctl->cmdTapeNext, Qt::LeftButton); },
         [&](Done d) { controller.tape(TapeAction::Next, d); }},
        {"tape forward, stepping",
         [&] { QTest::mouseClick(clicked.ctl->cmdTapeNext, Qt::LeftButton); },
         [&](Done d) { controller.tape(TapeAction::Next, d); }},
        {"tape back", [&] { QTest::mouseClick(clicked.ctl->cmdTapeBack, Qt::LeftButton); },
         [&](Done d) { controller.tape(TapeAction::Back, d); }},
        {"tape stop", [&] { QTest::mouseClick(clicked.ctl->cmdTapeStop, Qt::LeftButton); },
         [&](Done d) { controller.tape(TapeAction::Stop, d); }},
    };
    // Only enters the digits; the click of the first row sets the route. The called rig needs no
    // such entry, since setRoute brings the digits with it. What this records is cleared before
    // the first comparison.
    clicked.keyRoute(QStringLiteral("123"), QStringLiteral("1"));
    for (const auto &action : actions) {
        SCOPED_TRACE(action.name);
        clicked.sounds.clear();
        called.sounds.clear();
        clicked.spoken.clear();
        called.spoken.clear();
        action.click();
        EXPECT_EQ(answer(action.call), CommandResult::done());
        EXPECT_EQ(called.sounds, clicked.sounds);
        EXPECT_EQ(called.spoken, clicked.spoken);
        EXPECT_TRUE(called.panel->panelImage() == clicked.panel->panelImage());
        // Copies, so that the folder can be evened out below without touching either model.
        DisplayState a = clicked.model.state();
        DisplayState b = called.model.state();
        // Each rig reads the route from its own folder.
        EXPECT_EQ(QFileInfo(a.routeDataFile).fileName(), QFileInfo(b.routeDataFile).fileName());
        // The file names have just been compared; with the differing temporary folders out of the
        // way the states can be compared whole.
        b.routeDataFile = a.routeDataFile;
        EXPECT_EQ(a, b);
    }
    // The trip did happen: the sounds and the stop are not those of an idle panel.
    EXPECT_EQ(called.model.state().record, 3);
    // The tape goes 1, 2 and back to 1. The record goes 1 with the route, 2 and 3 with the forward
    // steps, 2 with the step back, and 3 again with the second tape entry, which steps the data;
    // going back on the tape leaves it there.
    EXPECT_EQ(called.model.state().tape.position, 1);
    EXPECT_EQ(called.model.state().backlight, 2);
    EXPECT_TRUE(called.messages.messages().empty());
}

TEST(DisplayController, TheRouteIsShownInTheEntryAsIfKeyed)
{
    DisplayRig rig;
    // Joins the two places that show the entry, the labels and the digit lists, into one string
    // such as "00123 002 00123-002", so a call that updated just one of them fails the comparison.
    const auto entry = [&] {
        QString shown = rig.ctl->Label2[0]->text() + u' ' + rig.ctl->Label2[2]->text() + u' ';
        for (DigitList *list : rig.ctl->List2)
            shown += list->selectedText();
        shown += QLatin1Char('-');
        for (DigitList *list : rig.ctl->List3)
            shown += list->selectedText();
        return shown;
    };
    // Taken before any call, so the refused route below has something to be held against.
    const QString before = entry();
    // There is no route 12 here: the console's answer, and the entry as it was.
    EXPECT_EQ(answer([&](auto d) { rig.controller->setRoute("12", "3", d); }).status,
              Status::Message);
    EXPECT_EQ(entry(), before);
    // Only the route-setting sound: entering the digits is not clicking the lists.
    EXPECT_EQ(rig.sounds, (std::vector<Sound>{{QStringLiteral("route.wav"), "S1", 0}}));

    // Without this, front() below would still be the sound of the failed call.
    rig.sounds.clear();
    // Leading zeros fill the entry to its full five and three digits. They do not keep 123.hy3
    // from being found, and section "002" counts as 2, but the model keeps the route as it was
    // given.
    EXPECT_TRUE(answer([&](auto d) { rig.controller->setRoute("00123", "002", d); }).ok());
    EXPECT_EQ(entry(), QStringLiteral("00123 002 00123-002"));
    EXPECT_EQ(rig.sounds.front(), (Sound{QStringLiteral("route.wav"), "S1", 0}));
    EXPECT_EQ(rig.model.state().route, QStringLiteral("00123"));
    EXPECT_EQ(rig.model.state().record, 2);
    // The list panel's own reset button now sets the same route.
    rig.ctl->Command1_Click(0);
    // Read from the console's fare data and not from the model, to show what the button itself
    // took from the lists.
    EXPECT_EQ(rig.ctl->fareData().RouteNo, QStringLiteral("00123"));
    EXPECT_EQ(rig.ctl->fareData().SectionNo, 2);
}

TEST(DisplayController, ACallDuringTheLampTestRunsAfterItInOrder)
{
    DisplayRig rig;
    NotificationLog log(rig);
    std::vector<QString> ran;
    bool madeCalls = false;
    // No value the model holds here, so the 0 expected later proves that the hook ran and read the
    // record.
    std::int16_t recordDuringTest = -1;
    // The hook runs inside the console's blocking waits. The 3000 ms one is the lamp test, and it
    // is the moment at which calls must queue instead of running.
    setWaitHook([&](int ms) {
        if (ms != 3000 || madeCalls)
            return;
        // Set before the event loop is run below, so that a wait entered from there cannot make
        // the calls a second time.
        madeCalls = true;
        rig.controller->step(StepDirection::Forward,
                             [&](const CommandResult &r) { ran.push_back("step " + r.reason); });
        rig.controller->setBacklight(
            1, [&](const CommandResult &r) { ran.push_back("backlight " + r.reason); });
        // The window system's events go on inside the wait; the calls do not run there.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Still 0: the route being set has not put its first record on display, and the queued
        // step has not run either.
        recordDuringTest = rig.model.state().record;
    });
    rig.keyRoute(QStringLiteral("123"), QStringLiteral("1"));
    rig.ctl->Command1_Click(1);
    EXPECT_TRUE(madeCalls);
    EXPECT_EQ(recordDuringTest, 0);
    // The click has returned, yet both calls are still queued. They run from the event loop and
    // not at the tail of the click's handler, so the record is the route's own 1.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(rig.controller->pending(), 2);
    EXPECT_EQ(rig.model.state().record, 1);

    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    // The hook refers to locals of this test and must not outlive them.
    setWaitHook({});
    // A call that succeeds has an empty reason, so nothing follows the names; a refusal would add
    // its text here.
    EXPECT_EQ(ran, (std::vector<QString>{"step ", "backlight "}));
    EXPECT_EQ(rig.model.state().record, 2);
    EXPECT_EQ(rig.model.state().backlight, 1);
    // After the route setting's two updates: the step, then the backlight.
    ASSERT_EQ(log.all().size(), 4u);
    // A step also changes fares and the stop name, so just the record's flag is tested. The
    // backlight changes one field and is compared exactly.
    EXPECT_TRUE(log.all()[2].fields.testFlag(DisplayField::Record));
    EXPECT_EQ(log.all()[3].fields, DisplayFields(DisplayField::Backlight));
}

TEST(DisplayController, ACallMadeWhileACallRunsTheLampTestWaitsForIt)
{
    DisplayRig rig;
    std::vector<QString> ran;
    // Here the lamp test belongs to a controller call, not to a click. While nothing has answered,
    // the hook makes the step from inside that wait, then runs the event loop, which gives the
    // step every chance to overtake the route.
    setWaitHook([&](int ms) {
        if (ms == 3000 && ran.empty())
            rig.controller->step(StepDirection::Forward,
                                 [&](const CommandResult &) { ran.push_back("step"); });
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    });
    // Called directly and not through answer(), which stops waiting at the first result; two are
    // awaited here.
    rig.controller->setRoute(QStringLiteral("123"), QStringLiteral("1"),
                             [&](const CommandResult &) { ran.push_back("route"); });
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    setWaitHook({});
    // The route's own callback comes first, and the step then moves the display from record 1 to
    // 2.
    EXPECT_EQ(ran, (std::vector<QString>{"route", "step"}));
    EXPECT_EQ(rig.model.state().record, 2);
}

TEST(DisplayController, ARefusedCallSaysWhy)
{
    DisplayRig rig(false); // no announcer: the tape cannot be used
    DisplayController &c = *rig.controller;
    // Looks for a part of the reason only, so the rest of its wording may change without breaking
    // the test.
    const auto expectRefused = [&](const std::function<void(DisplayController::Done)> &call,
                                   const QString &because) {
        const CommandResult result = answer(call);
        EXPECT_EQ(result.status, Status::Refused);
        EXPECT_TRUE(result.reason.contains(because)) << result.reason.toStdString();
    };
    // The two reasons say that no route is set and that the display is being erased.
    const QString noRoute = QStringLiteral("系統が設定されていない");
    const QString erased = QStringLiteral("表示消去中");

    // Before the first route setting stepping and display erase are still off.
    expectRefused([&](auto d) { c.step(StepDirection::Forward, d); }, noRoute);
    expectRefused([&](auto d) { c.setErase(true, d); }, noRoute);
    // Neither a route nor an announcer is there; the reason has to name the speech synthesis.
    expectRefused([&](auto d) { c.tape(TapeAction::Next, d); }, QStringLiteral("音声合成"));

    // Asserted, because the refusals below mean nothing unless a route is set and the display is
    // erased.
    ASSERT_TRUE(answer([&](auto d) { c.setRoute("123", "1", d); }).ok());
    ASSERT_TRUE(answer([&](auto d) { c.setErase(true, d); }).ok());
    const DisplayState erasedState = rig.model.state();
    expectRefused([&](auto d) { c.step(StepDirection::Back, d); }, erased);
    expectRefused([&](auto d) { c.setRoute("123", "2", d); }, erased);
    expectRefused([&](auto d) { c.setLateNight(true, d); }, erased);
    // The announcer is missing as well, but while the display is erased the reason has to name the
    // erase.
    expectRefused([&](auto d) { c.tape(TapeAction::Next, d); }, erased);
    EXPECT_EQ(rig.model.state(), erasedState); // nothing of it reached the display
    // The backlight and the erase itself stay in use.
    EXPECT_TRUE(answer([&](auto d) { c.setBacklight(1, d); }).ok());
    EXPECT_TRUE(answer([&](auto d) { c.setErase(false, d); }).ok());
    // The same kind of call that was refused while erased works again once the erase is off.
    EXPECT_TRUE(answer([&](auto d) { c.step(StepDirection::Forward, d); }).ok());
    EXPECT_TRUE(rig.messages.messages().empty());

    // While the options dialog is open the whole console is.
    rig.ctl->setEnabled(false);
    // Even the backlight, which stays in use during an erase, is refused while the console is
    // disabled.
    expectRefused([&](auto d) { c.setBacklight(0, d); }, QStringLiteral("設定の画面"));
    rig.ctl->setEnabled(true);
}

TEST(DisplayController, TheConsolesMessagesComeBackInsteadOfABox)
{
    DisplayRig rig;
    // A route file with no records: route 9 is found, but its count is zero.
    test::writeFile(rig.dir.filePath(QStringLiteral("9.hy3")), test::Hy3Writer(0).bytes());
    DisplayController &c = *rig.controller;
    // Invalid is for text that is not 1 to 5 or 1 to 3 digits; Message is for well-formed numbers
    // the console itself turns down. Route 123 has four records, yet section 4 is too high and 3
    // is the last one accepted.
    const struct
    {
        QString route;
        QString section;
        Status status;
        QString reason;
    } cases[] = {
        {"77", "1", Status::Message, RouteMessage::notFound()},
        {"123", "4", Status::Message, RouteMessage::sectionTooHigh()},
        {"9", "1", Status::Message, RouteMessage::countZero()},
        {"12a", "1", Status::Invalid, QStringLiteral("系統は1～5桁の数字で指定してください。")},
        {"123456", "1", Status::Invalid, QStringLiteral("系統は1～5桁の数字で指定してください。")},
        {"", "1", Status::Invalid, QStringLiteral("系統は1～5桁の数字で指定してください。")},
        {"123", "1000", Status::Invalid, QStringLiteral("区間は1～3桁の数字で指定してください。")},
        {"123", "-1", Status::Invalid, QStringLiteral("区間は1～3桁の数字で指定してください。")},
        {"123", "3", Status::Done, QString()},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.route.toStdString() + "/" + k.section.toStdString());
        const CommandResult result = answer([&](auto d) { c.setRoute(k.route, k.section, d); });
        EXPECT_EQ(result.status, k.status);
        EXPECT_EQ(result.reason, k.reason);
    }
    // The backlight settings are 0 to 2, so 3 is the first value past the end.
    EXPECT_EQ(answer([&](auto d) { c.setBacklight(3, d); }).status, Status::Invalid);
    // No box opened, and the console's own clicks still get theirs.
    EXPECT_TRUE(rig.messages.messages().empty());
    rig.keyRoute(QStringLiteral("77"), QStringLiteral("1"));
    rig.ctl->Command1_Click(1);
    // The earlier calls left the recorder empty, so this single message is the click's. Asserted
    // because the next line indexes it.
    ASSERT_EQ(rig.messages.messages().size(), 1u);
    EXPECT_EQ(rig.messages.messages()[0].text, RouteMessage::notFound());
}
