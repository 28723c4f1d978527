/*
 * Fills its own background, so a panel lying behind cannot show through, and reports a left
 * double-click as DblClick.
 */
#include "EntryPanel.h"

#include <QMouseEvent>

namespace faruna {

EntryPanel::EntryPanel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
}

void EntryPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
        event->accept();
        return;
    }
    QFrame::mouseDoubleClickEvent(event);
}

} // namespace faruna
