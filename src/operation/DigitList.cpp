#include "DigitList.h"

#include <QWheelEvent>

namespace faruna {

DigitList::DigitList(QWidget *parent) : QListWidget(parent)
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

QString DigitList::selectedText() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void DigitList::wheelEvent(QWheelEvent *event)
{
    // One notch (120 units) is one digit; upward goes back towards 0, as the arrow keys do.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder %= 120;
    if (steps != 0) {
        const int from = currentRow() < 0 ? 0 : currentRow();
        const int row = std::clamp(from - steps, 0, count() - 1);
        setCurrentRow(row);
        scrollToItem(item(row), QAbstractItemView::PositionAtTop);
    }
    event->accept();
}

} // namespace faruna
