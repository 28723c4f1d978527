/*
 * Checks the console from its looks to its effects on the other windows. The first tests compare
 * geometry, fonts and grabbed pixels; the next drive the keypad, the stacked entry panels and the
 * scroll bars with mouse events and follow the values to the readouts and the strip. The stored
 * settings are then applied in both directions, including how far they get before a bad value
 * stops them. Closing, the version box, the preview and the backlight follow, and the last test
 * takes the scroll bar class on its own, without the fixture.
 */
#include "ConsoleFixture.h"
#include "common/Color.h"
#include "reslib/Dlg110.h"
#include "sound/mdlSndAPI.h"

#include <QCoreApplication>
#include <QImage>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using namespace faruna;
using faruna::test::Console;
using faruna::test::PlayedSound;

namespace {

// Where the style puts a part of a horizontal scroll bar as it stands.
QRect barPart(QScrollBar *bar, QStyle::SubControl part)
{
    // The bar's own function for filling this option is protected, so its state is copied by hand.
    // Range, position and steps all have to match, since the style works out the slider's
    // rectangle from them.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// Clicks the arrow at one end of a horizontal scroll bar.
void clickArrow(QScrollBar *bar, bool left)
{
    const QRect arrow =
        barPart(bar, left ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine);
    // Makes sure the style really puts the arrow within 10 pixels of the expected end before
    // clicking. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(left ? arrow.left() < 10 : arrow.right() > bar->width() - 10);
    QTest::mouseClick(bar, Qt::LeftButton, {}, arrow.center());
}

// The point counts from the control's own corner, so the image must be a grab of the window passed
// in.
QColor pixelAt(const QImage &image, QWidget *window, QWidget *control, QPoint inside)
{
    return image.pixelColor(control->mapTo(window, inside));
}

} // namespace

TEST_F(Console, ControlsStandWhereTheConsoleHasThem)
{
    EXPECT_EQ(ctl->windowTitle(), QStringLiteral("集中操作盤"));
    EXPECT_EQ(ctl->size(), QSize(353, 173));
    const Qt::WindowFlags flags = ctl->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    EXPECT_EQ(ctl->minimumSize(), ctl->maximumSize()) << "fixed border";

    struct Place
    {
        QWidget *control;
        QRect geometry;
    };
    // Each rectangle is relative to the control's parent, so the keypad's keys count from their
    // frame. The two entry panels share one rectangle, as they lie on top of each other. Label4,
    // picSeirikenPrev and Combo1 start beyond x 353, outside the window until the preview widens
    // it to 594.
    const Place places[] = {
        {ctl->Frame1[0], {2, -4, 133, 175}},
        {ctl->Frame1[1], {2, -4, 133, 175}},
        {ctl->Check1, {142, 5, 85, 25}},
        {ctl->Command2[0], {138, 33, 43, 50}},
        {ctl->Command2[1], {182, 33, 46, 50}},
        {ctl->grpM_Tape, {139, 84, 86, 85}},
        {ctl->cmdTapeBack, {5, 15, 39, 46}},
        {ctl->cmdTapeNext, {44, 15, 38, 46}},
        {ctl->cmdTapeStop, {5, 62, 39, 20}},
        {ctl->cmdTapeSet, {44, 62, 38, 20}},
        {ctl->Frame2, {231, 4, 113, 48}},
        {ctl->Frame6, {230, 52, 115, 94}},
        {ctl->Command4, {230, 150, 56, 20}},
        {ctl->Command8, {286, 150, 58, 20}},
        {ctl->Check4, {329, 3, 22, 20}},
        {ctl->Label4, {358, 9, 90, 15}},
        {ctl->picSeirikenPrev, {361, 26, 220, 93}},
        {ctl->Combo1, {362, 144, 200, 20}},
        {ctl->Label5, {15, 17, 102, 25}},
        {ctl->Label6, {16, 47, 47, 16}},
        {ctl->Label7, {95, 47, 24, 16}},
        {ctl->List2[0], {6, 61, 31, 21}},
        {ctl->List2[4], {58, 61, 31, 21}},
        {ctl->Picture1, {71, 55, 11, 31}},
        {ctl->List3[0], {82, 61, 15, 21}},
        {ctl->List3[2], {114, 61, 15, 21}},
        {ctl->Command1[0], {7, 97, 123, 21}},
        {ctl->Label9, {17, 11, 103, 22}},
        {ctl->Label2[0], {15, 12, 54, 21}},
        {ctl->Label2[1], {75, 12, 10, 10}},
        {ctl->Label2[2], {86, 12, 31, 18}},
        {ctl->Command1[1], {22, 150, 92, 21}},
        {ctl->CommandButton1[7], {22, 38, 30, 26}},
        {ctl->CommandButton1[9], {86, 38, 30, 26}},
        {ctl->CommandButton1[5], {54, 65, 30, 26}},
        {ctl->CommandButton1[1], {22, 93, 30, 26}},
        {ctl->CommandButton1[0], {22, 121, 30, 27}},
        {ctl->CommandButton1[10], {54, 121, 30, 26}},
        {ctl->CommandButton1[11], {86, 121, 30, 26}},
        {ctl->Label3[0], {4, 10, 65, 14}},
        {ctl->Label1[0], {70, 9, 38, 16}},
        {ctl->HScroll1[0], {8, 27, 96, 12}},
        {ctl->Label3[1], {4, 43, 64, 14}},
        {ctl->Label1[1], {70, 41, 38, 16}},
        {ctl->HScroll1[1], {9, 60, 94, 12}},
        {ctl->Check2, {7, 75, 101, 18}},
    };
    for (const Place &place : places)
        EXPECT_EQ(place.control->geometry(), place.geometry)
            << place.control->objectName().toStdString() << " "
            << place.control->metaObject()->className();
    // A step of 13 pixels puts the five lists at 6, 19, 32, 45 and 58, which agrees with the
    // table's entry for the last one.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ctl->List2[i]->geometry().left(), 6 + 13 * i);
    EXPECT_EQ(ctl->List3[1]->geometry().left(), 98);

    // Captions and start states.
    EXPECT_EQ(ctl->Check1->text(), QStringLiteral("表示消去"));
    EXPECT_EQ(ctl->Command2[0]->text(), QStringLiteral("データ戻し"));
    EXPECT_EQ(ctl->Command2[1]->text(), QStringLiteral("データ送り"));
    EXPECT_EQ(ctl->Check2->text(), QStringLiteral("深夜料金"));
    EXPECT_EQ(ctl->Command4->text(), QStringLiteral("設定..."));
    EXPECT_EQ(ctl->Command8->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"));
    EXPECT_EQ(ctl->Check4->text(), QStringLiteral(">>"));
    EXPECT_EQ(ctl->Check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));
    EXPECT_EQ(ctl->Frame2->title(), QStringLiteral("バックライト"));
    EXPECT_EQ(ctl->CommandButton1[10]->text(), QStringLiteral("系統"));
    EXPECT_EQ(ctl->CommandButton1[11]->text(), QStringLiteral("区間"));
    EXPECT_EQ(ctl->CommandButton1[4]->text(), QStringLiteral("4"));
    EXPECT_EQ(ctl->MnuHideCopy->text(), QStringLiteral("コピー(&C)"));
    for (QWidget *locked :
         {static_cast<QWidget *>(ctl->Check1), static_cast<QWidget *>(ctl->Command2[0]),
          static_cast<QWidget *>(ctl->Command2[1]), static_cast<QWidget *>(ctl->grpM_Tape)})
        EXPECT_FALSE(locked->isEnabled());
    // Nothing has been set yet: the first backlight button is on, no digit is chosen and the bars
    // stand at their starting values, 1 and 0.
    EXPECT_TRUE(ctl->Option4[0]->isChecked());
    for (DigitList *list : ctl->List2)
        EXPECT_TRUE(list->selectedText().isEmpty());
    EXPECT_EQ(ctl->List3[0]->count(), 10);
    EXPECT_EQ(ctl->HScroll1[0]->Value(), 1);
    EXPECT_EQ(ctl->HScroll1[1]->Value(), 0);
    EXPECT_EQ(ctl->Label1[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(ctl->Label1[1]->text(), QStringLiteral("0"));
    // Mode 0 sends digits to the section; the 系統 key changes it to -1, for the route.
    EXPECT_EQ(ctl->keypadMode(), 0);
}

TEST_F(Console, FacesAreAskedForByTheIpaFamiliesThatDrawThem)
{
    struct Face
    {
        QWidget *control;
        const char *family; // the family behind "ＭＳ ゴシック" or "ＭＳ Ｐゴシック"
        double points;
        bool bold;
    };
    const Face faces[] = {
        {ctl.get(), "IPAPGothic", 9, false},
        {ctl->Label2[0], "IPAGothic", 14.25, false},
        {ctl->List2[0], "IPAGothic", 12.75, false},
        {ctl->Label5, "IPAPGothic", 14.25, false},
        {ctl->CommandButton1[4], "IPAPGothic", 15.75, true},
        {ctl->CommandButton1[10], "IPAPGothic", 8.25, false},
    };
    for (const Face &f : faces) {
        SCOPED_TRACE(f.control->objectName().toStdString());
        EXPECT_EQ(f.control->font().family(), QString::fromLatin1(f.family));
        // An exact comparison works here because quarters of a point have an exact value in a
        // double.
        EXPECT_DOUBLE_EQ(f.control->font().pointSizeF(), f.points);
        EXPECT_EQ(f.control->font().bold(), f.bold);
    }
}

TEST_F(Console, PaintsBlackWithColouredKeysAndRoundedKeypadTiles)
{
    ctl->show();
    ctl->Frame1_DblClick(0); // keypad in front
    QCoreApplication::processEvents();
    const QImage shot = ctl->grab().toImage();
    // A bare spot of the window: the entry panel ends at x 134 and the tape group begins at 139.
    EXPECT_EQ(shot.pixelColor(136, 140), QColor(Qt::black));
    const QColor back = pixelAt(shot, ctl.get(), ctl->Command2[0], {21, 45});
    // Ranges instead of one exact colour: red and green high with blue low make yellow in whatever
    // shade the key is drawn.
    EXPECT_GT(back.red(), 200) << "data back is yellow";
    EXPECT_GT(back.green(), 200);
    EXPECT_LT(back.blue(), 120);
    const QColor night = pixelAt(shot, ctl.get(), ctl->Check2, {95, 2});
    EXPECT_EQ(night, toQColor(0x00800000));
    // The region of a key cuts off its outer pixels and one more at each corner.
    QPushButton *key = ctl->CommandButton1[5];
    // The key is 30 by 26. At (2, 2) the extra corner pixel is still missing and the black window
    // shows, while (3, 2) beside it is already the key. On the right, column 28 of 0 to 29 is cut
    // off too.
    EXPECT_EQ(pixelAt(shot, ctl.get(), key, {0, 0}), QColor(Qt::black));
    EXPECT_EQ(pixelAt(shot, ctl.get(), key, {2, 2}), QColor(Qt::black));
    EXPECT_NE(pixelAt(shot, ctl.get(), key, {3, 2}), QColor(Qt::black));
    EXPECT_NE(pixelAt(shot, ctl.get(), key, {15, 13}), QColor(Qt::black));
    EXPECT_EQ(pixelAt(shot, ctl.get(), key, {28, 13}), QColor(Qt::black));
}

TEST_F(Console, BacklightButtonsStandInTheirFrameWithTheirOwnTextColours)
{
    ctl->show();
    QCoreApplication::processEvents();
    const QImage shot = ctl->grab().toImage();
    const struct
    {
        QRect geometry;
        QColor text;
    } buttons[3] = {{{5, 22, 34, 22}, QColor(0, 0, 0)},
                    {{41, 22, 34, 22}, QColor(0xFF, 0, 0)},
                    {{76, 22, 34, 22}, QColor(0, 0, 0xFF)}};
    for (int i = 0; i < 3; ++i) {
        QPushButton *button = ctl->Option4[i];
        EXPECT_EQ(button->geometry(), buttons[i].geometry) << i;
        // The caption's strokes carry the colour: some pixel of the caption is close to it.
        int closest = 3 * 255;
        const QPoint origin = button->mapTo(ctl.get(), QPoint(0, 0));
        // The margin of 4 pixels keeps the button's border out of the search.
        for (int y = 4; y < button->height() - 4; ++y) {
            for (int x = 4; x < button->width() - 4; ++x) {
                const QColor c = shot.pixelColor(origin + QPoint(x, y));
                // The distance is the sum of the differences in red, green and blue, from 0 up to
                // the starting value of 765.
                closest = std::min(closest, std::abs(c.red() - buttons[i].text.red()) +
                                                std::abs(c.green() - buttons[i].text.green()) +
                                                std::abs(c.blue() - buttons[i].text.blue()));
            }
        }
        // Smoothed strokes rarely reach the pure colour. For the red caption a pixel of (200, 20,
        // 10) is 55 + 20 + 10 = 85 away and still counts.
        EXPECT_LT(closest, 90) << "caption colour of button " << i;
    }
}

TEST_F(Console, LoadNamesThePanelAfterTheModel)
{
    mdlSndAPI::setProgramName(QStringLiteral("bus"));
    ctl->show();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("ファルナ - 型番:bus"));
    for (QPushButton *key : ctl->CommandButton1)
        EXPECT_FALSE(key->mask().isEmpty());
    // The fixture's factory hands out no speech engine, so the group says it cannot be used and
    // stays locked.
    EXPECT_EQ(ctl->grpM_Tape->title(), QStringLiteral("音合使用不可"));
    EXPECT_FALSE(ctl->grpM_Tape->isEnabled());
}

TEST_F(Console, KeypadKeysFillTheReadouts)
{
    // A key sound has to be set, as the fixture does not record calls with an empty path.
    options->txtSelectSound[1]->setText(QStringLiteral("key.wav"));
    ctl->show();
    ctl->Frame1_DblClick(0);
    // Indexes 0 to 9 are the digits, 10 is 系統 and 11 is 区間. The point is the middle of a 30 by 26
    // key, well inside its cut shape.
    const auto press = [this](std::initializer_list<int> keys) {
        for (int key : keys)
            QTest::mouseClick(ctl->CommandButton1[key], Qt::LeftButton, {}, QPoint(15, 13));
    };
    // Before any mode key the digits go to the section.
    press({4, 2});
    // Without a mode key the readout is not cleared first; the digits are appended to what is
    // there.
    EXPECT_EQ(ctl->Label2[2]->text(), QStringLiteral("42"));
    EXPECT_EQ(ctl->Label2[0]->text(), QString());

    press({10, 1, 2, 3, 4, 5, 6});
    // The route holds five digits, so the 6 is ignored.
    EXPECT_EQ(ctl->Label2[0]->text(), QStringLiteral("12345"));
    EXPECT_EQ(ctl->keypadMode(), -1);
    EXPECT_EQ(ctl->Label2[2]->text(), QStringLiteral("42")) << "系統 clears only the route";

    press({11, 0, 0, 3, 4});
    // The section holds three digits and is kept as text: the leading zeros stay and the 4 is
    // ignored.
    EXPECT_EQ(ctl->Label2[2]->text(), QStringLiteral("003"));
    EXPECT_EQ(ctl->Label2[0]->text(), QStringLiteral("12345")) << "区間 clears only the section";
    EXPECT_EQ(ctl->keypadMode(), 0);

    // One sound for each key pressed, including the mode keys and the digits that were ignored.
    EXPECT_EQ(sounds.size(), 2u + 7u + 5u);
    for (const PlayedSound &sound : sounds)
        EXPECT_EQ(sound, (PlayedSound{QStringLiteral("key.wav"), QStringLiteral("S1"), 0}));
}

TEST_F(Console, DoubleClickingTheEntryPanelInFrontShowsTheOther)
{
    ctl->show();
    QCoreApplication::processEvents();
    const auto inFront = [this] {
        // childAt() gives the topmost visible child. The point is the same spot that the double
        // clicks below hit, (3, 140) inside a panel that stands at (2, -4).
        QWidget *hit = ctl->childAt(5, 136); // clear of every control on either panel
        return hit == ctl->Frame1[0] ? 0 : hit == ctl->Frame1[1] ? 1 : -1;
    };
    ASSERT_EQ(inFront(), 0);
    QTest::mouseDClick(ctl->Frame1[0], Qt::LeftButton, {}, QPoint(3, 140));
    EXPECT_EQ(inFront(), 1);
    // The index names the panel that was sent back, not the one in front.
    EXPECT_EQ(ctl->entryPanelIndex(), 0);
    QTest::mouseDClick(ctl->Frame1[1], Qt::LeftButton, {}, QPoint(3, 140));
    EXPECT_EQ(inFront(), 0);
    EXPECT_EQ(ctl->entryPanelIndex(), 1);
    ctl->Frame1_DblClick(2); // no such panel: nothing
    EXPECT_EQ(inFront(), 0);
    EXPECT_EQ(ctl->entryPanelIndex(), 1);

    // The index survives a restart: applying the stored 0 sends the list panel back again.
    CtrlDataInfo info = ctl->GetCtrlDataInfo();
    // The keypad, panel 1, was sent back last. A stored 0 sends panel 0 back instead, which brings
    // the keypad to the front.
    info.entryPanelIndex = 0;
    EXPECT_FALSE(ctl->SetCtrlDataInfo(info));
    EXPECT_EQ(inFront(), 1);
}

TEST_F(Console, ScrollBarsRunFromTheirLeftEndAndDriveTheStrip)
{
    ctl->show();
    QCoreApplication::processEvents();
    // The strip's own starting values, kept to show below that moving one bar replaces both.
    const std::int16_t speed = strip().Speed();
    const std::int32_t pause = strip().ScrollStartWait();

    // At the right end already: a click towards it changes nothing.
    clickArrow(ctl->HScroll1[0], false);
    // The speed bar falls from left to right, so its lowest value, 1, stands at the right end.
    EXPECT_EQ(ctl->HScroll1[0]->Value(), 1);
    EXPECT_EQ(strip().Speed(), speed);

    clickArrow(ctl->HScroll1[0], true);
    EXPECT_EQ(ctl->HScroll1[0]->Value(), 2);
    EXPECT_EQ(ctl->Label1[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(strip().Speed(), 2);
    EXPECT_EQ(strip().ScrollStartWait(), 0) << "both bars go to the strip on either change";
    // Guards the check above: had the pause been 0 from the start, the 0 read there would prove
    // nothing.
    EXPECT_NE(pause, 0);

    clickArrow(ctl->HScroll1[1], true);
    clickArrow(ctl->HScroll1[1], true);
    EXPECT_EQ(ctl->Label1[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(strip().ScrollStartWait(), 2);

    // The largest value stands at the left end.
    EXPECT_GT(barPart(ctl->HScroll1[0], QStyle::SC_ScrollBarSlider).left(), 48);
    ctl->HScroll1[0]->setValue(2000);
    EXPECT_EQ(ctl->Label1[0]->text(), QStringLiteral("2000"));
    EXPECT_LT(barPart(ctl->HScroll1[0], QStyle::SC_ScrollBarSlider).left(), 20);
}

TEST_F(Console, StoredBarValuesEqualToTheBarsRaiseNoChange)
{
    const std::int16_t speed = strip().Speed();
    const std::int32_t pause = strip().ScrollStartWait();
    CtrlDataInfo info;
    info.left = 1500;
    info.top = 3000;
    // Setting a bar to the value it already holds raises no change, and only a change sends values
    // to the strip. The strip therefore keeps its own starting speed and pause, even where the
    // bars show something else.
    EXPECT_FALSE(ctl->SetCtrlDataInfo(info));
    EXPECT_EQ(strip().Speed(), speed);
    EXPECT_EQ(strip().ScrollStartWait(), pause);
    EXPECT_EQ(ctl->Label1[0]->text(), QStringLiteral("1"));
}

TEST_F(Console, ControlDataRoundTripsAndBadValuesFailInOrder)
{
    CtrlDataInfo info;
    info.entryPanelIndex = 1;
    info.scrollSpeed = 300;
    info.scrollInterval = 2500;
    info.lateNight = 1;
    info.previewOpen = 1;
    info.left = 1507; // 100.47 px: stored back rounded
    info.top = 750;
    EXPECT_FALSE(ctl->SetCtrlDataInfo(info));
    EXPECT_EQ(ctl->Check2->checkState(), Qt::Checked);
    EXPECT_TRUE(ctl->Check4->isChecked());
    EXPECT_EQ(ctl->Check4->text(), QStringLiteral("<<"));
    // At 15 twips to the pixel, 9000 twips are 600 pixels with the window's border and 594 without
    // it.
    EXPECT_EQ(ctl->width(), 594) << "9000 twips outside";
    EXPECT_EQ(strip().Speed(), 300);
    EXPECT_EQ(strip().ScrollStartWait(), 2500);
    const CtrlDataInfo back = ctl->GetCtrlDataInfo();
    EXPECT_EQ(back.entryPanelIndex, 1);
    EXPECT_EQ(back.scrollSpeed, 300);
    EXPECT_EQ(back.scrollInterval, 2500);
    EXPECT_EQ(back.lateNight, 1);
    EXPECT_EQ(back.previewOpen, 1);
    // 1507 twips became pixel 100 when the window was placed, and 100 times 15 gives 1500.
    EXPECT_EQ(back.left, 1500);
    EXPECT_EQ(back.top, 750);

    info.previewOpen = 0;
    info.scrollSpeed = 40000; // beyond 16 bits: fails after the window has moved
    info.left = 3000;
    const std::optional<Failure> failed = ctl->SetCtrlDataInfo(info);
    ASSERT_TRUE(failed);
    // Values are applied one after another and stop at the first failure, with no way back. The
    // position is set before the speed, so 3000 twips have already moved the window to x 200,
    // while the bar keeps its 300 and the preview stays open.
    EXPECT_EQ(failed->code, 6);
    EXPECT_EQ(ctl->pos().x(), 200);
    EXPECT_EQ(ctl->HScroll1[0]->Value(), 300);
    EXPECT_TRUE(ctl->Check4->isChecked()) << "nothing after the failure is applied";

    info.scrollSpeed = 2500; // fits 16 bits, not the bar
    const std::optional<Failure> outside = ctl->SetCtrlDataInfo(info);
    ASSERT_TRUE(outside);
    // A different code from the overflow above: 2500 can be converted, but the speed bar ends at
    // 2000.
    EXPECT_EQ(outside->code, 380);
}

TEST_F(Console, AStoredEntryPanelIndexOtherThanTheTwoPanelsIsRefused)
{
    ctl->show();
    QCoreApplication::processEvents();
    ctl->Frame1_DblClick(1); // the keypad sent back: the digit lists in front
    // The nearest value on either side of 0 and 1, and the largest a 16-bit index can hold.
    for (const std::int16_t index : {std::int16_t(2), std::int16_t(-1), std::int16_t(32767)}) {
        SCOPED_TRACE(index);
        CtrlDataInfo info;
        info.entryPanelIndex = index;
        info.scrollSpeed = 300;
        info.previewOpen = 1;
        info.lateNight = 1;
        const std::optional<Failure> failed = ctl->SetCtrlDataInfo(info);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->code, 380);
        // The index comes after the bars and before the preview and the late-night box, so a
        // refused index leaves the speed changed and those two untouched.
        EXPECT_EQ(ctl->HScroll1[0]->Value(), 300) << "the values before the index are applied";
        EXPECT_FALSE(ctl->Check4->isChecked()) << "the values after it are not";
        EXPECT_EQ(ctl->Check2->checkState(), Qt::Unchecked);
        EXPECT_EQ(ctl->entryPanelIndex(), 1);
        EXPECT_EQ(ctl->GetCtrlDataInfo().entryPanelIndex, 1) << "saved back as it was";
        EXPECT_TRUE(ctl->Frame1[0]->isVisible());
        // The panel sent back is hidden, not merely covered, so a refused index must not bring it
        // back.
        EXPECT_FALSE(ctl->Frame1[1]->isVisible());
    }
}

TEST_F(Console, ClosingAsksAndNoChangesNothing)
{
    ctl->show();
    ctl->Command2[1]->setEnabled(true);
    // A name on the strip shows the difference between the answers: No has to leave it there, and
    // Yes clears it.
    strip().SetChimei(QStringLiteral("桜橋"));
    messages.setAnswer(MsgResult::No);
    // close() returns false when the window refuses to close, which is what the answer No leads
    // to.
    EXPECT_FALSE(ctl->close());
    ASSERT_EQ(messages.messages().size(), 1u);
    const MessageRequest &asked = messages.messages()[0];
    EXPECT_EQ(asked.text, QStringLiteral("ファルナを終了しますか？"));
    EXPECT_EQ(asked.title, QStringLiteral("ファルナの終了確認"));
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    EXPECT_EQ(asked.icon, MsgIcon::Question);
    EXPECT_TRUE(ctl->isVisible());
    EXPECT_EQ(strip().chimei(), QStringLiteral("桜橋"));
    EXPECT_EQ(quits, 0);

    messages.setAnswer(MsgResult::Yes);
    EXPECT_TRUE(ctl->close());
    EXPECT_EQ(strip().chimei(), QString());
    // The fixture counts the quit instead of ending the program. Exactly one is expected, so the
    // refused attempt before must not have counted.
    EXPECT_EQ(quits, 1);
}

TEST_F(Console, TheVersionBoxNamesModelVersionAndYear)
{
    mdlSndAPI::setProgramName(QStringLiteral("bus"));
    QString shown;
    int kind = 0;
    bool panelDisabled = false;
    // Takes the place of the box and returns its answer at once. It runs at the moment the box
    // would be open, so this is where the panel has to be found disabled; after the click it must
    // be enabled again.
    setDlg110Responder([&](QWidget *owner, int k, const QString &text) {
        EXPECT_EQ(owner, ctl.get());
        kind = k;
        shown = text;
        panelDisabled = !panel->isEnabled();
        return 1;
    });
    QTest::mouseClick(ctl->Command8, Qt::LeftButton);
    // The responder refers to local variables and has to be removed before the test ends.
    setDlg110Responder({});
    EXPECT_EQ(kind, 1);
    EXPECT_TRUE(panelDisabled);
    EXPECT_TRUE(panel->isEnabled());
    const QStringList lines = shown.split(QStringLiteral("\r\n"));
    // The closing CR LF makes split() add an empty sixth piece. The assertion also guards the
    // indexes used below.
    ASSERT_EQ(lines.size(), 6) << shown.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("機種：bus"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("バージョン：")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  ServiceRelease 1")));
    EXPECT_TRUE(lines[1].contains(QRegularExpression(QStringLiteral("：\\d+\\.\\d+\\.\\d+  "))));
    EXPECT_EQ(lines[2], QString());
    EXPECT_FALSE(lines[3].isEmpty());
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("2008")));
    EXPECT_EQ(lines[5], QString()) << "the text ends with CR LF";
}

TEST_F(Console, ThePreviewButtonWidensAndNarrowsTheWindow)
{
    QTest::mouseClick(ctl->Check4, Qt::LeftButton);
    EXPECT_EQ(ctl->width(), 594);
    // The caption and the tool tip tell what the next click does: ">>" opens the preview and "<<"
    // hides it.
    EXPECT_EQ(ctl->Check4->text(), QStringLiteral("<<"));
    EXPECT_EQ(ctl->Check4->toolTip(), QStringLiteral("整理券プレビューを隠します"));
    QTest::mouseClick(ctl->Check4, Qt::LeftButton);
    EXPECT_EQ(ctl->width(), 353);
    EXPECT_EQ(ctl->Check4->text(), QStringLiteral(">>"));
}

TEST_F(Console, BacklightButtonsSwitchThePanelPicture)
{
    QImage on1(502, 292, QImage::Format_RGB32);
    on1.fill(Qt::red);
    // The slot has the button's index, and plain red makes this picture easy to recognise on the
    // panel.
    panel->imgRes[1] = on1;
    QTest::mouseClick(ctl->Option4[1], Qt::LeftButton);
    EXPECT_TRUE(ctl->Option4[1]->isChecked());
    EXPECT_FALSE(ctl->Option4[0]->isChecked());
    EXPECT_EQ(panel->picture().pixelColor(10, 10), QColor(Qt::red));
}

TEST(RangeScrollBar, ValuesFollowTheEndsInEitherOrder)
{
    // The arguments are the values at the left and the right end, in that order, and the left one
    // may be the larger.
    RangeScrollBar falling(2000, 1);
    RangeScrollBar rising(0, 3000);
    int changes = 0;
    QObject::connect(&falling, &RangeScrollBar::Change, [&] { ++changes; });
    EXPECT_EQ(falling.Value(), 2000) << "a new bar stands at its left end";
    falling.setValue(1);
    EXPECT_EQ(falling.Value(), 1);
    // Value() is the number shown to the user, while value() is the Qt position, which grows from
    // left to right. On a falling bar the smallest number therefore sits at the maximum position.
    EXPECT_EQ(falling.value(), falling.maximum()) << "the right end";
    falling.setValue(1); // the same value again: no change
    // The one change comes from the step from 2000 to 1.
    EXPECT_EQ(changes, 1);
    falling.setValue(5000);
    // Numbers outside the range are moved to the nearer end: 5000 becomes 2000 and -3 becomes 1.
    EXPECT_EQ(falling.Value(), 2000);
    falling.setValue(-3);
    EXPECT_EQ(falling.Value(), 1);
    // holds() tells beforehand whether a number would be kept as it is. Both ends belong to the
    // range.
    EXPECT_TRUE(falling.holds(1));
    EXPECT_TRUE(falling.holds(2000));
    EXPECT_FALSE(falling.holds(0));
    EXPECT_FALSE(falling.holds(2001));
    rising.setValue(250);
    EXPECT_EQ(rising.Value(), 250);
    // A bar that rises from 0 needs no conversion, so number and position are the same.
    EXPECT_EQ(rising.value(), 250);
}
