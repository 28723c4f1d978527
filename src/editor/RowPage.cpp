/*
 * Turns clicks on the row buttons into edits of the route through the callbacks in Rows. A
 * callback changes the route, the model announces the change, and only then is the cursor set, so
 * the model must have its new row count when the callback returns. addTable sets the model and
 * table the row actions use, so it must run before any of them.
 */
#include "RowPage.h"

#include "editor/RouteTableModel.h"

#include <QHBoxLayout>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

namespace faruna {

RowPage::RowPage(RouteEdits &edits, std::function<void(const QString &)> tell, Rows rows,
                 QWidget *parent)
    : QWidget(parent), m_edits(edits), m_tell(std::move(tell)), m_rows(std::move(rows))
{
    insertButton = new QPushButton(QStringLiteral("行の挿入"), this);
    appendButton = new QPushButton(QStringLiteral("末尾に追加"), this);
    deleteButton = new QPushButton(QStringLiteral("行の削除"), this);
    upButton = new QPushButton(QStringLiteral("上へ"), this);
    downButton = new QPushButton(QStringLiteral("下へ"), this);
}

void RowPage::addTable(RouteTableModel *model, const QString &accessibleName,
                       std::initializer_list<QPushButton *> pageButtons)
{
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {insertButton, appendButton, deleteButton, upButton, downButton})
        buttons->addWidget(button);
    for (QPushButton *button : pageButtons)
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_model = model;
    m_table = new CellTable(this);
    m_table->setRouteModel(model);
    m_table->setMessageSink(m_tell);
    m_table->setAccessibleName(accessibleName);
    layout->addWidget(m_table);

    connect(insertButton, &QPushButton::clicked, this, &RowPage::insertRow);
    connect(appendButton, &QPushButton::clicked, this, &RowPage::appendRow);
    connect(deleteButton, &QPushButton::clicked, this, &RowPage::deleteRows);
    connect(upButton, &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { moveRow(1); });
}

void RowPage::insertAt(int row)
{
    if (const auto refused = m_rows.insert(row)) {
        m_tell(*refused);
        return;
    }
    // Fetched only after the insertion: for a row added at the end, this index would not have been
    // valid before.
    const QModelIndex first = m_model->index(row, m_rows.firstColumn);
    m_table->setCurrentIndex(first);
    m_table->scrollTo(first);
}

void RowPage::insertRow()
{
    const QModelIndex current = m_table->currentIndex();
    insertAt(current.isValid() ? current.row() : m_model->rowCount());
}

void RowPage::appendRow()
{
    insertAt(m_model->rowCount());
}

void RowPage::deleteRows()
{
    // The numbers are taken to be in ascending order, both by the backward loop and by front()
    // below. With rows 2 and 5, row 5 goes first and 2 still means the same row.
    const std::vector<int> rows = m_table->selectedRowNumbers();
    // Leaving before beginMacro keeps an empty step off the undo stack.
    if (rows.empty())
        return;
    // From the bottom, so the rows above keep their numbers; one step for the whole selection.
    m_edits.stack().beginMacro(m_rows.deleteStep);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        m_rows.remove(*row);
    m_edits.stack().endMacro();
    m_table->clearSelection();
    if (!m_rows.cursorAfterDelete)
        return;
    // Deleting rows 3 and 4 of five leaves three, so the cursor goes to min(3, 2) = 2. An emptied
    // table gives -1 and no cursor is set.
    const int next = std::min(rows.front(), m_model->rowCount() - 1);
    if (next >= 0)
        m_table->setCurrentIndex(m_model->index(next, m_rows.firstColumn));
}

void RowPage::moveRow(int by)
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    const int to = current.row() + by;
    if (to < 0 || to >= m_model->rowCount())
        return;
    m_rows.move(current.row(), to);
    // The cursor follows the moved row in the same column, so repeated clicks carry the same row
    // further.
    m_table->setCurrentIndex(m_model->index(to, current.column()));
}

} // namespace faruna
