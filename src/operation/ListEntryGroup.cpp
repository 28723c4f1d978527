/*
 * Builds the digit lists for entering a route and a section, and joins their selected digits into
 * text on request. Nothing is cached: route and section read the lists at each call, so
 * createControls must have filled the arrays before.
 */
#include "ListEntryGroup.h"

#include "operation/ConsoleWidgets.h"

namespace faruna {

using namespace consoleui;

void ListEntryGroup::createControls(QWidget *panel)
{
    Label5 = makeLabel(panel, QStringLiteral("系統設定"), {15, 17, 102, 25}, White,
                       Qt::AlignHCenter | Qt::AlignTop);
    Label5->setFont(face(PGothicFace, 14.25));
    Label6 = makeLabel(panel, QStringLiteral("系　統"), {16, 47, 47, 16}, White,
                       Qt::AlignHCenter | Qt::AlignTop);
    Label7 = makeLabel(panel, QStringLiteral("区間"), {95, 47, 24, 16}, White);

    // Each list lies over the scroll part of the one before it, so one digit of each shows.
    for (int i = 0; i < 5; ++i) {
        // A step of 13 against a width of 31 leaves 13 pixels of each list in view. The last spans
        // 58 to 89 and is cut at 71 by Picture1, so the order of creation matters.
        auto *list = new DigitList(panel);
        list->setGeometry(6 + 13 * i, 61, 31, 21);
        list->setObjectName(QStringLiteral("List2_%1").arg(i));
        List2[i] = list;
    }
    Picture1 = new PictureBox(panel);
    Picture1->setGeometry(71, 55, 11, 31);
    Picture1->setBackColor(Qt::black);
    for (int i = 0; i < 3; ++i) {
        auto *list = new DigitList(panel);
        list->setGeometry(82 + 16 * i, 61, 15, 21);
        list->setObjectName(QStringLiteral("List3_%1").arg(i));
        List3[i] = list;
    }
    for (DigitList *list : List2)
        list->setFont(face(GothicFace, 12.75));
    for (DigitList *list : List3)
        list->setFont(face(GothicFace, 12.75));
    Command1 = makeButton(panel, QStringLiteral("リセット"), {7, 97, 123, 21});
}

QString ListEntryGroup::route() const
{
    // Positions are not kept: 1, no selection and 2 join to "12".
    QString route;
    for (DigitList *list : List2)
        route += list->selectedText();
    return route;
}

QString ListEntryGroup::section() const
{
    QString section;
    for (DigitList *list : List3)
        section += list->selectedText();
    return section;
}

} // namespace faruna
