// The console and the panel from the keyboard: the focus chain, the stepping keys, the focus
// frame, and where the widened console stands.
#include "ConsoleFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace faruna;
using faruna::test::Console;
using faruna::test::Hy3Writer;

namespace {

// Fixture whose route 12 has a record count that matches its ten stops, so a step is limited by
// the ends of the route and not by missing data. Writing the file puts nothing in service: a test
// that steps must still call setRoute.
class Keyboard : public Console
{
protected:
    Keyboard() { writeRoute(QStringLiteral("12"), Hy3Writer(10).numberedStops(10).bytes()); }

    // The widgets Tab visits, starting from first, until the chain comes round.
    std::vector<QWidget *> tabChain(QWidget *first)
    {
        // The chain is measured from the widget that really took the focus, which need not be
        // first. The i > 0 guard keeps the opening pass from ending the walk, since there now
        // equals start by definition. The limit of 200 ends a walk that falls into a loop leaving
        // start out, and a lost focus ends it early.
        std::vector<QWidget *> chain;
        first->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QWidget *start = QApplication::focusWidget();
        for (int i = 0; i < 200; ++i) {
            QWidget *now = QApplication::focusWidget();
            if (!now || (i > 0 && now == start))
                break;
            chain.push_back(now);
            QTest::keyClick(now, Qt::Key_Tab);
        }
        return chain;
    }

    // isAncestorOf looks through the levels below the panel, but the panel itself does not count
    // as within it.
    bool within(QWidget *widget, QWidget *panel) { return panel->isAncestorOf(widget); }
};

} // namespace

TEST_F(Keyboard, TabSkipsTheEntryPanelBehindTheOneInFront)
{
    ctl->show();
    ctl->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ctl.get()));
    // The second pass continues from the first: the double click on frame 0 brings frame 1 to the
    // front, so 1 - front is the covered frame in both passes.
    for (int front : {0, 1}) {
        if (front == 1)
            ctl->Frame1_DblClick(0);
        const std::vector<QWidget *> chain = tabChain(ctl->Command4);
        bool reachesFront = false;
        for (QWidget *widget : chain) {
            EXPECT_FALSE(within(widget, ctl->Frame1[1 - front]))
                << "covered panel " << 1 - front << ": " << widget->metaObject()->className() << " "
                << widget->objectName().toStdString();
            reachesFront = reachesFront || within(widget, ctl->Frame1[front]);
        }
        // Without this check an empty or broken chain would pass, as no widget in it could lie in
        // the covered panel.
        EXPECT_TRUE(reachesFront) << front;
    }
}

TEST_F(Keyboard, ArrowAndPageKeysStepOnThePanelAndCtrlArrowsOnTheConsole)
{
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    ctl->show();
    panel->show();
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    const struct
    {
        QWidget *window;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // DataPos after the press. The presses build on one another from position 0, so the rows
        // cannot be reordered freely: 1, 2, 1, 0, 0 on the panel, then 1, 2, 1 on the console.
        int position;
    } presses[] = {
        {panel.get(), Qt::Key_Right, Qt::NoModifier, 1},
        {panel.get(), Qt::Key_PageDown, Qt::NoModifier, 2},
        {panel.get(), Qt::Key_Left, Qt::NoModifier, 1},
        {panel.get(), Qt::Key_PageUp, Qt::NoModifier, 0},
        {panel.get(), Qt::Key_Left, Qt::NoModifier, 0}, // no step before the first stop
        {ctl.get(), Qt::Key_Right, Qt::ControlModifier, 1},
        {ctl.get(), Qt::Key_Right, Qt::ControlModifier, 2},
        {ctl.get(), Qt::Key_Left, Qt::ControlModifier, 1},
    };
    for (const auto &press : presses) {
        press.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(press.window));
        QTest::keyClick(press.window, press.key, press.modifiers);
        EXPECT_EQ(ctl->fareData().DataPos, press.position) << press.key;
        // DataPos counts from 0 and the stop names from 1, so position 2 shows 停留所3.
        EXPECT_EQ(strip().chimei(), QStringLiteral("停留所%1").arg(press.position + 1));
    }
    // The keys are named where the buttons are.
    EXPECT_TRUE(ctl->Command2[1]->toolTip().contains(QStringLiteral("→")));
    EXPECT_TRUE(ctl->Command2[1]->toolTip().contains(QStringLiteral("Ctrl+→")));
    EXPECT_TRUE(ctl->Command2[0]->toolTip().contains(QStringLiteral("Ctrl+←")));
}

TEST_F(Keyboard, KeysDoNothingBeforeARouteIsSet)
{
    panel->show();
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    QTest::keyClick(panel.get(), Qt::Key_Right);
    // The position is 0 at the start anyway; the empty name on the next line is what shows that no
    // record was drawn.
    EXPECT_EQ(ctl->fareData().DataPos, 0);
    EXPECT_EQ(strip().chimei(), QString());
}

TEST_F(Keyboard, AColouredButtonShowsWhenItHasTheFocus)
{
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    ctl->show();
    ctl->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ctl.get()));
    QPushButton *button = ctl->Command2[1];
    // The focus is parked on another button first, so that the first picture is surely taken
    // without it.
    ctl->Command4->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage unfocused = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(button->hasFocus());
    EXPECT_NE(button->grab().toImage(), unfocused);
}

TEST_F(Keyboard, TheWidenedConsoleKeepsItsRightEdgeOnTheScreen)
{
    ctl->show();
    QCoreApplication::processEvents();
    const QRect area = ctl->screen()->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1. With an area ending at 1919 and a frame
    // 400 wide, x is 1520 and the right edge 1520 + 400 - 1 = 1919.
    ctl->move(area.right() - ctl->frameGeometry().width() + 1, 100);
    QCoreApplication::processEvents();
    ASSERT_EQ(ctl->frameGeometry().right(), area.right());
    ctl->Check4->click();
    QCoreApplication::processEvents();
    // Proves that the console did widen; otherwise an unchanged window would meet the edge check
    // below.
    EXPECT_GT(ctl->width(), frmCtl::DesignWidth);
    EXPECT_EQ(ctl->frameGeometry().right(), area.right());
    EXPECT_EQ(ctl->y(), 100);
    // A console well inside the screen stays where it is.
    ctl->Check4->click();
    // The click before this narrows the console again, so it is moved at its small width and the
    // next click widens it from there.
    ctl->move(area.left() + 10, 100);
    ctl->Check4->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(ctl->pos(), QPoint(area.left() + 10, 100));
}
