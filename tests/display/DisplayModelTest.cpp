// The display model on its own: updates publish only when committed, once however deeply they
// nest, with the fields they changed; the fare windows' formatting as the windows apply it.

#include "display/DisplayModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

// Keeps the 16-bit type in the variant; a plain literal would be stored as an int.
QVariant int16(std::int16_t value)
{
    return QVariant::fromValue(value);
}

} // namespace

TEST(DisplayModel, AnUpdatePublishesOnceWhenTheOutermostCommits)
{
    DisplayModel model;
    QSignalSpy changed(&model, &DisplayModel::changed);
    {
        // Commits when its scope ends. The inner update closes first and publishes nothing, as the
        // outer one is still open.
        DisplayModel::Transaction outer = model.begin();
        outer->record = 2;
        {
            DisplayModel::Transaction inner = model.begin();
            inner->stopName = QStringLiteral("本町");
            inner->tsugiwa = true;
        }
        // Readers still see the state before the update: nothing is half-written.
        EXPECT_TRUE(changed.isEmpty());
        EXPECT_EQ(model.state().record, 0);
        EXPECT_EQ(model.state().stopName, QString());
        EXPECT_TRUE(model.updating());
    }
    ASSERT_EQ(changed.size(), 1);
    const DisplayFields fields = changed[0][0].value<DisplayFields>();
    // Three members were written but two flags are set: tsugiwa has none of its own and is
    // reported as part of the stop name.
    EXPECT_EQ(fields, DisplayFields(DisplayField::Record | DisplayField::StopName));
    // The signal carries the same sequence number that the state then holds; the first published
    // update is 1.
    EXPECT_EQ(changed[0][1].toULongLong(), 1u);
    EXPECT_EQ(model.state().sequence, 1u);
    EXPECT_EQ(model.state().stopNameShown(), QStringLiteral("次は本町"));
    EXPECT_FALSE(model.updating());
}

TEST(DisplayModel, AnUpdateThatChangesNothingPublishesNothing)
{
    DisplayModel model;
    {
        DisplayModel::Transaction update = model.begin();
        update->backlight = 1;
    }
    // Created after the first update, so it counts only the second, which writes the value already
    // there.
    QSignalSpy changed(&model, &DisplayModel::changed);
    {
        DisplayModel::Transaction update = model.begin();
        update->backlight = 1;
    }
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(model.state().sequence, 1u);
}

TEST(DisplayModel, AnExplicitCommitPublishesAtOnceAndTheNextUpdateStartsFromIt)
{
    DisplayModel model;
    QSignalSpy changed(&model, &DisplayModel::changed);
    // Stays in scope to the end of the test. Its commit already closes the update, so the next
    // begin() opens a new outermost one and does not nest in it.
    DisplayModel::Transaction first = model.begin();
    first->lampTest = true;
    first.commit();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(model.state().lampTest);

    DisplayModel::Transaction second = model.begin();
    // A new update starts from the published state, not from a default one.
    EXPECT_TRUE(second->lampTest);
    second->lampTest = false;
    second->erased = true;
    second.commit();
    first.commit(); // a second commit of a committed update does nothing
    ASSERT_EQ(changed.size(), 2);
    // Both changes arrive in one signal, with the lamp test reported for going off just as it was
    // for going on.
    EXPECT_EQ(changed[1][0].value<DisplayFields>(),
              DisplayFields(DisplayField::LampTest | DisplayField::Erase));
    EXPECT_EQ(model.state().sequence, 2u);
}

