// The date dialog: the answering seam, and the real calendar driven as a user would.

#include "reslib/Dlg111.h"
#include "support/WidgetDriving.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace faruna {
namespace {

using test::whenModal;

TEST(Dlg111, OkFillsYearMonthDayAndDayOfWeek)
{
    QWidget owner;
    QWidget *parentSeen = nullptr;
    QDate startSeen;
    // Set up before Call_dlg111, which blocks until one of the buttons is clicked; the steps run
    // while it waits.
    whenModal<Dlg111>([&](Dlg111 *dialog) {
        parentSeen = dialog->parentWidget();
        // Read before the selection is changed, so it is the date the calendar opened with.
        startSeen = dialog->calDate->selectedDate();
        EXPECT_EQ(dialog->cmdOK->text(), QStringLiteral("OK"));
        EXPECT_EQ(dialog->cmdCancel->text(), QStringLiteral("キャンセル"));
        dialog->calDate->setSelectedDate(QDate(2008, 1, 9));
        dialog->cmdOK->click();
    });
    SystemTime date; // zeroed: the calendar starts at today
    // A leftover time, there to show that OK writes the whole record: the hour must come back as
    // 0.
    date.wHour = 5;
    ASSERT_EQ(Call_dlg111(&owner, date), 1);
    EXPECT_EQ(parentSeen, &owner);
    EXPECT_EQ(startSeen, QDate::currentDate());
    EXPECT_EQ(date.wYear, 2008);
    EXPECT_EQ(date.wMonth, 1);
    EXPECT_EQ(date.wDay, 9);
    EXPECT_EQ(date.wDayOfWeek, 3); // a Wednesday
    EXPECT_EQ(date.wHour, 0);
}

TEST(Dlg111, CancelLeavesTheRecordAsItCame)
{
    QDate startSeen;
    whenModal<Dlg111>([&](Dlg111 *dialog) {
        startSeen = dialog->calDate->selectedDate();
        // Picks another day first, so an unchanged record shows that Cancel dropped the choice.
        dialog->calDate->setSelectedDate(QDate(2010, 5, 5));
        dialog->cmdCancel->click();
    });
    SystemTime date;
    // 2012 is a leap year, so 29 February is a real day and the calendar must open on it, not on
    // today.
    date.wYear = 2012;
    date.wMonth = 2;
    date.wDay = 29;
    // No owner is needed: the dialog also opens with a null parent.
    EXPECT_EQ(Call_dlg111(nullptr, date), 0);
    EXPECT_EQ(startSeen, QDate(2012, 2, 29)); // a valid date coming in is where it starts
    EXPECT_EQ(date.wYear, 2012);
    EXPECT_EQ(date.wMonth, 2);
    EXPECT_EQ(date.wDay, 29);
}

TEST(Dlg111, AResponderAnswersInPlaceOfTheDialog)
{
    QWidget owner;
    // Runs in place of the dialog, with the caller's owner and record; its return value becomes
    // the answer of Call_dlg111.
    setDlg111Responder([&](QWidget *who, SystemTime &date) {
        EXPECT_EQ(who, &owner);
        date.wYear = 1999;
        return 1;
    });
    SystemTime date;
    EXPECT_EQ(Call_dlg111(&owner, date), 1);
    EXPECT_EQ(date.wYear, 1999);
    // Removed before owner goes out of scope, since the lambda refers to it, and so that later
    // calls open the real dialog.
    setDlg111Responder({});
}

} // namespace
} // namespace faruna
