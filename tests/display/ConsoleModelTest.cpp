// The console writes the display model where it changes the panel: after every action the model
// holds what the widgets show, it hears of each action once, and no notification ever shows a
// state the panel does not.

#include "DisplayRig.h"

#include "common/Wait.h"
#include "reslib/Dlg100.h"

#include <QTest>
#include <functional>

using namespace faruna;
using faruna::test::DisplayRig;
using faruna::test::Notification;
using faruna::test::NotificationLog;

namespace {

// The model and the widgets agree on everything the panel shows.
void expectSame(const DisplayState &model, const DisplayState &widgets, const char *when)
{
    // The comparisons are EXPECT, so one call reports every compared field that differs, and the
    // trace tells at which moment. The sequence number is not among them; the trip test follows it
    // itself.
    SCOPED_TRACE(when);
    EXPECT_EQ(model.route, widgets.route);
    EXPECT_EQ(model.section, widgets.section);
    EXPECT_EQ(model.recordCount, widgets.recordCount);
    EXPECT_EQ(model.record, widgets.record);
    // Compared slot by slot so that a failure names the fare, counted from 1. Text and value are
    // checked separately because the digit settings can change the text while the value stays.
    for (int i = 0; i < DisplayFareSlots; ++i) {
        EXPECT_EQ(model.fares[size_t(i)].shown, widgets.fares[size_t(i)].shown) << "slot " << i + 1;
        EXPECT_EQ(model.fares[size_t(i)].value, widgets.fares[size_t(i)].value) << "slot " << i + 1;
    }
    EXPECT_EQ(model.ticketLabels, widgets.ticketLabels);
    EXPECT_EQ(model.ticketLabelsShown, widgets.ticketLabelsShown);
    EXPECT_EQ(model.stopName, widgets.stopName);
    EXPECT_EQ(model.stopNameShown(), widgets.stopNameShown());
    EXPECT_EQ(model.tsugiwa, widgets.tsugiwa);
    EXPECT_EQ(model.lampTest, widgets.lampTest);
    EXPECT_EQ(model.erased, widgets.erased);
    EXPECT_EQ(model.backlight, widgets.backlight);
    EXPECT_EQ(model.lateNight, widgets.lateNight);
    EXPECT_EQ(model.tape, widgets.tape);
}

} // namespace