TEST(DisplayModel, EachFieldIsReportedByItsOwnFlag)
{
    const struct
    {
        // Each change is made to a default state and compared with another default state, so it
        // must set a value that differs from the default; for ticketLabelsShown that is false.
        void (*change)(DisplayState &);
        DisplayField field;
    } cases[] = {
        {[](DisplayState &s) { s.route = QStringLiteral("12"); }, DisplayField::Route},
        {[](DisplayState &s) { s.section = 3; }, DisplayField::Route},
        {[](DisplayState &s) { s.recordCount = 9; }, DisplayField::Route},
        {[](DisplayState &s) { s.record = 4; }, DisplayField::Record},
        {[](DisplayState &s) { s.fares[17].shown = QStringLiteral("210"); }, DisplayField::Fares},
        {[](DisplayState &s) { s.ticketLabels[0] = QStringLiteral("01"); },
         DisplayField::TicketLabels},
        {[](DisplayState &s) { s.ticketLabelsShown = false; }, DisplayField::TicketLabels},
        {[](DisplayState &s) { s.tsugiwa = true; }, DisplayField::StopName},
        {[](DisplayState &s) { s.lampTest = true; }, DisplayField::LampTest},
        {[](DisplayState &s) { s.erased = true; }, DisplayField::Erase},
        {[](DisplayState &s) { s.backlight = 2; }, DisplayField::Backlight},
        {[](DisplayState &s) { s.lateNight = true; }, DisplayField::LateNight},
        {[](DisplayState &s) { s.tape.position = 1; }, DisplayField::Tape},
        {[](DisplayState &s) { s.tape.available = true; }, DisplayField::Tape},
    };
    for (const auto &c : cases) {
        DisplayState after;
        c.change(after);
        EXPECT_EQ(differingFields(DisplayState{}, after), DisplayFields(c.field));
    }
    // The sequence number is no field of the display: a state that differs in nothing else counts
    // as unchanged.
    DisplayState renumbered;
    renumbered.sequence = 7;
    EXPECT_FALSE(differingFields(DisplayState{}, renumbered));
}

TEST(DisplayModel, FaresShowAsTheirWindowsFormatThem)
{
    // The first formatting number is the zero mode. The second, at 3, fills 5 up to "005"; the
    // third, at 1, moves 21 to the left and leaves the blank on its right.
    const struct
    {
        QVariant value;
        DigitFormatting formatting;
        QString shown;
    } cases[] = {
        {int16(210), {0, 0, 0, 3}, QStringLiteral("210")},
        {int16(0), {0, 0, 0, 3}, QString()},            // zero mode 0: dark
        {int16(0), {1, 0, 0, 3}, QStringLiteral("0")},  // zero mode 1: 0
        {int16(-1), {2, 0, 0, 3}, QStringLiteral("0")}, // zero mode 2: -1 as 0
        {int16(5), {0, 3, 0, 3}, QStringLiteral("005")},
        {int16(21), {0, 0, 1, 3}, QStringLiteral("21 ")},
        {int16(1020), {0, 0, 0, 3}, QStringLiteral("020")}, // the last three digits
        {QStringLiteral("00123"), {0, 0, 0, 3}, QStringLiteral("123")},
    };
    for (const auto &c : cases) {
        const FareSlotState slot = fareSlot(c.value, c.formatting);
        EXPECT_EQ(slot.shown, c.shown) << c.value.toString().toStdString();
        // Only the text is cut or replaced. The slot keeps the value it was given, so 1020 stays
        // 1020 though "020" is shown, and -1 stays -1 behind its "0".
        EXPECT_EQ(slot.value, c.value);
    }

    DisplayModel model;
    DisplayModel::Transaction update = model.begin();
    // Slots count from 1, so slot 4 is fares[3]. A reset with true lights "888" and one with false
    // goes dark, whatever the formatting: zero mode 1 does not bring up a 0 in slot 5.
    update.resetFare(4, true, {2, 3, 1, 3});
    update.resetFare(5, false, {1, 0, 0, 3});
    update.setFare(0, int16(1), {}); // outside 1..18: nothing
    update.setFare(19, int16(1), {});
    update.commit();
    EXPECT_EQ(model.state().fares[3].shown, QStringLiteral("888"));
    EXPECT_EQ(model.state().fares[4].shown, QString());
    // Slot 1 is still dark, so the fare given for slot 0 did not slip into the first window.
    EXPECT_EQ(model.state().fares[0].shown, QString());
}
