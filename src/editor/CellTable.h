#pragma once
// A table of the editor: edits in place, and a value its cell refuses stays typed in the
// reopened cell, with the reason beside it, until the user mends or abandons it.

#include <QPersistentModelIndex>
#include <QString>
#include <QTableView>
#include <functional>
#include <vector>

namespace faruna {

class RouteTableModel;

class CellTable : public QTableView
{
    Q_OBJECT

public:
    explicit CellTable(QWidget *parent = nullptr);

    // Also listens for the cells the model refuses.
    void setRouteModel(RouteTableModel *model);

    // Where the reason for a refusal goes besides the cell's tool tip (the editor's message line).
    void setMessageSink(std::function<void(const QString &)> sink) { m_tell = std::move(sink); }

    // The selected rows, top first, and the selection as rectangles of rows and columns.
    std::vector<int> selectedRowNumbers() const;
    struct Rect
    {
        int top, bottom, left, right;
    };
    std::vector<Rect> selectedRects() const;
    // The first selected row, or the current row; -1 when there is none.
    int anchorRow() const;

private:
    void onRefused(const QModelIndex &index, const QString &message);

    std::function<void(const QString &)> m_tell;
};

} // namespace faruna
