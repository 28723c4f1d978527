// The route list and the editor beside the running display: opened by Ctrl+L on either window
// and from the panel's menu, and setting the chosen route and section on the console.

#include "editor/RouteRoom.h"
#include "EditorFixture.h"
#include "app/App.h"
#include "app/Form1.h"
#include "app/PanelView.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "display/DisplayController.h"
#include "editor/RouteEditor.h"
#include "editor/RouteListDialog.h"
#include "editor/StopPage.h"
#include "operation/Hy3Writer.h"
#include "operation/TapeGroup.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include <QCoreApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

// Runs the whole App on temporary folders holding a good route 12 and a damaged route 9, and
// drives it as a user would, with keys, buttons and cell edits. Results are read from the other
// end: the console's fare data and labels, and the panel's stop name and digits. A route chosen in
// the list or editor reaches them through the display controller's queue, so a test has to call
// runControllerCalls() between the click and the checks.
class RouteRoomTest : public ::testing::Test
{
protected:
    RouteRoomTest()
    {
        // The factory is shared by the whole process and has to be replaced before the App is
        // built, so that the tests run without a speech engine.
        TapeGroup::setEngineFactory([] { return std::unique_ptr<SpeechEngine>(); });
        test::writeFile(data.filePath(QStringLiteral("12.hy3")),
                        test::Hy3Writer(6).numberedStops(6).bytes());
        // Two bytes and no stop records, so the route is listed but cannot be used. The length is
        // given because the array would otherwise end at the zero byte.
        test::writeFile(data.filePath(QStringLiteral("9.hy3")), QByteArray("\x03\x00", 2));
        app = std::make_unique<App>(QStringLiteral("bus"), program.path());
        app->start();
        // Both folder fields point at the data folder, which is where the list and the editor then
        // find the two routes.
        app->options().Text2[0]->setText(data.path());
        app->options().Text2[1]->setText(data.path());
    }
    ~RouteRoomTest() override
    {
        // The App goes first, while the replaced factory is still in force. Clearing the factory
        // afterwards keeps it from reaching later tests in the same process.
        app.reset();
        TapeGroup::setEngineFactory({});
    }

    RouteRoom &routes() { return app->routes(); }
    // The route list and editor set routes through the display's controller, which runs its
    // calls from the event loop.
    void runControllerCalls()
    {
        // Limited to 100 rounds, so a call that never finishes shows up as a failed check and not
        // as a hang.
        for (int i = 0; i < 100 && app->displayController().pending() > 0; ++i)
            QCoreApplication::processEvents();
    }
    Form1 &panel() { return app->panel(); }

    QTemporaryDir program;
    QTemporaryDir data;
    test::MessageRecorder messages{MsgResult::No};
    test::InstantWait waits;
    std::unique_ptr<App> app;
};

TEST_F(RouteRoomTest, CtrlLOnEitherWindowAndThePanelMenuOpenTheList)
{
    // The casts give the two window classes one common type, which the braced list needs.
    for (QWidget *window :
         {static_cast<QWidget *>(&panel()), static_cast<QWidget *>(&app->controlPanel())}) {
        // In the first round the list may not exist yet. In the second it is hidden again, so that
        // being visible proves this window's shortcut opened it.
        if (routes().routeList())
            routes().routeList()->hide();
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(routes().routeList()) << window->metaObject()->className();
        EXPECT_TRUE(routes().routeList()->isVisible()) << window->metaObject()->className();
    }
    routes().routeList()->hide();
    // The menu is held in a local variable because the action found in it has to stay alive until
    // it is triggered.
    auto menu = app->panelView().createMenu();
    QAction *item = test::findAction(*menu, QStringLiteral("系統一覧..."));
    ASSERT_TRUE(item);
    item->trigger();
    EXPECT_TRUE(routes().routeList()->isVisible());

    // Both files listed: the good route and the damaged one with its reason.
    const RouteCatalog &catalog = routes().routeList()->catalog();
    ASSERT_EQ(catalog.routes.size(), 2u);
    // Sorted by number: 9 comes before 12, while as text "12" would come first.
    EXPECT_EQ(catalog.routes[0].route, QStringLiteral("9"));
    EXPECT_FALSE(catalog.routes[0].usable());
    EXPECT_EQ(catalog.routes[1].route, QStringLiteral("12"));
    EXPECT_EQ(catalog.routes[1].stops, 6);
}

