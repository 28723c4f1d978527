/*
 * Steps through a small route and checks that position, stop name, fare slots and sounds move
 * together. The console's step buttons change DataPos, the record there is drawn on the panel, and
 * the options decide about doubled fares, information digits, the prefix and the sound. DataPos
 * counts records from 0, whereas DispData takes a record number from 1, so DispData(2) redraws
 * position 1. Tests start by calling start() or setRoute, because stepping needs a route in
 * service; options that only affect drawing show at the next step or DispData call.
 */
#include "ConsoleFixture.h"
#include "controls/ScrollClock.h"

#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

using namespace faruna;
using faruna::test::Console;
using faruna::test::Hy3Writer;
using faruna::test::PlayedSound;

namespace {

// Wraps an expected fare. fromValue keeps the 16-bit type, where QVariant(value) would promote it
// to int.
QVariant int16(std::int16_t value)
{
    return QVariant::fromValue(value);
}

} // namespace

// Fixture with a route of four stops. Fare 150 carries the flags 1, 2, 4 and 3 for stops 1 to 4,
// which the sound test reads. Stop 2 holds the awkward fares: -1, 0, and 20000 and -20000, whose
// doubles do not fit in 16 bits.
class Stepping : public Console
{
protected:
    Stepping()
    {
        // Stop 1 boards, stop 2 has the fares of the trip, stop 3 a long name, stop 4 the end.
        writeRoute(QStringLiteral("123"),
                   Hy3Writer(4)
                       .record(QStringLiteral("みなと台駅前"), 1, {{150, 1}})
                       .record(QStringLiteral("本町"), 2,
                               {{1, 210},
                                {2, -1},
                                {3, 0},
                                {4, 20000},
                                {5, -20000},
                                {7, 180},
                                {20, 55},
                                {150, 2}})
                       .record(QStringLiteral("市立総合医療センター前・北口"), 3,
                               {{1, 240}, {5, 190}, {150, 4}})
                       .record(QStringLiteral("北山団地"), 4, {{1, 270}, {150, 3}})
                       .bytes());
        for (int i : {7, 8, 9, 10})
            options->txtSelectSound[i]->setText(QStringLiteral("step%1.wav").arg(i));
    }

    // Clears the sounds after the route is set, so that a test counts only those of its own steps.
    void start(const QString &section = QStringLiteral("1"))
    {
        setRoute(QStringLiteral("00123"), section);
        sounds.clear();
    }
};

TEST_F(Stepping, ForwardAndBackWalkTheTableAndStopAtItsEnds)
{
    start();
    ctl->Command2_Click(0); // back at record 1: nothing
    EXPECT_EQ(ctl->fareData().DataPos, 0);
    EXPECT_TRUE(sounds.empty());

    QTest::mouseClick(ctl->Command2[1], Qt::LeftButton);
    EXPECT_EQ(ctl->fareData().DataPos, 1);
    EXPECT_EQ(strip().chimei(), QStringLiteral("本町"));
    // Two of the five clicks move, from position 1 to 3; the rest meet the end of the table.
    for (int i = 0; i < 5; ++i)
        ctl->Command2_Click(1);
    EXPECT_EQ(ctl->fareData().DataPos, 3);
    EXPECT_EQ(strip().chimei(), QStringLiteral("北山団地"));
    // Three steps played; the clicks at the end played nothing.
    EXPECT_EQ(sounds.size(), 3u);

    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(ctl->Command2[0], Qt::LeftButton);
    EXPECT_EQ(ctl->fareData().DataPos, 0);
    EXPECT_EQ(strip().chimei(), QStringLiteral("みなと台駅前"));
    // Three steps forward and three back; the two spare clicks at the first record were silent.
    EXPECT_EQ(sounds.size(), 6u);
}

TEST_F(Stepping, TheFirstRecordNeverShowsThePrefix)
{
    options->Combo6->setCurrentIndex(2);
    start();
    EXPECT_EQ(strip().accessibleName(), QStringLiteral("みなと台駅前"));
    // The mode stays 2 while the prefix is missing, so the prefix is withheld for the first record
    // without touching the setting.
    EXPECT_EQ(strip().TsugiwaMode(), 2);
    ctl->Command2_Click(1);
    EXPECT_EQ(strip().accessibleName(), QStringLiteral("次は本町"));
    ctl->Command2_Click(0);
    EXPECT_EQ(strip().accessibleName(), QStringLiteral("みなと台駅前"));
}