// One continuous trip: each step starts from the state the step before it left, so adding,
// removing or moving a step changes what later ones must publish. The record goes 1, 2, 3, 2, 1,
// then 2 with the doubled step, 3 and 4 by tape, and back to 3.
TEST(ConsoleModel, EveryActionIsOneUpdateThatMatchesThePanel)
{
    DisplayRig rig;
    NotificationLog log(rig);

    // During the lamp test the model shows the lamp test, as the panel does.
    std::vector<DisplayState> duringLampTest;
    // The hook runs inside the route setting, because the lamp test is over by the time act()
    // returns. It takes its picture from the widgets, and it must be removed before the locals it
    // refers to go out of scope.
    setWaitHook([&](int ms) {
        if (ms == 3000)
            duringLampTest.push_back(rig.shown());
    });

    using F = DisplayField;
    const struct
    {
        const char *name;
        std::function<void()> act;
        // An empty list is a check too: the action must publish nothing, as when stepping back at
        // the first stop or choosing the backlight that is already on.
        std::vector<DisplayFields> updates; // the fields of each notification, in order
    } steps[] = {
        {"route setting",
         [&] {
             // One click, two updates: LampTest stands in both because the lamp test goes on with
             // the new route and off when the first record is shown.
             rig.keyRoute(QStringLiteral("123"), QStringLiteral("1"));
             QTest::mouseClick(rig.ctl->Command1[1], Qt::LeftButton);
         },
         {F::Route | F::Fares | F::StopName | F::LampTest | F::Tape,
          F::Record | F::Fares | F::StopName | F::LampTest}},
        {"data forward",
         [&] { QTest::mouseClick(rig.ctl->Command2[1], Qt::LeftButton); },
         {F::Record | F::Fares | F::StopName}},
        {"data forward again",
         [&] { rig.ctl->Command2_Click(1); },
         {F::Record | F::Fares | F::StopName}},
        {"data back",
         [&] { QTest::mouseClick(rig.ctl->Command2[0], Qt::LeftButton); },
         {F::Record | F::Fares | F::StopName}},
        {"data back to the first stop",
         [&] { rig.ctl->Command2_Click(0); },
         {F::Record | F::Fares | F::StopName}},
        {"data back at the first stop", [&] { rig.ctl->Command2_Click(0); }, {}},
        {"late-night fare on", [&] { rig.ctl->Check2->click(); }, {F::LateNight}},
        {"data forward, doubled",
         [&] { rig.ctl->Command2_Click(1); },
         {F::Record | F::Fares | F::StopName}},
        {"display erase on",
         [&] { QTest::mouseClick(rig.ctl->Check1, Qt::LeftButton); },
         {F::Fares | F::StopName | F::Erase | F::Tape}},
        {"display erase off",
         [&] { QTest::mouseClick(rig.ctl->Check1, Qt::LeftButton); },
         {F::Fares | F::StopName | F::Erase | F::Tape}},
        {"backlight ON1",
         [&] { QTest::mouseClick(rig.ctl->Option4[1], Qt::LeftButton); },
         {F::Backlight}},
        {"backlight ON1 again",
         [&] { QTest::mouseClick(rig.ctl->Option4[1], Qt::LeftButton); },
         {}},
        {"tape forward, no step",
         [&] { QTest::mouseClick(rig.ctl->cmdTapeNext, Qt::LeftButton); },
         {F::Tape}},
        {"tape forward with a step",
         [&] { QTest::mouseClick(rig.ctl->cmdTapeNext, Qt::LeftButton); },
         {F::Tape | F::Record | F::Fares | F::StopName}},
        {"tape forward to the end",
         [&] { QTest::mouseClick(rig.ctl->cmdTapeNext, Qt::LeftButton); },
         {F::Tape | F::Record | F::Fares | F::StopName}},
        {"tape forward past the end",
         [&] { QTest::mouseClick(rig.ctl->cmdTapeNext, Qt::LeftButton); },
         {}},
        {"tape back with a step",
         [&] { QTest::mouseClick(rig.ctl->cmdTapeBack, Qt::LeftButton); },
         {F::Tape | F::Record | F::Fares | F::StopName}},
        {"tape stop", [&] { QTest::mouseClick(rig.ctl->cmdTapeStop, Qt::LeftButton); }, {}},
        {"late-night fare off", [&] { rig.ctl->Check2->click(); }, {F::LateNight}},
    };
    // Counted on across the steps and not reset, so a skipped or repeated number shows even when
    // it falls between two steps.
    quint64 sequence = rig.model.state().sequence;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        log.clear();
        step.act();
        std::vector<DisplayFields> fields;
        for (const Notification &n : log.all()) {
            // Both states belong to the moment of the notification, so a model that runs ahead of
            // the widgets is caught even if the panel catches up before the action ends.
            fields.push_back(n.fields);
            // At every notification the panel already shows all of it.
            expectSame(n.model, n.widgets, "at the notification");
            EXPECT_EQ(n.sequence, ++sequence);
        }
        EXPECT_EQ(fields, step.updates);
        // For the steps that publish nothing, this is the one check that sees a panel changed
        // without the model.
        expectSame(rig.model.state(), rig.shown(), "after the action");
    }
    setWaitHook({});

    ASSERT_EQ(duringLampTest.size(), 1u);
    EXPECT_TRUE(duringLampTest[0].lampTest);

    // The trip as the model tells it: the doubled fares of the third stop, the tape's place.
    const DisplayState &state = rig.model.state();
    EXPECT_EQ(state.route, QStringLiteral("123"));
    EXPECT_EQ(state.section, 1);
    EXPECT_EQ(state.recordCount, 4);
    EXPECT_EQ(state.record, 3);
    EXPECT_EQ(state.stopNameShown(), QStringLiteral("次は市役所"));
    // The late-night fare is off again by now, but switching it published LateNight alone, so the
    // fares of the last step keep their doubled text.
    EXPECT_EQ(state.fares[0].shown, QStringLiteral("480"));
    EXPECT_EQ(state.fares[2].shown, QStringLiteral("300"));
    EXPECT_FALSE(state.lateNight);
    EXPECT_EQ(state.backlight, 1);
    // Three moves forward and one back leave the tape at 2; the forward press past the end does
    // not count.
    EXPECT_EQ(state.tape, (TapeState{true, 2, 3}));
}

