// The digit settings dialog: its answer through the seam, and the real dialog driven by input.

#include "reslib/Dlg100.h"

#include "controls/M_Degit.h"

#include "controls/MDegitPixels.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace faruna;
using test::readDigits;

namespace {

// A fare window in plain colours, so that its digits read back from the pixels clearly.
std::unique_ptr<M_Degit> makeFareDigit()
{
    // Three digits wide, which is the digit count the dialog tests pass on. No value is set here;
    // tests that need one set it themselves.
    auto degit = std::make_unique<M_Degit>();
    degit->setKeta(3);
    degit->setDegitSize(2);
    degit->setDegitStyle(1);
    degit->setBackColor(0x00000000);
    degit->setBaseForeColor(0x00FF0000);
    degit->setDegitForeColor(0x000000FF);
    return degit;
}

// Runs drive on the settings dialog from inside its own event loop, once it is open.
void whenDialogOpens(std::function<void(Dlg100 &)> drive)
{
    // Call this before the call that opens the dialog, because that call blocks until the dialog
    // closes. The timer has no parent and deletes itself on both ways out.
    auto *timer = new QTimer;
    timer->setInterval(0);
    // Shared because the lambda is not mutable and could not change a plain int it holds by copy.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, drive] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<Dlg100 *>(window);
            // A dialog may exist before it is shown, so it is driven only once visible.
            if (dialog && dialog->isVisible()) {
                // deleteLater, not delete: the running lambda belongs to the timer's connection
                // and would be destroyed under itself. Stopping before drive keeps a tick from
                // entering here again if the input processes events.
                timer->deleteLater();
                timer->stop();
                drive(*dialog);
                if (dialog->isVisible()) { // never leave a test waiting on an open box
                    ADD_FAILURE() << "the settings dialog is still open";
                    // Rejecting ends the dialog's event loop, so the blocked call returns and the
                    // test fails instead of hanging.
                    dialog->reject();
                }
                return;
            }
        }
        // Counts ticks, not time: the timer gives up on tick 1001.
        if (++*tries > 1000) {
            timer->deleteLater();
            timer->stop();
            ADD_FAILURE() << "the settings dialog did not open";
        }
    });
    timer->start();
}

// Sends the keys straight to the widget, one press and release each time, so a spin box moves one
// step per count.
void press(QWidget *widget, Qt::Key key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(widget, key);
}

TEST(Dlg100Seam, TheResponderAnswersInPlaceOfTheDialog)
{
    QWidget owner;
    QWidget *seenOwner = nullptr;
    std::int16_t seenKeta = 0;
    // The lambda holds this test's locals by reference and gets the three settings by reference
    // too, so what it writes reaches the caller's variables.
    setDlg100Responder([&](QWidget *o, std::int16_t keta, std::int16_t &zero, std::int16_t &shift,
                           std::int16_t &fill) {
        seenOwner = o;
        seenKeta = keta;
        zero = 3;
        // Built from the value that came in: 1 becomes 2, which shows the current settings are
        // handed to the responder and not just collected from it.
        shift = shift + 1;
        fill = 2;
        return 1;
    });
    std::int16_t zero = 0, shift = 1, fill = 0;
    EXPECT_EQ(Call_dlg100(&owner, 3, zero, shift, fill), 1);
    // Taken out before the locals it refers to go out of scope, and so that the tests below get
    // the real dialog.
    setDlg100Responder({});
    EXPECT_EQ(seenOwner, &owner);
    EXPECT_EQ(seenKeta, 3);
    EXPECT_EQ(zero, 3);
    EXPECT_EQ(shift, 2);
    EXPECT_EQ(fill, 2);
}