TEST_F(Stepping, LateNightDoublesTheFaresButNotMinusOneZeroOrInformation)
{
    // The list entries count from 0: index 19 is fare 20 and index 17 is slot 18. Fare 20 of stop
    // 2 is 55, and it must reach the slot as 55, not 110.
    options->Check3[3]->setChecked(true);
    options->Combo4[4]->setCurrentIndex(19); // fare 20
    options->Combo4[3]->setCurrentIndex(17); // into slot 18
    ctl->Check2->setChecked(true);
    start();
    ctl->Command2_Click(1);
    // 2 * 210 = 420. The -1 and the 0 of slots 2 and 3 must come through as they are.
    EXPECT_EQ(fare(1), int16(420));
    EXPECT_EQ(fare(2), int16(-1));
    EXPECT_EQ(fare(3), int16(0));
    // Doubled beyond 16 bits, the fare is shown whole.
    EXPECT_EQ(fare(4), QVariant::fromValue<std::int32_t>(40000));
    EXPECT_EQ(fare(5), QVariant::fromValue<std::int32_t>(-40000));
    EXPECT_EQ(fare(7), int16(360));
    EXPECT_EQ(fare(18), int16(55));

    ctl->Check2->setChecked(false);
    // Redraws record 2 after the box has been cleared, so that the check reads freshly drawn
    // fares.
    ctl->DispData(2);
    EXPECT_EQ(fare(1), int16(210));
    EXPECT_EQ(fare(4), int16(20000));
    // The greyed state is not ticked.
    ctl->Check2->setCheckState(Qt::PartiallyChecked);
    ctl->DispData(2);
    EXPECT_EQ(fare(1), int16(210));
}

TEST_F(Stepping, SlotsBelowTheSectionAreNeverWritten)
{
    start(QStringLiteral("2"));
    ctl->Command2_Click(1); // record 3
    ctl->Command2_Click(0);
    ctl->Command2_Click(0); // record 1: stepping back past the section is allowed
    // The section limits the slots that are written and not the records that can be reached:
    // section 2 began at position 1, and position 0 lies before it.
    EXPECT_EQ(ctl->fareData().DataPos, 0);
    ctl->Command2_Click(1); // record 2
    // Record 2 has a fare of 210 for slot 1, so a 0 here shows that drawing began at slot 2.
    EXPECT_EQ(fare(1), int16(0)) << "slot 1 keeps the 0 of the lamp test";
    EXPECT_EQ(fare(2), int16(-1));
    EXPECT_EQ(fare(7), int16(180));
}

TEST_F(Stepping, InformationDigitsOverrideFaresInTheirOrder)
{
    options->Check3[1]->setChecked(true); // ticket number into slot 3
    // Index 2 is slot 3, as these lists count from 0 and the slots from 1.
    options->Combo4[1]->setCurrentIndex(2);
    options->Check3[2]->setChecked(true); // route number into slot 4
    options->Combo4[2]->setCurrentIndex(3);
    options->Check3[0]->setChecked(true); // order number into slot 4 too: the route wins
    options->Combo4[0]->setCurrentIndex(3);
    start();
    ctl->Command2_Click(1);
    // Stop 2 has ticket number 2 and a fare 3 of 0, so the 2 in slot 3 can only be the information
    // digit.
    EXPECT_EQ(fare(3), int16(2));
    // The route number is shown as text and keeps its leading zeros.
    EXPECT_EQ(fare(4), QVariant(QStringLiteral("00123")));
    EXPECT_EQ(panel->Degit[4]->Value().toString(), QStringLiteral("00123"));

    options->Check3[2]->setChecked(false);
    ctl->DispData(2);
    // With the route number out of the way the order number appears in the same slot: record 2
    // shows 2, or 1 when counted from 0.
    EXPECT_EQ(fare(4), int16(2));
    options->Check3[4]->setChecked(true); // counted from 0
    ctl->DispData(2);
    EXPECT_EQ(fare(4), int16(1));

    // A list with nothing selected addresses the hidden digit 0.
    options->Combo4[1]->setCurrentIndex(-1);
    ctl->DispData(3);
    EXPECT_EQ(panel->Degit[0]->Value(), int16(3));
}

