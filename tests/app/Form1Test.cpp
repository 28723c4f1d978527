/*
 * Drives the panel window as its users and callers do and checks what comes back: size and place,
 * painting, window shape, dragging, the clock and the digit settings. Every test builds a fresh
 * panel that stays off the screen until the test shows it, so many checks read properties or a
 * picture made by windowShot. Mouse drags are made by hand through drag(), while the settings
 * dialog is answered by a responder function that a test installs before the double click. That
 * responder is set through a free function rather than on the panel, so the digit fixture clears
 * it after each test.
 */
#include "app/Form1.h"
#include "app/BuiltinArt.h"
#include "app/WindowShot.h"
#include "app/mdlModel.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "reslib/Dlg100.h"
#include "support/TestSupport.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

class Form1Test : public ::testing::Test
{
protected:
    // The panel is a member of the fixture, and the test framework makes a new fixture for each
    // test, so a move, mask or setting from one test does not reach the next.
    Form1 panel{QStringLiteral("bus")};
};

// Sends a press / move / release as the window system would, in panel coordinates.
void drag(QWidget &target, QPoint from, QPoint by, Qt::MouseButton button)
{
    // The global start point is taken once, before the press. The later points are reckoned from
    // it and not mapped again, because the target may have moved by then and a fresh mapping would
    // add that movement to the drag.
    const QPoint globalFrom = target.mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(globalFrom), button, button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
    // A move event names no button of its own; the held button appears only in the set of pressed
    // buttons. The release below is the reverse: it names the button and leaves the set empty.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + by), QPointF(globalFrom + by), Qt::NoButton,
                     button, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from + by), QPointF(globalFrom + by),
                        button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &release);
}

} // namespace

TEST_F(Form1Test, IsACaptionlessPanelOfFixedSize)
{
    EXPECT_EQ(panel.size(), QSize(502, 292));
    EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(panel.isWindow());
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Form2"));
    EXPECT_FALSE(panel.windowIcon().isNull());
    // The model given to the constructor, here "bus", reaches the title only with this call; until
    // then the title is the fixed text checked above.
    panel.setModelCaption();
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("ファルナ - 型番:bus"));
}

TEST_F(Form1Test, ACloseRequestLeavesThePanelOnTheScreen)
{
    panel.show();
    // What Alt+F4 or the task bar's close sends.
    EXPECT_FALSE(panel.close());
    EXPECT_TRUE(panel.isVisible());
    // An event starts out accepted, so finding it not accepted afterwards shows that the panel
    // refused it itself.
    QCloseEvent request;
    QCoreApplication::sendEvent(&panel, &request);
    EXPECT_FALSE(request.isAccepted());
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(Form1Test, ControlsStandWhereTheDesignPutsThem)
{
    // Index 0 is left out on purpose: the digit and the label there are separate, hidden controls
    // with their own size or text, checked after the loop.
    for (int i = 1; i <= 18; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panel.Degit[i]->geometry(), fareDigitRect(i));
        EXPECT_EQ(panel.Degit[i]->Keta(), 3);
        EXPECT_EQ(panel.Degit[i]->DegitSize(), 2);
        EXPECT_EQ(panel.Degit[i]->DegitStyle(), 1);
        EXPECT_TRUE(panel.Degit[i]->UserSet());
        // Asks isHidden and not isVisible, since the panel has not been shown here and no child of
        // an unshown window counts as visible.
        EXPECT_FALSE(panel.Degit[i]->isHidden());
        EXPECT_EQ(panel.lblSeiriNum[i]->geometry(), seiriLabelRect(i));
        EXPECT_FALSE(panel.lblSeiriNum[i]->isHidden());
        EXPECT_EQ(panel.lblSeiriNum[i]->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_TRUE(panel.lblSeiriNum[i]->font().bold());
        EXPECT_DOUBLE_EQ(panel.lblSeiriNum[i]->font().pointSizeF(), 14.25);
        // "ＭＳ Ｐゴシック", asked for by the IPA family that draws it.
        EXPECT_EQ(panel.lblSeiriNum[i]->font().family(), QStringLiteral("IPAPGothic"));
    }
    EXPECT_EQ(panel.lblSeiriNum[18]->text(), QStringLiteral("１８"));
    EXPECT_EQ(panel.Degit[0]->geometry(), QRect(140, 2, 52, 20));
    EXPECT_EQ(panel.Degit[0]->Keta(), 4);
    EXPECT_TRUE(panel.Degit[0]->isHidden());
    // The hours end at x 388 (363 + 26 - 1) and the minutes begin at 390, which leaves one pixel
    // between them.
    EXPECT_EQ(panel.TimeDegit[0]->geometry(), QRect(363, 2, 26, 20));
    EXPECT_EQ(panel.TimeDegit[1]->geometry(), QRect(390, 2, 26, 20));
    EXPECT_EQ(panel.TimeDegit[0]->Keta(), 2);
    EXPECT_TRUE(panel.TimeDegit[0]->isHidden() && panel.TimeDegit[1]->isHidden());
    EXPECT_TRUE(panel.lblSeiriNum[0]->isHidden());
    EXPECT_EQ(panel.lblSeiriNum[0]->text(), QStringLiteral("１"));
    EXPECT_EQ(panel.Timer1->interval(), 1000);
    // Building the panel does not start the clock; the timer only has its interval of one second.
    EXPECT_FALSE(panel.Timer1->isActive());
    EXPECT_EQ(panel.imgRes[0].size(), QSize(502, 292));
    EXPECT_TRUE(panel.imgRes[1].isNull() && panel.imgRes[2].isNull());
}

TEST_F(Form1Test, TwipsRoundTrip)
{
    // One stored position in twips, the pixels it must give, and the twips read back. At 15 twips
    // to the pixel the result goes to the nearest pixel, so 22 becomes pixel 1 and reads back as
    // 15, while 23 becomes pixel 2 and reads back as 30. Only multiples of 15 come back unchanged.
    struct Case
    {
        FormInfo stored;
        QPoint pixels;
        FormInfo readBack;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}},           {{1500, 3000}, {100, 200}, {1500, 3000}},
        {{-450, 15}, {-30, 1}, {-450, 15}}, {{22, 23}, {1, 2}, {15, 30}}, // 1.47 px, 1.53 px
        {{37, 52}, {2, 3}, {30, 45}},                                     // 2.47 px, 3.47 px
        {{22, 38}, {1, 3}, {15, 45}},                                     // 1.47 px, 2.53 px
    };
    for (const Case &c : cases) {
        // The same panel takes all cases in turn, so each one also has to replace the position
        // left by the one before.
        panel.SetFormInfo(c.stored);
        EXPECT_EQ(panel.pos(), c.pixels) << c.stored.left << "," << c.stored.top;
        const FormInfo back = panel.GetFormInfo();
        EXPECT_EQ(back.left, c.readBack.left);
        EXPECT_EQ(back.top, c.readBack.top);
    }
}

