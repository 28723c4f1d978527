/*
 * Builds the backlight box with its three push-style check buttons, one of which is down from the
 * start.
 */
#include "BacklightGroup.h"

#include "operation/ConsoleWidgets.h"

#include <QPalette>

namespace faruna {

using namespace consoleui;

void BacklightGroup::createControls(QWidget *window)
{
    Frame2 = new QGroupBox(QStringLiteral("バックライト"), window);
    Frame2->setGeometry(231, 4, 113, 48);
    setColors(Frame2, White, Black, true);
    Option4Group = new QButtonGroup(this);
    // The text colours are 0x00BBGGRR, so 0x000000FF gives red and 0x00FF0000 gives blue.
    const struct
    {
        const char *caption;
        OleColor text;
        int left;
    } buttons[3] = {{"OFF", 0x00000000, 5}, {"ON1", 0x000000FF, 41}, {"ON2", 0x00FF0000, 76}};
    for (int i = 0; i < 3; ++i) {
        Option4[i] = makePushCheck(Frame2, QString::fromLatin1(buttons[i].caption),
                                   {buttons[i].left, 22, 34, 22});
        QPalette palette = Option4[i]->palette();
        palette.setColor(QPalette::ButtonText, toQColor(buttons[i].text));
        Option4[i]->setPalette(palette);
        // The id equals the index in Option4, so the group's checkedId() leads straight to the
        // button.
        Option4Group->addButton(Option4[i], i);
    }
    Option4Group->setExclusive(true);
    Option4[0]->setChecked(true);
}

} // namespace faruna
