// The console's digit wheels against the list box they stand in for: a QListWidget set up as the
// wheels were before they painted themselves. Both take the same clicks, keys, wheel turns and
// calls one after another, in the console's face and colours, and after every step they must
// select the same digit, have the same current digit, send the same notifications, pass on the
// same keys and look the same to the pixel.

#include "ConsoleFixture.h"

#include "operation/DigitList.h"

#include <QAccessible>
#include <QClipboard>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <functional>

using namespace faruna;
using faruna::test::Console;

namespace {

// A wheel as it was: a single-selection list widget with one item per digit.
class ReferenceList : public QListWidget
{
public:
    // Row and digit are the same number here: row 3 holds the text "3". The comparisons of current
    // row and selected text in run() rest on that.
    explicit ReferenceList(QWidget *parent) : QListWidget(parent)
    {
        for (int digit = 0; digit <= 9; ++digit)
            addItem(QString::number(digit));
        setSelectionMode(QAbstractItemView::SingleSelection);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        setFrameShape(QFrame::Box);
        setLineWidth(1);
        setSpacing(0);
        setUniformItemSizes(true);
        setTextElideMode(Qt::ElideNone);
        setFocusPolicy(Qt::StrongFocus);
    }

    // Single selection leaves at most one item, so the first is the whole answer. An empty string
    // means that no digit is selected.
    QString selectedText() const
    {
        const QList<QListWidgetItem *> selected = selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->text();
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        // Turns smaller than a notch add up. Two turns of 60 give 60 / 120 = 0 steps with 60 kept,
        // then 120 / 120 = 1 step with 0 kept. Division rounds towards zero, so a turn the other
        // way keeps its negative sign.
        m_wheelRemainder += event->angleDelta().y();
        const int steps = m_wheelRemainder / 120;
        m_wheelRemainder %= 120;
        if (steps != 0) {
            // With no current digit the wheel starts from row 0. A positive turn lowers the row:
            // from row 4, a turn of 240 gives 2 steps and row 2. The clamp holds the result within
            // 0 to 9.
            const int from = currentRow() < 0 ? 0 : currentRow();
            const int row = std::clamp(from - steps, 0, count() - 1);
            setCurrentRow(row);
            scrollToItem(item(row), QAbstractItemView::PositionAtTop);
        }
        // Accepted even when the turn moved nothing, so that part of a notch or a turn past either
        // end does not go on to the parent window.
        event->accept();
    }

private:
    int m_wheelRemainder = 0;
};

// One wheel of each kind, each in a window of its own with the entry panel's colours and the
// wheels' face, so that both can have the keyboard's focus in turn.
struct Side
{
    QWidget window;
    // Owned by window as its child; the three functions below hold the same plain pointer and are
    // valid for as long as the window lives.
    QWidget *list = nullptr;
    std::function<void(int)> setCurrentRow;
    std::function<int()> currentRow;
    std::function<QString()> selectedText;
    // Declared after window, so it is destroyed first, while the list it listens to still exists.
    std::unique_ptr<QSignalSpy> selections;
    bool keyAccepted = false;
    bool focused = false;
};

// Where input for a point of the list goes: the list box takes it on its viewport.
QWidget *receiverAt(QWidget *list, QPoint &point)
{
    // childAt() finds nothing on the frame, and the list then takes the event itself. point is
    // changed in place to the receiver's own coordinates, since the viewport's origin lies inside
    // the frame.
    QWidget *child = list->childAt(point);
    QWidget *target = child ? child : list;
    point = target->mapFrom(list, point);
    return target;
}

void press(Side &side, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString &text = {})
{
    // Sent straight to the list, so it arrives whether or not the list has the focus. A key the
    // list ignores climbs to the plain window, which ignores it as well, so isAccepted()
    // afterwards tells whether the list used the key.
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(side.list, &event);
    side.keyAccepted = event.isAccepted();
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(side.list, &release);
}

void click(Side &side, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           bool twice = false)
{
    QWidget *target = receiverAt(side.list, point);
    if (twice)
        QTest::mouseDClick(target, Qt::LeftButton, modifiers, point);
    else
        QTest::mouseClick(target, Qt::LeftButton, modifiers, point);
}

void wheel(Side &side, int delta)
{
    QPoint point(side.list->width() / 2, side.list->height() / 2);
    QWidget *target = receiverAt(side.list, point);
    // A list widget hands wheel events from its viewport to its own wheelEvent(), so the override
    // in ReferenceList gets this one.
    QWheelEvent event(point, target->mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

void tabInto(Side &side)
{
    // setFocus() does nothing on a widget that already has the focus, and an earlier click may
    // have given it. Dropping it first makes sure that a focus event with the Tab reason arrives.
    side.list->clearFocus();
    side.list->setFocus(Qt::TabFocusReason);
}

// act runs twice for a step, first on the digit list and then on the list box. It must work
// through the Side it is given and put back whatever it changes outside it.
struct Step
{
    const char *name;
    std::function<void(Side &)> act;
};

} // namespace

class DigitListLooksAndAnswers : public Console, public ::testing::WithParamInterface<QSize>
{
protected:
    void SetUp() override
    {
        const QPalette colours = ctl->Frame1[0]->palette();
        const QFont face = ctl->List2[0]->font();
        for (Side *side : {&light, &box}) {
            side->window.setPalette(colours);
            side->window.setAutoFillBackground(true);
            side->window.resize(60, 40);
        }
        auto *wheel = new DigitList(&light.window);
        light.list = wheel;
        light.setCurrentRow = [wheel](int row) { wheel->setCurrentRow(row); };
        light.currentRow = [wheel] { return wheel->currentRow(); };
        light.selectedText = [wheel] { return wheel->selectedText(); };
        // The spies are not cleared between steps, so run() compares running totals: one
        // notification too many shows in its own step and can show in the ones after it too.
        light.selections = std::make_unique<QSignalSpy>(wheel, &DigitList::itemSelectionChanged);
        auto *reference = new ReferenceList(&box.window);
        box.list = reference;
        box.setCurrentRow = [reference](int row) { reference->setCurrentRow(row); };
        box.currentRow = [reference] { return reference->currentRow(); };
        box.selectedText = [reference] { return reference->selectedText(); };
        box.selections =
            std::make_unique<QSignalSpy>(reference, &QListWidget::itemSelectionChanged);
        for (Side *side : {&light, &box}) {
            side->list->setGeometry(QRect(QPoint(10, 10), GetParam()));
            side->list->setFont(face);
            side->window.show();
        }
        // The interval belongs to the whole application; TearDown() puts this value back for tests
        // that run later in the same process.
        m_interval = QApplication::keyboardInputInterval();
        // Every typed key starts a text of its own unless a step says otherwise: the steps
        // must not depend on how fast the machine runs them.
        QApplication::setKeyboardInputInterval(-1);
    }

    void TearDown() override { QApplication::setKeyboardInputInterval(m_interval); }

    // Runs the step on both sides, each with its window active, and compares them.
    void run(const Step &step)
    {
        SCOPED_TRACE(step.name);
        QImage pictures[2];
        int i = 0;
        for (Side *side : {&light, &box}) {
            // A widget has the keyboard's focus only while its window is active, and activating
            // the second window takes it from the first. Hence a side runs its step and notes its
            // focus before the other has its turn.
            side->window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&side->window));
            step.act(*side);
            QCoreApplication::processEvents();
            side->focused = side->list->hasFocus();
            // RGB32 has no alpha and gives both pictures one format, without which QImage would
            // call equal-looking pictures different.
            pictures[i++] = side->list->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        EXPECT_EQ(light.selectedText(), box.selectedText());
        EXPECT_EQ(light.currentRow(), box.currentRow());
        EXPECT_EQ(light.selections->count(), box.selections->count());
        EXPECT_EQ(light.keyAccepted, box.keyAccepted);
        EXPECT_EQ(light.focused, box.focused);
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the pictures differ";
    }

    Side light;
    Side box;
    int m_interval = 0;
};

TEST_P(DigitListLooksAndAnswers, AsTheListBoxDidStepByStep)
{
    const QPoint middle(GetParam().width() / 2, GetParam().height() / 2);
    // The steps build on one another, so moving or dropping one changes what later ones test. The
    // list box starts at row 3, goes to 4 with the notch down, to 2 with two notches up and to 1
    // with the two halves.
    const Step steps[] = {
        {"as made", [](Side &) {}},
        {"a row set", [](Side &s) { s.setCurrentRow(3); }},
        {"wheel down a notch", [](Side &s) { wheel(s, -120); }},
        {"wheel up two", [](Side &s) { wheel(s, 240); }},
        {"wheel half a notch twice", [](Side &s) { wheel(s, 60), wheel(s, 60); }},
        {"a click on the digit in view", [&](Side &s) { click(s, middle); }},
        {"reached by Tab", [](Side &s) { tabInto(s); }},
        {"down", [](Side &s) { press(s, Qt::Key_Down); }},
        {"down with Ctrl", [](Side &s) { press(s, Qt::Key_Down, Qt::ControlModifier); }},
        {"up", [](Side &s) { press(s, Qt::Key_Up); }},
        {"end", [](Side &s) { press(s, Qt::Key_End); }},
        {"down at the end", [](Side &s) { press(s, Qt::Key_Down); }},
        {"page up", [](Side &s) { press(s, Qt::Key_PageUp); }},
        {"home", [](Side &s) { press(s, Qt::Key_Home); }},
        {"up at the top", [](Side &s) { press(s, Qt::Key_Up); }},
        {"page down", [](Side &s) { press(s, Qt::Key_PageDown); }},
        {"left", [](Side &s) { press(s, Qt::Key_Left); }},
        {"right", [](Side &s) { press(s, Qt::Key_Right); }},
        {"a typed 7", [](Side &s) { press(s, Qt::Key_7, Qt::NoModifier, QStringLiteral("7")); }},
        {"7 again", [](Side &s) { press(s, Qt::Key_7, Qt::NoModifier, QStringLiteral("7")); }},
        {"3 and 5 in quick succession",
         [](Side &s) {
             // An hour in milliseconds, so that 3 and 5 join into the one search text "35" on a
             // slow machine too. Without the reset to -1 the 0 typed in the next step would join
             // them.
             QApplication::setKeyboardInputInterval(3'600'000);
             press(s, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
             press(s, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
             QApplication::setKeyboardInputInterval(-1);
         }},
        {"a typed 0", [](Side &s) { press(s, Qt::Key_0, Qt::NoModifier, QStringLiteral("0")); }},
        {"a typed letter",
         [](Side &s) { press(s, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); }},
        {"space with Ctrl",
         [](Side &s) { press(s, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" ")); }},
        {"space", [](Side &s) { press(s, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); }},
        {"select all", [](Side &s) { press(s, Qt::Key_A, Qt::ControlModifier); }},
        {"return", [](Side &s) { press(s, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }},
        {"escape", [](Side &s) { press(s, Qt::Key_Escape); }},
        {"a click with Ctrl on the selected digit",
         [&](Side &s) { click(s, middle, Qt::ControlModifier); }},
        {"a click again", [&](Side &s) { click(s, middle); }},
        {"a double click", [&](Side &s) { click(s, middle, Qt::NoModifier, true); }},
        {"a click on the frame", [](Side &s) { click(s, QPoint(0, 0)); }},
        {"no row", [](Side &s) { s.setCurrentRow(-1); }},
        {"a row past the end", [](Side &s) { s.setCurrentRow(12); }},
        {"reached by Tab again", [](Side &s) { tabInto(s); }},
        {"down without a current digit", [](Side &s) { press(s, Qt::Key_Down); }},
        {"no row while in focus", [](Side &s) { s.setCurrentRow(-1); }},
        {"left without a current digit", [](Side &s) { press(s, Qt::Key_Left); }},
        {"focus elsewhere", [](Side &s) { s.list->clearFocus(); }},
        {"disabled", [](Side &s) { s.list->setEnabled(false); }},
        {"enabled", [](Side &s) { s.list->setEnabled(true); }},
        {"a row set while hidden",
         [](Side &s) {
             // The digit 8 has to come into sight when the window is shown again. The window must
             // end up visible, because the next run() waits for it to become active.
             s.window.hide();
             s.setCurrentRow(8);
             s.window.show();
         }},
        {"the last row", [](Side &s) { s.setCurrentRow(9); }},
        {"wheel up from the last", [](Side &s) { wheel(s, 120); }},
    };
    for (const Step &step : steps)
        run(step);
}

// The console's two widths: the route wheels and the narrower section wheels.
INSTANTIATE_TEST_SUITE_P(ConsoleWheels, DigitListLooksAndAnswers,
                         ::testing::Values(QSize(31, 21), QSize(15, 21)));

TEST_F(Console, DigitWheelsCopyTheirDigitAndNameTheirRows)
{
    DigitList *list = ctl->List2[2];
    ctl->show();
    ctl->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ctl.get()));
    list->setCurrentRow(4);
    list->setFocus(Qt::TabFocusReason);
    // Emptied first, so a "4" left from elsewhere cannot make the copy seem to work.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("4"));

    QAccessibleInterface *wheel = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->role(), QAccessible::List);
    ASSERT_EQ(wheel->childCount(), 10);
    for (int row = 0; row < 10; ++row) {
        QAccessibleInterface *item = wheel->child(row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), QString::number(row));
        EXPECT_EQ(item->state().selected, row == 4) << row;
        EXPECT_EQ(wheel->indexOfChild(item), row);
        EXPECT_EQ(item->parent(), wheel);
    }
    // Interfaces are compared by address here, so child() must return the same object for a row at
    // every call.
    EXPECT_EQ(wheel->focusChild(), wheel->child(4));
    // The row in view is the one under the wheel's middle.
    const QPoint middle = list->mapToGlobal(list->rect().center());
    EXPECT_EQ(wheel->childAt(middle.x(), middle.y()), wheel->child(4));
}