TEST_F(Stepping, TheSteppingSoundComesFromTheOptions)
{
    start();
    // Always the fixed sound, asynchronous by default.
    ctl->Command2_Click(1);
    EXPECT_EQ(sounds.back(), (PlayedSound{QStringLiteral("step7.wav"), QStringLiteral("S2"), 0}));
    options->Option6[0]->setChecked(true);
    ctl->Command2_Click(0);
    // The last field is the wait argument: -1 for a synchronous sound, 0 for an asynchronous one.
    EXPECT_EQ(sounds.back(), (PlayedSound{QStringLiteral("step7.wav"), QStringLiteral("S2"), -1}));
    options->Option6[1]->setChecked(true);

    // By fare 150 of the stop reached: 2 -> sound 9, 4 -> nothing, 3 -> sound 10, 1 -> sound 8.
    options->Option2[1]->setChecked(true);
    // Index 149 selects fare 150, where the fixture keeps the flags.
    options->Combo1->setCurrentIndex(149);
    // The two choices must exclude each other; were the fixed sound still checked, the list below
    // would not test the flags.
    ASSERT_FALSE(options->Option2[0]->isChecked());
    sounds.clear();
    // The steps so far ended at position 0. Six more visit stops 2, 3, 4, 3, 2, 1 with flags 2, 4,
    // 3, 4, 2, 1. The two visits to stop 3 are silent, which leaves sounds 9, 10, 9, 8.
    ctl->Command2_Click(1);
    ctl->Command2_Click(1);
    EXPECT_EQ(ctl->fareData().DataPos, 2) << "a flag of 4 still steps";
    ctl->Command2_Click(1);
    ctl->Command2_Click(0);
    ctl->Command2_Click(0);
    ctl->Command2_Click(0);
    const std::vector<PlayedSound> expected{
        {QStringLiteral("step9.wav"), QStringLiteral("S2"), 0},
        {QStringLiteral("step10.wav"), QStringLiteral("S2"), 0},
        {QStringLiteral("step9.wav"), QStringLiteral("S2"), 0},
        {QStringLiteral("step8.wav"), QStringLiteral("S2"), 0},
    };
    EXPECT_EQ(sounds, expected);
}

TEST_F(Stepping, DisplayEraseBlanksTheScrollingNameAndReleaseBringsItBack)
{
    // A clock driven by hand keeps the scrolling independent of real time. It is local to the
    // test, so the strip must let go of it before the test ends, which the last line does.
    ManualScrollClock clock;
    strip().setScrollClock(&clock);
    start();
    ctl->Command2_Click(1);
    ctl->Command2_Click(1); // the long name scrolls
    ASSERT_TRUE(strip().isScrolling());
    panel->TimeDegit[0]->show();
    // The clock runs, so the erase has something to stop.
    panel->Timer1->start();
    ASSERT_TRUE(panel->Timer1->isActive());

    QTest::mouseClick(ctl->Check1, Qt::LeftButton);
    // Erasing blanks the display only; DataPos stays at 2, and that is how the release can draw
    // the same stop again.
    EXPECT_EQ(strip().chimei(), QString());
    for (int i = 1; i <= 18; ++i)
        EXPECT_EQ(fare(i), QVariant(QString())) << i;
    EXPECT_FALSE(panel->Timer1->isActive());
    EXPECT_EQ(panel->TimeDegit[0]->Value(), QVariant(QString()));
    for (QWidget *locked :
         {static_cast<QWidget *>(ctl->Frame1[0]), static_cast<QWidget *>(ctl->Frame1[1]),
          static_cast<QWidget *>(ctl->Command2[0]), static_cast<QWidget *>(ctl->Command2[1]),
          static_cast<QWidget *>(ctl->grpM_Tape), static_cast<QWidget *>(ctl->Frame6)})
        EXPECT_FALSE(locked->isEnabled()) << locked->metaObject()->className();
    // The display option and the settings button stay usable during an erase; they are outside the
    // locked controls.
    EXPECT_TRUE(ctl->Option4[1]->isEnabled());
    EXPECT_TRUE(ctl->Command4->isEnabled());

    QTest::mouseClick(ctl->Check1, Qt::LeftButton);
    EXPECT_EQ(strip().chimei(), QStringLiteral("市立総合医療センター前・北口"));
    // The name has to start scrolling again as well, not just reappear.
    EXPECT_TRUE(strip().isScrolling());
    EXPECT_EQ(fare(1), int16(240));
    EXPECT_EQ(ctl->fareData().DataPos, 2);
    for (QWidget *unlocked :
         {static_cast<QWidget *>(ctl->Frame1[0]), static_cast<QWidget *>(ctl->Frame1[1]),
          static_cast<QWidget *>(ctl->Command2[0]), static_cast<QWidget *>(ctl->Command2[1]),
          static_cast<QWidget *>(ctl->Frame6)})
        EXPECT_TRUE(unlocked->isEnabled());
    EXPECT_FALSE(ctl->grpM_Tape->isEnabled()) << "no speech engine";
    EXPECT_TRUE(panel->Timer1->isActive()) << "the clock runs again when it is shown";
    strip().setScrollClock(nullptr);
}