TEST_F(Form1Test, PictureDrawnUnscaledFromTheTopLeftOverGrey)
{
    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(QColor(0x10, 0x20, 0x30));
    panel.setPicture(small);
    EXPECT_EQ(panel.picture().size(), QSize(100, 50));
    // The controls would cover parts of the picture in the shot; hidden, they leave only the
    // picture and the ground.
    for (QWidget *child : panel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->hide();
    const QImage shot = windowShot(panel);
    // The picture covers x 0 to 99 and y 0 to 49. The next two points are its first and last
    // pixels, and the two after them lie one step past its right and bottom edges.
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(shot.pixelColor(99, 49), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(shot.pixelColor(100, 10), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(shot.pixelColor(10, 50), QColor(0x80, 0x80, 0x80));

    QImage big(600, 400, QImage::Format_RGB32);
    big.fill(Qt::red);
    // One blue pixel marks the last place the panel can show, 501,291 in a panel of 502 x 292.
    // Finding it at the same place in the shot proves the larger picture is cut off and not scaled
    // down or centred.
    big.setPixelColor(501, 291, Qt::blue);
    panel.setPicture(big);
    const QImage cut = windowShot(panel);
    EXPECT_EQ(cut.size(), QSize(502, 292));
    EXPECT_EQ(cut.pixelColor(501, 291), QColor(Qt::blue));
}

TEST_F(Form1Test, RoundRegionCutsTheCornersOfTheShot)
{
    panel.applyRoundRegion();
    EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(panel.mask().contains(QPoint(501, 291)));
    const QImage shot = windowShot(panel);
    for (const QPoint corner : {QPoint(0, 0), QPoint(501, 0), QPoint(0, 291), QPoint(501, 291)})
        EXPECT_EQ(qAlpha(shot.pixel(corner)), 0) << corner.x() << "," << corner.y();
    // Just the corner pixel itself is cut here: its neighbours along the top and left edges stay
    // fully opaque.
    EXPECT_EQ(qAlpha(shot.pixel(1, 0)), 255);
    EXPECT_EQ(qAlpha(shot.pixel(0, 1)), 255);
    panel.DeleteRgn(); // releases nothing: the window keeps its shape
    EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
}

TEST_F(Form1Test, LeftDragOnTheSurfaceMovesTheWindow)
{
    // The place is set before showing and the queued events are handled first, so that a late move
    // from showing the window is not mistaken for the drag.
    panel.move(100, 100);
    panel.show();
    QCoreApplication::processEvents();
    // On a platform where the window system cannot move the window, the panel follows the mouse.
    drag(panel, QPoint(20, 90), QPoint(30, 15), Qt::LeftButton);
    // 100 + 30 and 100 + 15: the panel moves by exactly the distance the mouse did.
    EXPECT_EQ(panel.pos(), QPoint(130, 115));
}

TEST_F(Form1Test, OtherButtonsAndControlsDoNotDrag)
{
    panel.move(100, 100);
    panel.show();
    QCoreApplication::processEvents();
    drag(panel, QPoint(20, 90), QPoint(30, 15), Qt::RightButton);
    EXPECT_EQ(panel.pos(), QPoint(100, 100));
    // A press on a digit or a label reaches the panel when the control passes it on; still no drag.
    drag(*panel.Degit[7], QPoint(10, 10), QPoint(30, 15), Qt::LeftButton);
    EXPECT_EQ(panel.pos(), QPoint(100, 100));
    // The event is sent straight to the label. If the label ignores the press, Qt offers it to the
    // parent, so this covers the way a press on a control can still arrive at the panel.
    drag(*panel.lblSeiriNum[3], QPoint(10, 5), QPoint(30, 15), Qt::LeftButton);
    EXPECT_EQ(panel.pos(), QPoint(100, 100));
    // Also when the panel sees the press at a control's place.
    drag(panel, fareDigitRect(1).center(), QPoint(30, 15), Qt::LeftButton);
    EXPECT_EQ(panel.pos(), QPoint(100, 100));
}

TEST_F(Form1Test, ClockShowsHoursAndMinutesAsDoubles)
{
    // The clock is replaced by a fixed time, and the timer's handler is called directly, so the
    // test waits for no real second. The 59 seconds must be dropped, not rounded up to 9:06.
    panel.setClock([] { return QTime(9, 5, 59); });
    panel.Timer1_Timer();
    EXPECT_EQ(panel.TimeDegit[0]->Value().typeId(), QMetaType::Double);
    EXPECT_EQ(panel.TimeDegit[0]->Value().toDouble(), 9.0);
    EXPECT_EQ(panel.TimeDegit[1]->Value().toDouble(), 5.0);
    panel.setClock([] { return QTime(23, 59, 0); });
    panel.Timer1_Timer();
    EXPECT_EQ(panel.TimeDegit[0]->Value().toDouble(), 23.0);
    EXPECT_EQ(panel.TimeDegit[1]->Value().toDouble(), 59.0);
}

// The digit settings dialog, answered by the test.
class DigitSettingsTest : public Form1Test
{
protected:
    // Each digit gets a value of its own, 10 to 180, so that a test can tell whether applying
    // settings to all of them disturbed or mixed up their values.
    void SetUp() override
    {
        panel.setControlPanel(&controlPanel);
        for (int i = 1; i <= 18; ++i)
            panel.Degit[i]->setValue(i * 10);
    }
    // The responders capture the fixture by reference to this; one left installed would outlive it
    // and be called on a destroyed object.
    void TearDown() override { setDlg100Responder({}); }

    QWidget controlPanel;
    int dialogs = 0;
    // Starts as true, so a later check for false passes only when the responder ran and found the
    // control panel disabled.
    bool panelEnabledInDialog = true;
};

TEST_F(DigitSettingsTest, ConfirmedChoiceGoesToAllEighteenDigits)
{
    // The responder stands in for the dialog: it writes the choice through the reference
    // parameters and returns 1 to confirm or 0 to cancel.
    setDlg100Responder([this](QWidget *owner, std::int16_t keta, std::int16_t &zeroMode,
                              std::int16_t &shift, std::int16_t &fillZero) {
        ++dialogs;
        EXPECT_EQ(owner, panel.Degit[5]);
        EXPECT_EQ(keta, 3);
        panelEnabledInDialog = controlPanel.isEnabled();
        zeroMode = 3;
        shift = 1;
        fillZero = 2;
        return 1;
    });
    // Digit 12 is not the one double-clicked, so a change in its picture shows that the choice was
    // spread and redrawn.
    const QImage before = panel.Degit[12]->surface();
    panel.Degit_DblClick(5);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(panelEnabledInDialog);
    EXPECT_TRUE(controlPanel.isEnabled());
    for (int i = 1; i <= 18; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panel.Degit[i]->ZeroMode(), 3);
        EXPECT_EQ(panel.Degit[i]->Shift(), 1);
        EXPECT_EQ(panel.Degit[i]->FillZero(), 2);
        EXPECT_EQ(panel.Degit[i]->Value().toInt(), i * 10);
    }
    // Redrawn with the shift: the picture of another digit changed too.
    EXPECT_NE(panel.Degit[12]->surface(), before);
    // The hidden digit at index 0 is not one of the eighteen and keeps its own settings.
    EXPECT_EQ(panel.Degit[0]->Shift(), 0);
}

TEST_F(DigitSettingsTest, DoubleClickOnTheDigitOpensTheDialog)
{
    setDlg100Responder(
        [this](QWidget *, std::int16_t, std::int16_t &zeroMode, std::int16_t &, std::int16_t &) {
            ++dialogs;
            zeroMode = 1;
            return 1;
        });
    panel.show();
    QTest::mouseDClick(panel.Degit[9], Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
    // The click was on digit 9, and digit 1 has taken the choice as well.
    EXPECT_EQ(panel.Degit[1]->ZeroMode(), 1);
}

TEST_F(DigitSettingsTest, OnlyThePrimaryButtonDoubleClickOpensTheDialog)
{
    setDlg100Responder(
        [this](QWidget *, std::int16_t, std::int16_t &, std::int16_t &, std::int16_t &) {
            ++dialogs;
            return 0;
        });
    panel.show();
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton})
        QTest::mouseDClick(panel.Degit[9], button);
    EXPECT_EQ(dialogs, 0);
    // The same responder answers the left button, which shows that the count of 0 came from the
    // buttons and not from a responder that could not be reached.
    QTest::mouseDClick(panel.Degit[9], Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(DigitSettingsTest, CancelChangesNothingAndEnablesThePanelAgain)
{
    setDlg100Responder(
        [this](QWidget *, std::int16_t, std::int16_t &, std::int16_t &, std::int16_t &) {
            ++dialogs;
            panelEnabledInDialog = controlPanel.isEnabled();
            return 0;
        });
    panel.Degit_DblClick(1);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(panelEnabledInDialog);
    // The control panel must be enabled again on the cancel path too, or it would stay unusable
    // after the dialog is gone.
    EXPECT_TRUE(controlPanel.isEnabled());
    for (int i = 1; i <= 18; ++i)
        EXPECT_EQ(panel.Degit[i]->Shift(), 0);
}

TEST_F(DigitSettingsTest, DigitWithoutUserSetDoesNotReact)
{
    setDlg100Responder(
        [this](QWidget *, std::int16_t, std::int16_t &, std::int16_t &, std::int16_t &) {
            ++dialogs;
            return 1;
        });
    // The handler is called directly below, so the refusal has to come from the handler's side and
    // not from the digit withholding its double click.
    panel.Degit[4]->setUserSet(false);
    controlPanel.setEnabled(true);
    panel.Degit_DblClick(4);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(controlPanel.isEnabled());
}

TEST_F(Form1Test, StopNameStripSitsInItsWindow)
{
    ASSERT_NE(panel.ChimeiCtl, nullptr);
    EXPECT_EQ(panel.ChimeiCtl->geometry(), QRect(38, 18, 432, 56));
    EXPECT_EQ(panel.ChimeiCtl->BackColor(), 0x00404040u);
    EXPECT_EQ(panel.ChimeiCtl->ForeColor(), 0x0080C0FFu);
    EXPECT_TRUE(panel.ChimeiCtl->chimei().isEmpty());
    // A press on the strip does not drag the panel.
    panel.move(50, 50);
    panel.show();
    // The point is in the strip's own coordinates; with the strip at 38,18 it is 138,38 on the
    // panel.
    drag(*panel.ChimeiCtl, QPoint(100, 20), QPoint(40, 40), Qt::LeftButton);
    EXPECT_EQ(panel.pos(), QPoint(50, 50));
}

TEST_F(Form1Test, AccessibleNamesSayWhatEachWindowShows)
{
    // The value is set after the panel was built, so the description has to follow the digit's
    // value while the name keeps its position.
    panel.Degit[3]->setValue(230);
    EXPECT_EQ(panel.Degit[3]->accessibleName(), QStringLiteral("運賃 3"));
    EXPECT_EQ(panel.Degit[3]->accessibleDescription(), QStringLiteral("230"));
    // For labels the two are the other way round from the digits: the name is the text shown, and
    // the description carries the position.
    EXPECT_EQ(panel.lblSeiriNum[3]->accessibleName(), QStringLiteral("３"));
    EXPECT_EQ(panel.lblSeiriNum[3]->accessibleDescription(), QStringLiteral("整理券番号 3"));
    EXPECT_EQ(panel.TimeDegit[1]->accessibleName(), QStringLiteral("分"));
}
