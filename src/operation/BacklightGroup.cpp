#include "BacklightGroup.h"

#include "operation/ConsoleWidgets.h"

namespace faruna {

using namespace consoleui;

void BacklightGroup::createControls(QWidget *window)
{
    Frame2 = new QGroupBox(QStringLiteral("バックライト"), window);
    Frame2->setGeometry(231, 4, 113, 48);
    setColors(Frame2, White, Black, true);
    Option4Group = new QButtonGroup(this);
    const QString backlight[3] = {QStringLiteral("OFF"), QStringLiteral("ON1"),
                                  QStringLiteral("ON2")};
    for (int i = 0; i < 3; ++i) {
        Option4[i] = makePushCheck(Frame2, backlight[i], {5 + 35 * i, 17, 34, 26});
        Option4Group->addButton(Option4[i], i);
    }
    Option4Group->setExclusive(true);
    Option4[0]->setChecked(true);
}

} // namespace faruna
