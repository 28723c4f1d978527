/*
 * Runs the whole application object against a temporary folder and checks what start-up leaves
 * behind. Constructing App builds the windows and sets the names in use, while start() walks
 * through the steps that place, shape, configure and show them. A step observer lets tests look at
 * the windows between steps; others examine the final state, down to single pixels of a window
 * shot. The tests need a working screen, since positions, activation and masks are read back from
 * real windows.
 */
#include "app/App.h"
#include "app/Form1.h"
#include "app/SeirikenCaptions.h"
#include "app/WindowShot.h"
#include "app/mdlModel.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "sound/mdlSndAPI.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

// The members are built before a test's body and destroyed after it, so the folder and the message
// recorder outlive each App created inside. Every test gets a new, empty folder and therefore no
// settings from another test.
class AppTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    test::MessageRecorder messages;
    test::InstantWait waits;
};

// Falls back to the primary screen when the widget reports none.
QRect screenOf(QWidget &w)
{
    return (w.screen() ? w.screen() : QGuiApplication::primaryScreen())->geometry();
}

} // namespace

// Construction alone already sets the settings path and program name that mdlIniIoEx and mdlSndAPI
// hand out, yet shows no panel and does not count as started.
TEST_F(AppTest, ConstructedForAModelInAFolder)
{
    App app(QStringLiteral("bus"), folder.path());
    EXPECT_EQ(app.modelName(), QStringLiteral("bus"));
    EXPECT_EQ(app.settingsFile(), folder.filePath(QStringLiteral("bus.in4")));
    EXPECT_EQ(mdlIniIoEx::settingsFile(), folder.filePath(QStringLiteral("bus.in4")));
    EXPECT_EQ(mdlSndAPI::programName(), QStringLiteral("bus"));
    EXPECT_FALSE(app.started());
    EXPECT_FALSE(app.panel().isVisible());
}

// The App comes first because the texts must already be translated when the button box is built.
TEST_F(AppTest, QtsOwnDialogsAndButtonsSpeakJapanese)
{
    App app(QStringLiteral("bus"), folder.path());
    const QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Ok |
                               QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    // Only the beginning is compared, which leaves room for a shortcut letter after the word.
    EXPECT_TRUE(box.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("はい")));
    EXPECT_TRUE(box.button(QDialogButtonBox::No)->text().startsWith(QStringLiteral("いいえ")));
    // The file dialog's own texts come from the same catalogue.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

// The observer hears of a step once its work is done: at ShowControlPanel the console is already
// visible, at ShowPanel the panel is. Each case therefore checks both what its step has achieved
// and what must not have happened yet.
TEST_F(AppTest, StartUpRunsInTheDeviceOrder)
{
    App app(QStringLiteral("bus"), folder.path());
    std::vector<App::Step> steps;
    app.setStepObserver([&](App::Step s) {
        steps.push_back(s);
        Form1 &panel = app.panel();
        switch (s) {
        case App::Step::ClearFareDigits:
            // The type matters as well as the value: clearing has to leave a 16-bit number in the
            // digit, not text.
            for (int i = 1; i <= 18; ++i)
                EXPECT_EQ(panel.Degit[i]->Value().typeId(), QMetaType::Short) << i;
            EXPECT_FALSE(app.started());
            break;
        case App::Step::InitPanelDefaults:
            EXPECT_EQ(app.options().Check1->checkState(), Qt::Checked);
            EXPECT_FALSE(app.options().isVisible());
            EXPECT_FALSE(app.controlPanel().isVisible());
            EXPECT_EQ(panel.picture(), panel.imgRes[0]);
            break;
        case App::Step::ShowControlPanel:
            EXPECT_TRUE(app.controlPanel().isVisible());
            EXPECT_FALSE(panel.isVisible());
            break;
        case App::Step::ShapePanel:
            EXPECT_EQ(panel.pos(), QPoint(0, 0));
            EXPECT_FALSE(panel.mask().isEmpty());
            break;
        case App::Step::LoadSettings:
            // Settings are read last, after every window has its place and shape.
            EXPECT_EQ(panel.pos(), QPoint(0, 0));
            // The mask leaves out the corner point, which shows that the shape was applied before
            // the settings are read.
            EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
            EXPECT_EQ(app.controlPanel().frameGeometry().bottomRight(),
                      screenOf(app.controlPanel()).bottomRight());
            EXPECT_FALSE(panel.isVisible());
            break;
        case App::Step::ShowPanel:
            EXPECT_TRUE(panel.isVisible());
            break;
        default:
            break;
        }
    });
    app.start();
    // Compares the full sequence, so an added, missing or swapped step fails even where the
    // observer has no check for it.
    const std::vector<App::Step> expected{App::Step::ClearFareDigits,  App::Step::InitPanelDefaults,
                                          App::Step::ShowControlPanel, App::Step::RaiseControlPanel,
                                          App::Step::PlacePanel,       App::Step::PlaceControlPanel,
                                          App::Step::ShapePanel,       App::Step::RepaintPanel,
                                          App::Step::LoadSettings,     App::Step::ShowPanel};
    EXPECT_EQ(steps, expected);
    // A folder without a settings file is a normal first start and must not raise a message.
    EXPECT_TRUE(messages.messages().empty());
}

