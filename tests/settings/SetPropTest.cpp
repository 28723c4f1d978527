// Applying the options to the panel window: what reaches the labels, the digits, the stop-name
// strip and the panel picture.

#include "app/Form1.h"
#include "app/SeirikenCaptions.h"
#include "app/mdlModel.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace faruna {
namespace {

// QLabel paints its text in the WindowText role, so this is the colour a user would see.
QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// Each test starts from the panel defaults and changes just the options it is about. Nothing
// reaches the panel until SetProp or the OK button is used.
class SetProp : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, so panel exists before options takes a
    // reference to it. The defaults need both windows and therefore wait for the body.
    SetProp() : panel(QStringLiteral("bus")), options(panel)
    {
        mdlModel::InitPanelDefaults(panel, options);
    }

    // Declared ahead of the windows, so it is in place while they are built and goes away after
    // them.
    test::MessageRecorder messages;
    Form1 panel;
    frmOption options;
};

TEST_F(SetProp, TicketNumberBoxShowsOrHidesTheLabelsButTheyAreStillLaidOutAndColoured)
{
    // Label 0 is the panel's own: whatever it shows stays.
    panel.lblSeiriNum[0]->show();
    // Blue marks label 0. SetProp is about to apply red, so an accidental write to this label
    // would show.
    QPalette own = panel.lblSeiriNum[0]->palette();
    own.setColor(QPalette::WindowText, Qt::blue);
    panel.lblSeiriNum[0]->setPalette(own);

    options.Check1->setCheckState(Qt::Unchecked);
    options.Combo2->setCurrentIndex(3);
    options.Check2->setCheckState(Qt::Checked);
    // Colours are held as 0x00BBGGRR, with red in the lowest byte: 0x000000FF is red, as the
    // comparison with Qt::red below confirms.
    frmOption::setButtonColor(options.Command5[0], 0x000000FF);
    options.SetProp();

    const SeirikenCaptions expected = seirikenCaptions(3, 1);
    // isHidden tells whether the label itself was hidden, whether or not the panel window is on
    // screen. isVisible would also depend on the window.
    for (int i = 1; i <= 18; ++i) {
        EXPECT_TRUE(panel.lblSeiriNum[i]->isHidden()) << i;
        // An entry may hold no caption. There is then no text to compare, but the colour is still
        // checked.
        if (expected.caption[i])
            EXPECT_EQ(panel.lblSeiriNum[i]->text(), *expected.caption[i]) << i;
        EXPECT_EQ(textColour(panel.lblSeiriNum[i]), QColor(Qt::red)) << i;
    }
    EXPECT_FALSE(panel.lblSeiriNum[0]->isHidden());
    EXPECT_EQ(textColour(panel.lblSeiriNum[0]), QColor(Qt::blue));

    // A greyed box counts as ticked; ticking again shows the labels as laid out.
    for (Qt::CheckState shown : {Qt::PartiallyChecked, Qt::Checked}) {
        // The greyed state comes first, straight after the labels were hidden, so it has to bring
        // them back by itself.
        options.Check1->setCheckState(shown);
        options.SetProp();
        for (int i = 1; i <= 18; ++i)
            EXPECT_FALSE(panel.lblSeiriNum[i]->isHidden()) << i;
    }
    EXPECT_EQ(panel.lblSeiriNum[2]->text(), *expected.caption[2]);
}

TEST_F(SetProp, DigitColoursReachTheFareAndClockDigitsButNotDigitZero)
{
    M_Degit &zero = *panel.Degit[0];
    // Read before SetProp, since the defaults of digit 0 are compared with themselves afterwards
    // and not with fixed numbers.
    const OleColor zeroColours[3] = {zero.BackColor(), zero.BaseForeColor(), zero.DegitForeColor()};
    // Three different values, so that a colour sent to the wrong property cannot pass.
    frmOption::setButtonColor(options.Command8[0], 0x00102030);
    frmOption::setButtonColor(options.Command8[1], 0x00405060);
    frmOption::setButtonColor(options.Command8[2], 0x000000FF);
    options.SetProp();

    // Starting at begin() + 1 leaves out digit 0. The two clock digits live in an array of their
    // own and are added by hand.
    std::vector<M_Degit *> coloured(panel.Degit.begin() + 1, panel.Degit.end());
    coloured.push_back(panel.TimeDegit[0]);
    coloured.push_back(panel.TimeDegit[1]);
    for (M_Degit *digit : coloured) {
        EXPECT_EQ(digit->BackColor(), 0x00102030u) << digit->objectName().toStdString();
        EXPECT_EQ(digit->BaseForeColor(), 0x00405060u);
        EXPECT_EQ(digit->DegitForeColor(), 0x000000FFu);
    }
    EXPECT_EQ(zero.BackColor(), zeroColours[0]);
    EXPECT_EQ(zero.BaseForeColor(), zeroColours[1]);
    EXPECT_EQ(zero.DegitForeColor(), zeroColours[2]);

    // What a fare window draws: its background and its unlit segments in the new colours.
    const QImage drawn = panel.Degit[4]->grab().toImage();
    // The corner pixel lies outside the segments and so shows the plain background, here red 0x30,
    // green 0x20, blue 0x10.
    EXPECT_EQ(drawn.pixelColor(0, 0), toQColor(0x00102030));
    // The search accepts one pixel of the exact colour anywhere, so the test does not depend on
    // where the segments are drawn. Both loops stop at the first hit.
    bool unlitShown = false;
    for (int y = 0; y < drawn.height() && !unlitShown; ++y)
        for (int x = 0; x < drawn.width() && !unlitShown; ++x)
            unlitShown = drawn.pixelColor(x, y) == toQColor(0x00405060);
    EXPECT_TRUE(unlitShown);
}