TEST(Dlg100Real, ConfirmingReturnsOneWithTheChoice)
{
    auto owner = makeFareDigit();
    bool wasModal = false;
    // Only registers the steps; they run while Call_dlg100 below is blocking, so capturing
    // wasModal by reference is fine.
    whenDialogOpens([&](Dlg100 &dialog) {
        // Must be asked from inside, as the dialog is modal only while it is open.
        wasModal = QApplication::activeModalWidget() == &dialog;
        QTest::mouseClick(dialog.optZeroMode[2], Qt::LeftButton);
        press(dialog.spnShift, Qt::Key_Up);
        press(dialog.spnFillZero, Qt::Key_Up, 5); // stops at the digit count
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    std::int16_t zero = 0, shift = 0, fill = 0;
    EXPECT_EQ(Call_dlg100(owner.get(), 3, zero, shift, fill), 1);
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(zero, 2);
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(fill, 3);
}

TEST(Dlg100Real, CancellingLeavesTheSettingsAsTheyCame)
{
    auto owner = makeFareDigit();
    whenDialogOpens([](Dlg100 &dialog) {
        // Changes two settings before cancelling, so unchanged variables afterwards mean the edits
        // were dropped, not that there were none.
        QTest::mouseClick(dialog.optZeroMode[3], Qt::LeftButton);
        press(dialog.spnFillZero, Qt::Key_Up, 2);
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    });
    std::int16_t zero = 1, shift = 2, fill = 0;
    EXPECT_EQ(Call_dlg100(owner.get(), 3, zero, shift, fill), 0);
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(shift, 2);
    EXPECT_EQ(fill, 0);

    // The same through Escape, with the variables still at 1, 2 and 0 from the first round.
    whenDialogOpens([](Dlg100 &dialog) {
        QTest::mouseClick(dialog.optZeroMode[0], Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(Call_dlg100(owner.get(), 3, zero, shift, fill), 0);
    EXPECT_EQ(zero, 1);
}

TEST(Dlg100Real, ShowSetDlgAppliesTheConfirmedChoice)
{
    auto degit = makeFareDigit();
    degit->setValue(5);
    // The starting picture, with no zeros filled in, so the 005 at the end can only come from the
    // dialog.
    ASSERT_EQ(readDigits(*degit), QStringLiteral("  5"));
    whenDialogOpens([](Dlg100 &dialog) {
        press(dialog.spnFillZero, Qt::Key_Up, 3);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    // ShowSetDlg blocks like Call_dlg100 and hands on its answer; on 1 the window itself has taken
    // the new settings.
    EXPECT_EQ(degit->ShowSetDlg(), 1);
    EXPECT_EQ(degit->FillZero(), 3);
    EXPECT_EQ(readDigits(*degit), QStringLiteral("005"));
}

TEST(Dlg100Controls, StartFromTheCurrentSettingsWithinTheDigitCount)
{
    {
        // The arguments are digit count, zero mode, shift and zero fill. The shift goes up to one
        // less than the count, leaving a digit in view, and the fill up to the count: 2 and 3
        // here, 4 and 5 for five digits.
        Dlg100 dialog(3, 1, 2, 3);
        EXPECT_TRUE(dialog.optZeroMode[1]->isChecked());
        EXPECT_EQ(dialog.spnShift->value(), 2);
        EXPECT_EQ(dialog.spnShift->maximum(), 2);
        EXPECT_EQ(dialog.spnFillZero->value(), 3);
        EXPECT_EQ(dialog.spnFillZero->maximum(), 3);
        EXPECT_EQ(dialog.zeroMode(), 1);
    }
    {
        Dlg100 dialog(5, 0, 0, 0);
        EXPECT_EQ(dialog.spnShift->maximum(), 4);
        EXPECT_EQ(dialog.spnFillZero->maximum(), 5);
    }
    {
        // A mode without a button (zero handling off) is kept until one is picked.
        Dlg100 dialog(3, -1, 0, 0);
        for (QRadioButton *option : dialog.optZeroMode)
            EXPECT_FALSE(option->isChecked());
        EXPECT_EQ(dialog.zeroMode(), -1);
        // Picking a button replaces the kept -1 with that button's index.
        dialog.optZeroMode[3]->click();
        EXPECT_EQ(dialog.zeroMode(), 3);
    }
}

TEST(Dlg100Controls, ThePreviewFollowsEveryChange)
{
    auto owner = makeFareDigit();
    Dlg100 dialog(3, 0, 0, 0, owner.get());
    // A reference to the live preview, so each reading below sees the state after the latest
    // input.
    M_Degit &preview = *dialog.previewDegit;
    EXPECT_EQ(preview.Keta(), 3);
    EXPECT_EQ(preview.DegitSize(), 2);
    EXPECT_EQ(preview.DegitStyle(), 1);
    EXPECT_EQ(preview.DegitForeColor(), owner->DegitForeColor());

    // Cleared first, or the typed digit would join the text already there.
    dialog.txtPreviewValue->clear();
    QTest::keyClicks(dialog.txtPreviewValue, QStringLiteral("0"));
    // Mode 0 leaves a zero dark; mode 1, picked next, lights it.
    EXPECT_EQ(readDigits(preview), QStringLiteral("   "));
    dialog.optZeroMode[1]->click();
    EXPECT_EQ(readDigits(preview), QStringLiteral("  0"));
    press(dialog.spnShift, Qt::Key_Up);
    EXPECT_EQ(readDigits(preview), QStringLiteral(" 0 "));

    dialog.txtPreviewValue->clear();
    QTest::keyClicks(dialog.txtPreviewValue, QStringLiteral("7"));
    press(dialog.spnFillZero, Qt::Key_Up, 3);
    // The shift is still 1 from above: 007 moves one place left, its first zero falls off and the
    // last place stays dark. Taking the shift back to 0 gives 007.
    EXPECT_EQ(readDigits(preview), QStringLiteral("07 "));
    press(dialog.spnShift, Qt::Key_Down);
    EXPECT_EQ(readDigits(preview), QStringLiteral("007"));
}

TEST(Dlg100Controls, ThePreviewStartsFromTheWindowsValue)
{
    auto owner = makeFareDigit();
    owner->setValue(230);
    Dlg100 withFare(3, 0, 0, 0, owner.get());
    // The value is read when the dialog is built, which is why the owner is set first and a second
    // dialog is made for the zero.
    EXPECT_EQ(withFare.txtPreviewValue->text(), QStringLiteral("230"));
    EXPECT_EQ(readDigits(*withFare.previewDegit), QStringLiteral("230"));

    owner->setValue(0); // a dark window would preview nothing: a sample value stands in
    Dlg100 withZero(3, 0, 0, 0, owner.get());
    EXPECT_EQ(readDigits(*withZero.previewDegit), QStringLiteral("  5"));
}

TEST(Dlg100Controls, EachModeShowsHowItTreatsZeroEmptyAndMinusOne)
{
    auto owner = makeFareDigit();
    Dlg100 dialog(3, 0, 0, 0, owner.get());
    // Rows are modes 0 to 3; columns are the samples zero, empty and -1, two digits wide. Mode 1
    // lights zero and empty as 0, mode 2 turns -1 into 0, and mode 3 does both.
    const std::array<std::array<const char *, 3>, 4> expected{{
        {"  ", "  ", "-1"},
        {" 0", " 0", "-1"},
        {"  ", "  ", " 0"},
        {" 0", " 0", " 0"},
    }};
    for (std::size_t mode = 0; mode < 4; ++mode)
        for (std::size_t sample = 0; sample < 3; ++sample)
            EXPECT_EQ(readDigits(*dialog.modeSamples[mode][sample]),
                      QString::fromLatin1(expected[mode][sample]))
                << "mode " << mode << " sample " << sample;
}

} // namespace