TEST(ConsoleModel, ARefusedRouteSettingPublishesNothingOfTheRoute)
{
    DisplayRig rig;
    // A valid route goes first so that the refusal has something to preserve. The log is attached
    // after it, and `before` is a copy that later updates cannot change.
    rig.keyRoute(QStringLiteral("123"), QStringLiteral("2"));
    rig.ctl->Command1_Click(1);
    NotificationLog log(rig);
    const DisplayState before = rig.model.state();

    rig.keyRoute(QStringLiteral("77"), QStringLiteral("1")); // no such file
    rig.ctl->Command1_Click(1);
    ASSERT_EQ(rig.messages.messages().size(), 1u);
    EXPECT_EQ(rig.model.state().route, before.route);
    EXPECT_EQ(rig.model.state().record, before.record);
    EXPECT_EQ(rig.model.state().fares, before.fares);
    EXPECT_EQ(rig.model.state().stopName, QStringLiteral("本町"));
    // At most the tape's own change, and never after the message.
    EXPECT_LE(log.all().size(), 1u);
    for (const Notification &n : log.all())
        EXPECT_EQ(n.fields, DisplayFields(DisplayField::Tape));
    expectSame(rig.model.state(), rig.shown(), "after the refusal");
}

TEST(ConsoleModel, TheOptionsAndTheDigitSettingsReformatTheModelsFares)
{
    DisplayRig rig;
    rig.keyRoute(QStringLiteral("123"), QStringLiteral("1"));
    rig.ctl->Command1_Click(1);
    // Fare 2 of the first stop is 0: dark under zero mode 0, "0" under zero mode 1.
    EXPECT_EQ(rig.model.state().fares[1].shown, QString());
    // The digit settings dialog, confirmed with zero mode 1 and a fill of 3.
    setDlg100Responder([](QWidget *, std::int16_t, std::int16_t &zeroMode, std::int16_t &,
                          std::int16_t &fillZero) {
        zeroMode = 1;
        fillZero = 3;
        return 1;
    });
    // The value of fare 2 stays 0; confirming the dialog is enough to change its text from empty
    // to "000". 150 already fills three cells, so the fill leaves it as it is.
    rig.panel->Degit_DblClick(2);
    setDlg100Responder({});
    EXPECT_EQ(rig.model.state().fares[1].shown, QStringLiteral("000"));
    EXPECT_EQ(rig.model.state().fares[0].shown, QStringLiteral("150"));
    expectSame(rig.model.state(), rig.shown(), "after the digit settings");
}

TEST(ConsoleModel, TicketCaptionsFollowTheNumberingStyle)
{
    DisplayRig rig;
    rig.options->Combo2->setCurrentIndex(1);
    rig.options->SetProp();
    expectSame(rig.model.state(), rig.shown(), "after SetProp");
    // expectSame() would also pass if the captions were empty on both sides, hence this check.
    EXPECT_FALSE(rig.model.state().ticketLabels[0].isEmpty());
    rig.options->Check1->setCheckState(Qt::Unchecked);
    rig.options->SetProp();
    EXPECT_FALSE(rig.model.state().ticketLabelsShown);
    // The caption texts are still compared while hidden, since whether they are shown is a field
    // of its own.
    expectSame(rig.model.state(), rig.shown(), "with the captions hidden");
}
