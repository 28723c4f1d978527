/*
 * Builds the erase switch and the two stepping buttons, whose clicks frmCtl handles.
 */
#include "SteppingKeys.h"

#include "operation/ConsoleWidgets.h"
#include "settings/WrapPushButton.h"
#include "settings/frmOption.h"

namespace faruna {

using namespace consoleui;

void SteppingKeys::createControls(QWidget *window)
{
    // Disabled, like the two buttons below, until frmCtl::routeSetting has loaded a route; before
    // that there is no stop to step from or erase.
    Check1 = makePushCheck(window, QStringLiteral("表示消去"), {142, 5, 85, 25});
    Check1->setEnabled(false);
    Command2[0] = new WrapPushButton(QStringLiteral("データ戻し"), window);
    Command2[0]->setGeometry(138, 33, 43, 50);
    Command2[1] = new WrapPushButton(QStringLiteral("データ送り"), window);
    Command2[1]->setGeometry(182, 33, 46, 50);
    for (QPushButton *button : Command2) {
        frmOption::setButtonColor(button, Yellow);
        button->setEnabled(false);
        button->setFocusPolicy(Qt::TabFocus);
    }
}

} // namespace faruna