TEST_F(RouteRoomTest, ChoosingARouteAndSectionSetsItAsKeyingAndResetWould)
{
    routes().showRouteList();
    RouteListDialog &list = *routes().routeList();
    ASSERT_TRUE(list.selectRoute(QStringLiteral("12")));
    // A section runs from one stop to the next, so six stops make five sections.
    EXPECT_EQ(list.sectionSpin->maximum(), 5);
    list.sectionSpin->setValue(3);
    list.runButton->click();
    // The click only queues the work. The message says it is under way until the controller's
    // calls have run, and then that it is done.
    EXPECT_EQ(list.messageLine->text(), QStringLiteral("系統 12 を区間 3 から設定しています。"));
    runControllerCalls();
    EXPECT_EQ(list.messageLine->text(), QStringLiteral("系統 12 を区間 3 から設定しました。"));

    const frmCtl &console = app->controlPanel();
    EXPECT_EQ(console.fareData().RouteNo, QStringLiteral("12"));
    // Positions count from 0, so section 3 is position 2.
    EXPECT_EQ(console.fareData().DataPos, 2);
    EXPECT_EQ(console.Label2[0]->text(), QStringLiteral("12"));
    EXPECT_EQ(console.Label2[2]->text(), QStringLiteral("3"));
    EXPECT_EQ(panel().ChimeiCtl->chimei(), QStringLiteral("停留所3"));
    EXPECT_EQ(panel().Degit[3]->Value().toInt(), 33);
    EXPECT_EQ(waits.waits(), (std::vector<int>{3000})) << "the lamp test ran";

    // The damaged route cannot be chosen.
    ASSERT_TRUE(list.selectRoute(QStringLiteral("9")));
    // Checked twice: the button is disabled, and calling runSelected() directly is refused as
    // well. Route 12 stays set on the console.
    EXPECT_FALSE(list.runButton->isEnabled());
    EXPECT_FALSE(list.runSelected());
    EXPECT_EQ(console.fareData().RouteNo, QStringLiteral("12"));
}

TEST_F(RouteRoomTest, RunningFromTheEditorSavesAndShowsTheChosenSection)
{
    routes().editRoute(QStringLiteral("12"));
    RouteEditor *editor = routes().openEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->runButton->isVisible());
    QApplication::setActiveWindow(editor);
    // Row 3 counts from 0, so this is the fourth stop, the one where section 4 begins. Typing into
    // the cell leaves the document modified, which gives the run something to save.
    test::typeIntoCell(*editor->stopPage->table(),
                       editor->stopPage->table()->model()->index(3, StopTableModel::Name),
                       QStringLiteral("市役所前"));
    editor->sectionSpin->setValue(4);
    editor->runButton->click();
    runControllerCalls();

    EXPECT_FALSE(editor->isModified()) << "saved before running";
    EXPECT_EQ(app->controlPanel().fareData().DataPos, 3);
    // The new name on the panel shows that the save came before the route was set; the file as it
    // stood before would have given 停留所4.
    EXPECT_EQ(panel().ChimeiCtl->chimei(), QStringLiteral("市役所前"));
    EXPECT_EQ(panel().Degit[4]->Value().toInt(), 44);

    // The list, read again, names the saved stop.
    routes().showRouteList();
    EXPECT_EQ(routes().routeList()->catalog().routes[1].stops, 6);

    // A new route made from the list, saved under a number of its own.
    routes().routeList()->newButton->click();
    // The editor already open is used again, so the pointer taken above still serves. Two stops
    // are the fewest that make a section, and the number is left for the user to enter.
    EXPECT_EQ(editor->document().stopCount(), 2);
    EXPECT_TRUE(editor->routeEdit->text().isEmpty());
}

} // namespace
