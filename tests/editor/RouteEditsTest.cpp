// Every edit of a route is one step that undo takes back whole and redo puts again.

#include "editor/RouteEdits.h"
#include "EditorFixture.h"
#include "editor/RouteRules.h"

#include <QUndoStack>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

// Works on a document, a stack and the edits without a window. The edits hold on to route and
// stack, so both are declared before them and outlive them. Each test starts with five numbered
// stops and one announcement.
class RouteEditsTest : public ::testing::Test
{
protected:
    RouteEditsTest() { route.replace(test::numberedStops(5), {{QStringLiteral("一"), 1, 1}}); }

    std::vector<QString> names() const
    {
        std::vector<QString> list;
        for (const EditorStop &stop : route.stops())
            list.push_back(stop.record.StopName);
        return list;
    }

    RouteDocument route;
    QUndoStack stack;
    RouteEdits edits{route, stack};
};

TEST_F(RouteEditsTest, EachEditIsUndoneAndRedoneWhole)
{
    const std::vector<EditorStop> start = route.stops();
    const std::vector<TapeEntry> startTape = route.tape();

    // The setters return the reason for a refusal, so false means accepted. Starting from 1 to 5:
    // the first is renamed, two blank stops come in at row 2, row 4 (停留所3) goes, and row 0 moves
    // to row 3, which gives the order of names checked below.
    ASSERT_FALSE(edits.setStopName(0, QStringLiteral("みなと台駅前")));
    ASSERT_FALSE(edits.insertStops(2, 2));
    edits.removeStops(4, 1);
    edits.moveStop(0, 3);
    // A cell is row, ticket, value, with rows from 0 and tickets from 1. Two cells in one call
    // form one step.
    edits.setFares({{1, 1, 999}, {2, 18, 5}}, QStringLiteral("運賃"));
    edits.insertEntries(1, 1);
    ASSERT_FALSE(edits.setEntryText(1, QStringLiteral("次は、二です。")));
    const std::vector<EditorStop> end = route.stops();
    const std::vector<TapeEntry> endTape = route.tape();
    EXPECT_EQ(names(),
              (std::vector<QString>{QStringLiteral("停留所2"), QString(), QString(),
                                    QStringLiteral("みなと台駅前"), QStringLiteral("停留所4"),
                                    QStringLiteral("停留所5")}));

    // Both directions run to the end of the stack and are compared with whole copies, so an edit
    // that restores a name but loses a fare or a tape entry is caught.
    while (stack.canUndo())
        stack.undo();
    EXPECT_EQ(route.stops(), start);
    EXPECT_EQ(route.tape(), startTape);
    while (stack.canRedo())
        stack.redo();
    EXPECT_EQ(route.stops(), end);
    EXPECT_EQ(route.tape(), endTape);
}

TEST_F(RouteEditsTest, ARefusedEditChangesNothingAndTakesNoStep)
{
    const std::vector<EditorStop> start = route.stops();
    // Here a true result is the refusal: an empty name, a character that cannot be stored, and a
    // double quote in an announcement.
    EXPECT_TRUE(edits.setStopName(1, QString()));
    EXPECT_TRUE(edits.setStopName(1, QStringLiteral("𠮷")));
    EXPECT_TRUE(edits.setEntryText(0, QStringLiteral("\"")));
    // Writing the value a cell already holds is no step either.
    EXPECT_FALSE(edits.setStopName(1, QStringLiteral("停留所2")));
    // Stop 1 already pays 11 for ticket 1 (10 * 1 + 1), so writing 11 changes nothing and must not
    // push a step.
    edits.setFares({{0, 1, 11}}, QStringLiteral("運賃"));
    EXPECT_EQ(route.stops(), start);
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(RouteEditsTest, A302ndStopIsRefusedWithTheMessageOfRouteSetting)
{
    // Five stops plus FareTableSize - 5 new ones fill the table exactly. The next one is refused
    // wherever it would go, here at the front.
    ASSERT_FALSE(edits.insertStops(5, FareTableSize - 5));
    EXPECT_EQ(route.stopCount(), FareTableSize);
    const auto refused = edits.insertStops(0, 1);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, RouteMessage::tooManyRecords());
    EXPECT_EQ(route.stopCount(), FareTableSize);
    // New stops issue the ticket of their place, up to the last fare column.
    EXPECT_EQ(route.stop(5).record.TicketNo, 6);
    // Row 5 is the sixth place and issues ticket 6. Row 300 would issue 301 by its place and is
    // held at 150.
    EXPECT_EQ(route.stop(300).record.TicketNo, 150);
}

TEST_F(RouteEditsTest, RenumberingGivesTicketsByPlaceAndNoneAtTheLastStop)
{
    edits.setTicketNo(1, 7);
    edits.renumberTickets();
    std::vector<int> tickets;
    for (const EditorStop &stop : route.stops())
        tickets.push_back(stop.record.TicketNo);
    // Places 1 to 4 get their own number and the last stop gets 0, for no ticket. One undo
    // restores both the 7 set by hand and the old 5 of the last stop.
    EXPECT_EQ(tickets, (std::vector<int>{1, 2, 3, 4, 0}));
    stack.undo();
    EXPECT_EQ(route.stop(1).record.TicketNo, 7);
    EXPECT_EQ(route.stop(4).record.TicketNo, 5);
}

} // namespace
