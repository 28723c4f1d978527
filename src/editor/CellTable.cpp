/*
 * Edits table cells as plain text and reopens a cell whose value the model refused. The delegate
 * notes the typed text before passing it to the model; on a refusal, onRefused stores that text
 * with the cell's index and queues a reopening, during which the delegate fills the editor from
 * the stored text instead of the model. The selection helpers report rows and rectangles, falling
 * back to the current cell when nothing is selected.
 */
#include "CellTable.h"

#include "editor/RouteTableModel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <set>

namespace faruna {

namespace {

// Puts a refused text back into the cell's editor when the cell is opened again.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void keep(const QModelIndex &index, const QString &text)
    {
        m_index = index;
        m_text = text;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (line && m_index.isValid() && index == m_index) {
            line->setText(m_text);
            // The kept text serves one opening only; after that the cell shows the model's value
            // again.
            m_index = QPersistentModelIndex();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // Recorded before the base class hands the value to the model, because a refusal raised
        // during that call reads it through lastTyped().
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            m_lastTyped = line->text();
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    // What was typed last, for the refusal that follows it.
    QString lastTyped() const { return m_lastTyped; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // Every cell is edited as text, so that the model sees what was typed and can say what
        // is wrong with it (a number editor would silently clamp 12000 to its maximum).
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        Q_UNUSED(option);
        Q_UNUSED(index);
        return line;
    }

private:
    // Mutable because Qt declares setEditorData and setModelData const, yet both must update
    // these. The persistent index follows its cell when rows are inserted or removed.
    mutable QPersistentModelIndex m_index;
    mutable QString m_text;
    mutable QString m_lastTyped;
};

} // namespace

CellTable::CellTable(QWidget *parent) : QTableView(parent)
{
    // The view does not take ownership of a delegate, so the table is made its parent. onRefused
    // casts itemDelegate() to CellDelegate unchecked; a different delegate set later would break
    // that cast.
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void CellTable::setRouteModel(RouteTableModel *model)
{
    setModel(model);
    connect(model, &RouteTableModel::refused, this, &CellTable::onRefused);
}

void CellTable::onRefused(const QModelIndex &index, const QString &message)
{
    auto *delegate = static_cast<CellDelegate *>(itemDelegate());
    // Must come before the reopening below, since edit() leads to setEditorData, which looks for
    // this index and text.
    delegate->keep(index, delegate->lastTyped());
    if (m_tell)
        m_tell(message);
    // A plain QModelIndex may be stale by the time the timer fires. The persistent one turns
    // invalid if its row is gone, and the reopening is then dropped.
    const QPersistentModelIndex cell(index);
    // The view closes the editor after the model's answer; the cell opens again after that.
    QTimer::singleShot(0, this, [this, cell, message] {
        if (!cell.isValid())
            return;
        setCurrentIndex(cell);
        scrollTo(cell);
        edit(cell);
        const QRect place = visualRect(cell);
        // The tip hangs from the cell's lower left corner for 8 seconds, and hides sooner if the
        // mouse leaves the cell's rectangle.
        QToolTip::showText(viewport()->mapToGlobal(place.bottomLeft()), message, viewport(), place,
                           8000);
    });
}

std::vector<int> CellTable::selectedRowNumbers() const
{
    // The set sorts the rows and drops repeats: cells selected in rows 5, 2 and 2 give 2, 5.
    std::set<int> rows;
    if (selectionModel()) {
        for (const QModelIndex &index : selectionModel()->selectedIndexes())
            rows.insert(index.row());
        if (rows.empty() && currentIndex().isValid())
            rows.insert(currentIndex().row());
    }
    return {rows.begin(), rows.end()};
}

std::vector<CellTable::Rect> CellTable::selectedRects() const
{
    std::vector<Rect> rects;
    if (!selectionModel())
        return rects;
    // One rectangle per selection range, bounds inclusive, in the selection's own order, which
    // need not be top first.
    for (const QItemSelectionRange &range : selectionModel()->selection())
        rects.push_back({range.top(), range.bottom(), range.left(), range.right()});
    if (rects.empty() && currentIndex().isValid()) {
        const QModelIndex at = currentIndex();
        rects.push_back({at.row(), at.row(), at.column(), at.column()});
    }
    return rects;
}

int CellTable::anchorRow() const
{
    const std::vector<int> rows = selectedRowNumbers();
    return rows.empty() ? -1 : rows.front();
}

} // namespace faruna