TEST_F(SetProp, StopNameOptionsReachTheStripInTheirOrder)
{
    ChimeiCtl_DX &strip = *panel.ChimeiCtl;
    QStringList keys;
    // Connected before the options are changed, so a property that reached the strip ahead of
    // SetProp would be recorded too.
    QObject::connect(&strip, &ChimeiCtl_DX::propertyChanged, &strip,
                     [&keys](const QString &key) { keys << key; });

    frmOption::setButtonColor(options.Command9[0], 0x00203040);
    frmOption::setButtonColor(options.Command9[1], 0x0000FF00);
    frmOption::setButtonColor(options.Command9[2], 0x00FF0000);
    options.Combo3->setCurrentIndex(2);
    options.Check4->setCheckState(Qt::Checked);
    options.Combo6->setCurrentIndex(1);
    options.Combo5->setCurrentIndex(3);
    options.Check5->setCheckState(Qt::Checked);
    options.SetProp();

    // Comparing the whole list checks the order and also that each property is announced exactly
    // once, with no others between them.
    EXPECT_EQ(keys, (QStringList{"BackColor", "ForeColor", "FontMode", "FontBold", "TsugiwaMode",
                                 "TsugiwaColor", "TsugiwaFontMode", "TsugiwaBold"}));
    EXPECT_EQ(strip.BackColor(), 0x00203040u);
    EXPECT_EQ(strip.ForeColor(), 0x0000FF00u);
    EXPECT_EQ(strip.FontMode(), 2);
    EXPECT_TRUE(strip.FontBold());
    EXPECT_EQ(strip.TsugiwaMode(), 1);
    EXPECT_EQ(strip.TsugiwaColor(), 0x00FF0000u);
    EXPECT_EQ(strip.TsugiwaFontMode(), 3);
    EXPECT_TRUE(strip.TsugiwaBold());
    // The new background blanks the strip at once.
    const QImage shown = strip.grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), toQColor(0x00203040));
}

TEST_F(SetProp, TheDotFaceItemsAfterTheListsOwnReachTheStripByTheirIndex)
{
    ChimeiCtl_DX &strip = *panel.ChimeiCtl;
    // The same face sits at different positions in the two lists: item 5 of Combo3 is item 4 of
    // Combo5. The strip gets each list's own index, with no shift to make them agree.
    const std::pair<int, int> cases[] = {{5, 4}, {6, 5}};
    for (const auto &[fontItem, prefixItem] : cases) {
        options.Combo3->setCurrentIndex(fontItem);
        options.Combo5->setCurrentIndex(prefixItem);
        options.SetProp();
        EXPECT_EQ(strip.FontMode(), fontItem);
        EXPECT_EQ(strip.TsugiwaFontMode(), prefixItem);
    }
    EXPECT_EQ(options.Combo3->itemText(5), QStringLiteral("16ドットゴシック体"));
    EXPECT_EQ(options.Combo5->itemText(4), QStringLiteral("すべて16ドットゴシック体"));
}

TEST_F(SetProp, UnselectedListsPassMinusOneAndGreyedBoxesAreNotBold)
{
    ChimeiCtl_DX &strip = *panel.ChimeiCtl;
    // Greyed counts as not bold here, unlike Check1, where a greyed box counts as ticked.
    options.Check4->setCheckState(Qt::PartiallyChecked);
    options.Check5->setCheckState(Qt::PartiallyChecked);
    options.SetProp();
    // With no item selected the index is -1, and both font modes take it unchanged. The prefix
    // mode differs and ends up as 0.
    EXPECT_EQ(strip.FontMode(), -1);
    EXPECT_EQ(strip.TsugiwaFontMode(), -1);
    // The strip takes -1 for no prefix.
    EXPECT_EQ(strip.TsugiwaMode(), 0);
    EXPECT_FALSE(strip.FontBold());
    EXPECT_FALSE(strip.TsugiwaBold());
}

