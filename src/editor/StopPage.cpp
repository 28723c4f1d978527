#include "StopPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QUndoStack>
#include <QVBoxLayout>

namespace faruna {

StopPage::StopPage(RouteEdits &edits, std::function<void(const QString &)> tell, QWidget *parent)
    : QWidget(parent), m_edits(edits), m_tell(std::move(tell))
{
    createControls();
    connectControls();
}

void StopPage::createControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    insertButton = new QPushButton(QStringLiteral("行の挿入"), this);
    insertButton->setToolTip(QStringLiteral("選んだ行の前に停留所を入れます（Ctrl+Insert）"));
    appendButton = new QPushButton(QStringLiteral("末尾に追加"), this);
    deleteButton = new QPushButton(QStringLiteral("行の削除"), this);
    deleteButton->setToolTip(QStringLiteral("選んだ停留所を消します（Ctrl+Delete）"));
    upButton = new QPushButton(QStringLiteral("上へ"), this);
    downButton = new QPushButton(QStringLiteral("下へ"), this);
    renumberButton = new QPushButton(QStringLiteral("整理券番号を振り直す"), this);
    renumberButton->setToolTip(
        QStringLiteral("1 番目の停留所から順に 1, 2, 3 … とし、終点は 0（整理券なし）にします"));
    for (QPushButton *button :
         {insertButton, appendButton, deleteButton, upButton, downButton, renumberButton})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_model = new StopTableModel(m_edits, this);
    m_table = new CellTable(this);
    m_table->setRouteModel(m_model);
    m_table->setMessageSink(m_tell);
    m_table->setAccessibleName(QStringLiteral("停留所"));
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(StopTableModel::Name, QHeaderView::Stretch);
    header->resizeSection(StopTableModel::Reading, 200);
    header->resizeSection(StopTableModel::TicketNo, 80);
    header->resizeSection(StopTableModel::Sound, 120);
    layout->addWidget(m_table);
}

void StopPage::connectControls()
{
    connect(insertButton, &QPushButton::clicked, this, &StopPage::insertRow);
    connect(appendButton, &QPushButton::clicked, this, &StopPage::appendRow);
    connect(deleteButton, &QPushButton::clicked, this, &StopPage::deleteRows);
    connect(upButton, &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { moveRow(1); });
    connect(renumberButton, &QPushButton::clicked, this, [this] { m_edits.renumberTickets(); });
}

void StopPage::insertAt(int row)
{
    if (const auto refused = m_edits.insertStops(row, 1)) {
        m_tell(*refused);
        return;
    }
    const QModelIndex name = m_model->index(row, StopTableModel::Name);
    m_table->setCurrentIndex(name);
    m_table->scrollTo(name);
}

void StopPage::insertRow()
{
    const int current = m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1;
    insertAt(current >= 0 ? current : m_model->rowCount());
}

void StopPage::appendRow()
{
    insertAt(m_model->rowCount());
}

void StopPage::deleteRows()
{
    const std::vector<int> rows = m_table->selectedRowNumbers();
    if (rows.empty())
        return;
    // From the bottom, so the rows above keep their numbers; one step for the whole selection.
    m_edits.stack().beginMacro(QStringLiteral("停留所の削除"));
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        m_edits.removeStops(*row, 1);
    m_edits.stack().endMacro();
    const int next = std::min(rows.front(), m_model->rowCount() - 1);
    m_table->clearSelection();
    if (next >= 0)
        m_table->setCurrentIndex(m_model->index(next, StopTableModel::Name));
}

void StopPage::moveRow(int by)
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    const int to = current.row() + by;
    if (to < 0 || to >= m_model->rowCount())
        return;
    m_edits.moveStop(current.row(), to);
    m_table->setCurrentIndex(m_model->index(to, current.column()));
}

} // namespace faruna