// The console is measured by its frame geometry, so its title bar and border count and the outer
// edge, not the client area, meets the screen's corner.
TEST_F(AppTest, FirstStartPlacesPanelTopLeftAndConsoleBottomRight)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    QCoreApplication::processEvents();
    Form1 &panel = app.panel();
    frmCtl &ctl = app.controlPanel();
    EXPECT_EQ(panel.geometry(), QRect(0, 0, 502, 292));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(ctl.isVisible());
    const QRect screen = screenOf(ctl);
    EXPECT_EQ(ctl.frameGeometry().right(), screen.right());
    EXPECT_EQ(ctl.frameGeometry().bottom(), screen.bottom());
    EXPECT_FALSE(app.options().isVisible());
    // Both windows know each other's neighbours.
    EXPECT_EQ(panel.controlPanel(), &ctl);
    EXPECT_EQ(app.options().controlPanel(), &ctl);
    EXPECT_EQ(panel.GetFormInfo().left, 0);
    EXPECT_EQ(panel.GetFormInfo().top, 0);
}

TEST_F(AppTest, ConsoleIsBroughtToTheFront)
{
    App app(QStringLiteral("bus"), folder.path());
    // Another window takes the front right after the console is shown: the raise must win it
    // back.
    QWidget other;
    bool activeAfterRaise = false;
    bool otherWasActive = false;
    app.setStepObserver([&](App::Step s) {
        if (s == App::Step::ShowControlPanel) {
            other.show();
            other.activateWindow();
            // Activation arrives through events; without this turn of the loop the other window
            // would not yet be the active one.
            QCoreApplication::processEvents();
            otherWasActive = QApplication::activeWindow() == &other;
        }
        if (s == App::Step::RaiseControlPanel) {
            QCoreApplication::processEvents();
            activeAfterRaise = QApplication::activeWindow() == &app.controlPanel();
        }
    });
    app.start();
    // Without this the next check could pass although nothing had ever taken the front from the
    // console.
    ASSERT_TRUE(otherWasActive);
    EXPECT_TRUE(activeAfterRaise);
}

TEST_F(AppTest, StartUpClearsTheFareDigitsAndPlacesThePanelWhereverItWas)
{
    App app(QStringLiteral("bus"), folder.path());
    Form1 &panel = app.panel();
    // Moves the panel and fills the first, a middle and the last digit, so that the expected state
    // cannot simply be what construction left.
    panel.move(300, 200);
    for (int i : {1, 7, 18})
        panel.Degit[i]->setValue(QStringLiteral("9"));
    app.start();
    EXPECT_EQ(panel.pos(), QPoint(0, 0));
    // Comparing as a 16-bit variant ties down the type too: the text "9" set above has to be
    // replaced by a number.
    for (int i = 1; i <= 18; ++i)
        EXPECT_EQ(panel.Degit[i]->Value(), QVariant::fromValue<std::int16_t>(0)) << i;
}

// Compares the panel's colours with those on the dialog's buttons, then presses OK with nothing
// changed and expects an identical picture. A setting applied by only one of the two paths would
// show as a difference.
TEST_F(AppTest, StartUpAppliesTheOptionsExactlyAsOkDoes)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    Form1 &panel = app.panel();
    frmOption &options = app.options();
    // The panel's own design colours differ from the dialog's: these come from applying.
    ChimeiCtl_DX &strip = *panel.ChimeiCtl;
    EXPECT_EQ(strip.BackColor(), frmOption::buttonColor(options.Command9[0]));
    EXPECT_EQ(strip.ForeColor(), frmOption::buttonColor(options.Command9[1]));
    EXPECT_EQ(strip.TsugiwaColor(), frmOption::buttonColor(options.Command9[2]));
    // Takes the first and last fare digits and one time digit, so both groups of digits are
    // covered.
    for (M_Degit *digit : {panel.Degit[1], panel.Degit[18], panel.TimeDegit[0]}) {
        EXPECT_EQ(digit->BackColor(), frmOption::buttonColor(options.Command8[0]));
        EXPECT_EQ(digit->BaseForeColor(), frmOption::buttonColor(options.Command8[1]));
        EXPECT_EQ(digit->DegitForeColor(), frmOption::buttonColor(options.Command8[2]));
    }

    // OK with nothing changed leaves the panel as start-up made it, to the pixel.
    const QString name = QString::fromUtf16(u"第2中学校ABCあ");
    // The same name is set before each shot, so the strip shows equal text in both; it mixes
    // kanji, a digit, Latin letters and kana.
    strip.SetChimei(name);
    const QImage started = windowShot(panel);
    options.Command4_Click();
    strip.SetChimei(name);
    EXPECT_EQ(windowShot(panel), started);
}