TEST_F(SetProp, ThePictureOfTheBacklightStateFollowsThePictureOptions)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("off.bmp"));
    // The size and colour identify this picture, and BMP stores the pixels without loss, so an
    // exact colour comparison holds.
    QImage user(120, 80, QImage::Format_RGB32);
    user.fill(QColor(0x11, 0x22, 0x33));
    ASSERT_TRUE(user.save(path, "BMP"));
    options.Option3[1]->setChecked(true);
    options.Option3[6]->setChecked(true);
    options.txtSelectPanel[0]->setText(path);
    options.SetProp();
    EXPECT_EQ(panel.picture().size(), QSize(120, 80));
    EXPECT_EQ(panel.grab().toImage().pixelColor(10, 10), QColor(0x11, 0x22, 0x33));

    // The path stays in the text box. Choosing Option3[0] is enough to return to the built-in
    // picture.
    options.Option3[0]->setChecked(true);
    options.SetProp();
    EXPECT_EQ(panel.picture(), panel.imgRes[0]);
    // Loading the user's picture and going back to the built-in one must not raise a message.
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(SetProp, OkWithoutChangesReappliesEveryDisplayOption)
{
    // These four lines change the panel behind the back of the options, which still hold the
    // defaults. OK must therefore apply all of them, even though no option was edited.
    panel.ChimeiCtl->setBackColor(0x00000000);
    panel.Degit[9]->setDegitForeColor(0x00000000);
    panel.lblSeiriNum[3]->hide();
    panel.setPicture(QImage());
    options.show();
    QTest::mouseClick(options.Command4, Qt::LeftButton);
    // The expected colours are the defaults that SettingsLayout lists for Command9(0) and
    // Command8(2).
    EXPECT_EQ(panel.ChimeiCtl->BackColor(), 0x00808080u);
    EXPECT_EQ(panel.Degit[9]->DegitForeColor(), 0x0072D2F8u);
    EXPECT_FALSE(panel.lblSeiriNum[3]->isHidden());
    EXPECT_EQ(panel.picture(), panel.imgRes[0]);
    EXPECT_EQ(textColour(panel.lblSeiriNum[3]), QColor(Qt::white));
}

// With the control panel, the ticket-number colour and the picture are those of the backlight
// state its switch shows.
class SetPropWithConsole : public SetProp
{
protected:
    // The base fixture is complete by now, so the control panel can refer to both windows. The
    // body then links it to the options and gives each backlight state its own colour and picture.
    SetPropWithConsole() : ctl(panel, options)
    {
        options.setControlPanel(&ctl);
        frmOption::setButtonColor(options.Command5[0], 0x00FFFFFF);
        frmOption::setButtonColor(options.Command5[1], 0x0000FF00);
        frmOption::setButtonColor(options.Command5[2], 0x00FF00FF);
        for (int i = 0; i < 3; ++i)
            panel.imgRes[i] = solid(holders[i]);
    }

    static QImage solid(QColor colour)
    {
        QImage image(502, 292, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // One plain colour for each state, none of them equal to a label colour, so a single pixel
    // tells which picture is shown.
    const QColor holders[3] = {Qt::darkBlue, Qt::darkGreen, Qt::darkRed};
    frmCtl ctl;
};

TEST_F(SetPropWithConsole, LabelsAndPictureFollowTheSelectedBacklight)
{
    const QColor colours[3] = {Qt::white, Qt::green, Qt::magenta};
    // State 0 comes last, so it is reached by switching back and not merely found as the starting
    // state.
    for (int state : {1, 2, 0}) {
        ctl.Option4[state]->setChecked(true);
        // Clearing the picture after the switch has moved proves that SetProp itself puts the
        // right one back.
        panel.setPicture(QImage());
        options.SetProp();
        EXPECT_EQ(textColour(panel.lblSeiriNum[12]), colours[state]) << state;
        EXPECT_EQ(panel.grab().toImage().pixelColor(30, 100), holders[state]) << state;
    }
}

TEST_F(SetPropWithConsole, OnlyTheColourOfTheShownStateChangesTheLabels)
{
    ctl.Option4[1]->setChecked(true);
    options.SetProp();
    // State 1 is showing, so a new colour for state 2 must leave the labels green. It appears
    // further down, once the switch moves to state 2.
    frmOption::setButtonColor(options.Command5[2], 0x00000080);
    options.SetProp();
    EXPECT_EQ(textColour(panel.lblSeiriNum[1]), QColor(Qt::green));
    frmOption::setButtonColor(options.Command5[1], 0x00800000);
    options.SetProp();
    EXPECT_EQ(textColour(panel.lblSeiriNum[1]), toQColor(0x00800000));
    ctl.Option4[2]->setChecked(true);
    options.SetProp();
    EXPECT_EQ(textColour(panel.lblSeiriNum[1]), toQColor(0x00000080));
}

} // namespace
} // namespace faruna