TEST_F(Stepping, TheSettingsButtonDisablesBothWindowsAndRedrawsTheStop)
{
    start();
    ctl->Command2_Click(1);
    bool disabledMeanwhile = false;
    // The click below does not return until the settings window is closed. This timer fires in the
    // event loop that runs meanwhile, notes the state of the three windows and closes the
    // settings; without it the test would hang. The flag starts as false, so a timer that never
    // ran fails the test.
    QTimer::singleShot(0, options.get(), [&] {
        disabledMeanwhile = !panel->isEnabled() && !ctl->isEnabled() && options->isVisible();
        options->Command4_Click();
    });
    QTest::mouseClick(ctl->Command4, Qt::LeftButton);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(ctl->isEnabled());
    EXPECT_FALSE(options->isVisible());
    // Still the stop that was showing before, at position 1, so the redraw did not move the route.
    EXPECT_EQ(strip().chimei(), QStringLiteral("本町"));
}

TEST_F(Stepping, AClickDuringAStepWaitsUntilTheStepIsShown)
{
    writeRoute(QStringLiteral("12"), Hy3Writer(10).numberedStops(10).bytes());
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    ctl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctl.get()));

    // The operator clicks "データ送り" again while the first step's sound plays: the window
    // system holds the click until the program takes input again.
    QWindow *window = ctl->windowHandle();
    const QPointF at = ctl->Command2[1]->mapTo(ctl.get(), QPointF(20, 20));
    bool queued = false;
    ctl->setSoundPlayer([&](const QString &, const QString &, std::int16_t, std::int16_t) {
        // Only the first sound queues a click. The held click makes a step with a sound of its
        // own, which would otherwise queue another one, and so on.
        if (queued)
            return;
        queued = true;
        const QPointF global = window->mapToGlobal(at);
        // Asynchronous delivery puts the event in the window system's queue and returns. Delivered
        // at once, the click would be handled inside the sound call, in the middle of the first
        // step.
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    });

    ctl->Command2_Click(1);
    // The first step is whole on the panel: its name over its fares; the click is still held.
    ASSERT_TRUE(queued);
    EXPECT_EQ(ctl->fareData().DataPos, 1);
    EXPECT_EQ(strip().chimei(), QStringLiteral("停留所2"));
    // Record 2 in slot 18: 10 * 2 + 18 = 38. The held click later brings record 3 and 48.
    EXPECT_EQ(fare(18), int16(38));

    // Then the held click makes the second step.
    EXPECT_EQ(QWindowSystemInterface::windowSystemEventsQueued(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(ctl->fareData().DataPos, 2);
    EXPECT_EQ(strip().chimei(), QStringLiteral("停留所3"));
    EXPECT_EQ(fare(18), int16(48));
}