TEST_F(AppTest, PanelShowsItsBuiltInFaceWithCutCornersAndDarkDigits)
{
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    Form1 &panel = app.panel();
    EXPECT_EQ(panel.imgRes[1], panel.imgRes[0]);
    EXPECT_EQ(panel.imgRes[2], panel.imgRes[0]);
    const QImage shot = windowShot(panel);
    // The panel is 502 x 292, so its last pixels are at 501 and 291; alpha 0 there means the
    // corners are cut away.
    for (const QPoint corner : {QPoint(0, 0), QPoint(501, 0), QPoint(0, 291), QPoint(501, 291)})
        EXPECT_EQ(qAlpha(shot.pixel(corner)), 0);
    // Light grey moulding beside a corner, black face inside it.
    EXPECT_GT(QColor(shot.pixel(2, 150)).lightness(), 180);
    EXPECT_EQ(QColor(shot.pixel(20, 90)), QColor(Qt::black));
    // Labels read １ to １８ on their strips.
    for (int i = 1; i <= 18; ++i)
        EXPECT_EQ(panel.lblSeiriNum[i]->text(), seirikenNumberText(i, false)) << i;
    // Value 0 under the default zero handling: no segment lit in any fare window.
    const QColor lit = toQColor(panel.Degit[1]->DegitForeColor());
    int litPixels = 0;
    int unlitPixels = 0;
    const QColor unlit = toQColor(panel.Degit[1]->BaseForeColor());
    for (int i = 1; i <= 18; ++i) {
        const QRect r = fareDigitRect(i);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                litPixels += QColor(shot.pixel(x, y)) == lit;
                unlitPixels += QColor(shot.pixel(x, y)) == unlit;
            }
        }
    }
    EXPECT_EQ(litPixels, 0);
    EXPECT_GT(unlitPixels, 18 * 60);
}

// Calls the defaults directly, without App, after putting the check box and picture into states
// that differ from the expected ones, so each result has to come from the call.
TEST_F(AppTest, InitPanelDefaultsOverridesTheDialogsDesign)
{
    Form1 panel(QStringLiteral("bus"));
    frmOption options(panel);
    options.Check1->setCheckState(Qt::Unchecked);
    panel.setPicture(QImage());
    mdlModel::InitPanelDefaults(panel, options);
    EXPECT_EQ(options.Check1->checkState(), Qt::Checked);
    EXPECT_EQ(frmOption::buttonColor(options.Command5[0]), 0x00FFFFFFu);
    EXPECT_EQ(frmOption::buttonColor(options.Command5[1]), 0x00C0FFC0u);
    EXPECT_EQ(frmOption::buttonColor(options.Command5[2]), 0x00C0FFC0u);
    // The picture was emptied above, so a size of 502 x 292 shows that the built-in face was put
    // back.
    EXPECT_EQ(panel.picture().size(), QSize(502, 292));
    EXPECT_EQ(panel.picture(), panel.imgRes[0]);
    EXPECT_EQ(panel.imgRes[1], panel.imgRes[0]);
    EXPECT_EQ(panel.imgRes[2], panel.imgRes[0]);
}

// Before start() the panel still carries its design title; start() replaces it with one naming the
// model. The second App is started while the first still exists and must show its own model name.
TEST_F(AppTest, TaskBarEntryNamesTheModel)
{
    App app(QStringLiteral("bus"), folder.path());
    EXPECT_EQ(app.panel().windowTitle(), QStringLiteral("Form2"));
    app.start();
    EXPECT_EQ(app.panel().windowTitle(), QStringLiteral("ファルナ - 型番:bus"));
    App other(QStringLiteral("faruna2"), folder.path());
    other.start();
    EXPECT_EQ(other.panel().windowTitle(), QStringLiteral("ファルナ - 型番:faruna2"));
}
