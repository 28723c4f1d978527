/*
 * Builds the keypad entry panel and turns key presses into the text of two readouts.
 * createControls has to run first, since press, route and section go through the labels it makes
 * and maskKeys through the buttons. No button is connected to press here; its caller passes the
 * key index. The labels' text is the only store of what was keyed, and m_keypadMode tells which of
 * them is being filled.
 */
#include "KeypadGroup.h"

#include "operation/ConsoleWidgets.h"
#include "settings/frmOption.h"

#include <QRegion>

namespace faruna {

using namespace consoleui;

namespace {

// Keypad keys: the index at each place, row by row; key 0 is one pixel taller.
constexpr int KeyColumns[3] = {22, 54, 86};
constexpr int KeyRows[4] = {38, 65, 93, 121};
constexpr int KeyAt[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, 10, 11}};

} // namespace

void KeypadGroup::createControls(QWidget *panel)
{
    Label9 = makeLabel(panel, QString(), {17, 11, 103, 22}, White);
    Label9->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Made after Label9, so the readout parts stack above the sunken frame they sit in; siblings
    // created later lie on top.
    Label2[0] =
        makeLabel(panel, QString(), {15, 12, 54, 21}, Readout, Qt::AlignRight | Qt::AlignVCenter);
    Label2[1] = makeLabel(panel, QStringLiteral("-"), {75, 12, 10, 10}, Readout);
    setColors(Label2[1], Readout, Black, true);
    Label2[2] =
        makeLabel(panel, QString(), {86, 12, 31, 18}, Readout, Qt::AlignRight | Qt::AlignVCenter);
    for (int i : {0, 2})
        Label2[i]->setFont(face(GothicFace, 14.25));
    Label2[0]->setAccessibleName(QStringLiteral("系統"));
    Label2[2]->setAccessibleName(QStringLiteral("区間"));

    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The place in the grid gives the position and KeyAt the index: row 3, column 1 is
            // index 10, the route key, at (54, 121).
            const int index = KeyAt[row][column];
            const QString caption = index == RouteKey     ? QStringLiteral("系統")
                                    : index == SectionKey ? QStringLiteral("区間")
                                                          : QString::number(index);
            QPushButton *key = makeButton(
                panel, caption, {KeyColumns[column], KeyRows[row], 30, index == 0 ? 27 : 26});
            const bool digit = index <= 9;
            frmOption::setButtonColor(key, digit ? KeyGrey : Yellow);
            key->setFont(digit ? face(PGothicFace, 15.75, true) : face(PGothicFace, 8.25));
            key->setObjectName(QStringLiteral("CommandButton1_%1").arg(index));
            CommandButton1[index] = key;
        }
    }
    Command1 = makeButton(panel, QStringLiteral("リセット"), {22, 150, 92, 21});
}

void KeypadGroup::maskKeys()
{
    // The keys show as rounded tiles: a region from (2, 2) to (28, 25) with a 2 x 2 corner
    // ellipse, which cuts one pixel off each corner and the button's own frame with it.
    const QRegion key = QRegion(3, 2, 24, 23).united(QRegion(2, 3, 26, 21));
    for (QPushButton *button : CommandButton1)
        button->setMask(key);
}

void KeypadGroup::press(int Index)
{
    if (Index == RouteKey) {
        m_keypadMode = -1;
        Label2[0]->clear();
        return;
    }
    if (Index == SectionKey) {
        m_keypadMode = 0;
        Label2[2]->clear();
        return;
    }
    if (Index < 0 || Index > 9)
        return;
    // The limit below counts characters, so leading zeros take room: a section of "007" is full
    // and a fourth digit is dropped. Until a choice key is pressed the mode is 0, so digits go to
    // the section.
    const bool route = m_keypadMode == -1;
    QLabel *target = route ? Label2[0] : Label2[2];
    if (target->text().size() >= (route ? RouteDigits : SectionDigits))
        return;
    target->setText(target->text() + QString::number(Index));
}

} // namespace faruna
