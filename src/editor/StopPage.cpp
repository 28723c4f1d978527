/*
 * Sets up the shared row page for the stops of a route and adds buttons to renumber tickets and to
 * show the foreign names. The base constructor has already made the row buttons when their tool
 * tips are set. The page's own buttons and the model must exist before addTable, and the header
 * can be adjusted only after it, since addTable makes the table.
 */
#include "StopPage.h"

#include <QHeaderView>

namespace faruna {

namespace {
constexpr int ForeignColumns[] = {StopTableModel::English, StopTableModel::Chinese,
                                  StopTableModel::Korean};
} // namespace

// The lambdas hold a reference to edits itself, so it must outlive the page.
StopPage::StopPage(RouteEdits &edits, std::function<void(const QString &)> tell, QWidget *parent)
    : RowPage(edits, std::move(tell),
              {.insert = [&edits](int row) { return edits.insertStops(row, 1); },
               .remove = [&edits](int row) { edits.removeStops(row, 1); },
               .move = [&edits](int row, int to) { edits.moveStop(row, to); },
               .deleteStep = QStringLiteral("停留所の削除"),
               .firstColumn = StopTableModel::Name,
               .cursorAfterDelete = true},
              parent)
{
    insertButton->setToolTip(QStringLiteral("選んだ行の前に停留所を入れます（Ctrl+Insert）"));
    deleteButton->setToolTip(QStringLiteral("選んだ停留所を消します（Ctrl+Delete）"));
    renumberButton = new QPushButton(QStringLiteral("整理券番号を振り直す"), this);
    renumberButton->setToolTip(
        QStringLiteral("1 番目の停留所から順に 1, 2, 3 … とし、終点は 0（整理券なし）にします"));

    languagesButton = new QPushButton(QStringLiteral("外国語の名前"), this);
    languagesButton->setCheckable(true);
    languagesButton->setToolTip(
        QStringLiteral("液晶表示器に出る英語・中国語・韓国語の名前の列を出します"));

    // This is the page's own pointer; RowPage keeps a private one, which addTable sets to the same
    // model.
    m_model = new StopTableModel(m_edits, this);
    addTable(m_model, QStringLiteral("停留所"), {renumberButton, languagesButton});
    QHeaderView *header = table()->horizontalHeader();
    header->setSectionResizeMode(StopTableModel::Name, QHeaderView::Stretch);
    header->resizeSection(StopTableModel::Reading, 200);
    header->resizeSection(StopTableModel::TicketNo, 80);
    header->resizeSection(StopTableModel::Sound, 120);
    header->resizeSection(StopTableModel::NoTicket, 50);
    for (const int column : ForeignColumns) {
        header->resizeSection(column, 160);
        // Matches languagesButton, which starts unchecked: toggled comes only on a change, so it
        // would not hide the columns at the start.
        table()->setColumnHidden(column, true);
    }

    connect(renumberButton, &QPushButton::clicked, this, [this] { m_edits.renumberTickets(); });
    connect(languagesButton, &QPushButton::toggled, this, [this](bool shown) {
        for (const int column : ForeignColumns)
            table()->setColumnHidden(column, !shown);
    });
}

} // namespace faruna
