#include "TapeGroup.h"

#include "operation/ConsoleWidgets.h"
#include "settings/WrapPushButton.h"
#include "settings/frmOption.h"

namespace faruna {

using namespace consoleui;

void TapeGroup::createControls(QWidget *window)
{
    grpM_Tape = new QGroupBox(QStringLiteral("音合使用不可"), window);
    grpM_Tape->setGeometry(139, 84, 86, 85);
    setColors(grpM_Tape, Yellow, TapeBack, true);
    cmdTapeBack = new WrapPushButton(QStringLiteral("戻し"), grpM_Tape);
    cmdTapeBack->setGeometry(5, 15, 39, 46);
    cmdTapeNext = new WrapPushButton(QStringLiteral("送り"), grpM_Tape);
    cmdTapeNext->setGeometry(44, 15, 38, 46);
    for (QPushButton *key : {cmdTapeBack, cmdTapeNext})
        frmOption::setButtonColor(key, TapeKey);
    cmdTapeStop = makeButton(grpM_Tape, QStringLiteral("■"), {5, 62, 39, 20});
    cmdTapeSet = makeButton(grpM_Tape, QStringLiteral("調整"), {44, 62, 38, 20});
    for (QPushButton *key : {cmdTapeBack, cmdTapeNext, cmdTapeStop, cmdTapeSet}) {
        key->setFocusPolicy(Qt::TabFocus);
        key->setEnabled(false);
    }
    grpM_Tape->setEnabled(false);
}

void TapeGroup::connectControls() {}

void TapeGroup::TapeInit()
{
    // No speech engine is in the build yet: announcements cannot be used.
    m_tapeAvailable = false;
    grpM_Tape->setTitle(QStringLiteral("音合使用不可"));
    grpM_Tape->setEnabled(false);
}

void TapeGroup::LoadTapeData(const QString &, const QString &)
{
    // Without a speech engine a loaded tape could never be played: the group stays disabled
    // whether or not the route has an announcement file.
    if (!m_tapeAvailable)
        grpM_Tape->setEnabled(false);
}

void TapeGroup::TapeRelease()
{
    m_tapeAvailable = false;
}

} // namespace faruna
