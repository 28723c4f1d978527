/*
 * Builds the scroll frame with its two bars, their readouts and the late-night check box. It
 * connects nothing itself: frmCtl copies the pointers after createControls, handles the bars'
 * changes and reads the check box when it shows fares.
 */
#include "ScrollGroup.h"

#include "operation/ConsoleWidgets.h"

namespace faruna {

using namespace consoleui;

void ScrollGroup::createControls(QWidget *window)
{
    Frame6 = new QFrame(window);
    Frame6->setGeometry(230, 52, 115, 94);
    setColors(Frame6, White, Black, true);

    Label3[0] = makeLabel(Frame6, QStringLiteral("ｽｸﾛｰﾙ速度"), {4, 10, 65, 14}, White,
                          Qt::AlignHCenter | Qt::AlignTop);
    Label3[1] = makeLabel(Frame6, QStringLiteral("ｽｸﾛｰﾙ間隔"), {4, 43, 64, 14}, White,
                          Qt::AlignHCenter | Qt::AlignTop);
    Label1[0] = makeLabel(Frame6, QStringLiteral("1"), {70, 9, 38, 16}, ScrollValue,
                          Qt::AlignRight | Qt::AlignVCenter);
    Label1[1] = makeLabel(Frame6, QStringLiteral("0"), {70, 41, 38, 16}, ScrollValue,
                          Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *label : Label1) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setColors(label, ScrollValue, Black, true);
    }
    // The readouts hold bare numbers, so assistive tools are given the caption beside each one as
    // its name.
    Label1[0]->setAccessibleName(QStringLiteral("ｽｸﾛｰﾙ速度"));
    Label1[1]->setAccessibleName(QStringLiteral("ｽｸﾛｰﾙ間隔"));

    // The left end is the largest value: speed 2000 .. 1, pause 3000 .. 0 ms.
    const struct
    {
        QRect geometry;
        int leftEnd;
        int rightEnd;
    } bars[2] = {{{8, 27, 96, 12}, 2000, 1}, {{9, 60, 94, 12}, 3000, 0}};
    for (int i = 0; i < 2; ++i) {
        // Index 0 is speed and 1 is pause, the same order as the readouts, because frmCtl pairs
        // bar and label by index.
        auto *bar = new RangeScrollBar(bars[i].leftEnd, bars[i].rightEnd, Frame6);
        bar->setGeometry(bars[i].geometry);
        bar->setSingleStep(1);
        bar->setPageStep(100);
        // Starts at 1 and 0, matching the readout texts set above; frmCtl connects the change
        // handler only later.
        bar->setValue(bars[i].rightEnd);
        bar->setFocusPolicy(Qt::TabFocus);
        HScroll1[i] = bar;
    }

    Check2 = new QCheckBox(QStringLiteral("深夜料金"), Frame6);
    Check2->setGeometry(7, 75, 101, 18);
    setColors(Check2, NightText, NightBack, true);
    Check2->setBackgroundRole(QPalette::Window);
}

} // namespace faruna
