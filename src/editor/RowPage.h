#pragma once
// What the editor's pages of stops and of announcements share: a row of buttons over a table
// whose rows are inserted, deleted and moved one place at a time, each change one undo step.

#include "editor/CellTable.h"
#include "editor/RouteEdits.h"

#include <QPushButton>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <optional>

namespace faruna {

class RouteTableModel;

class RowPage : public QWidget
{
    Q_OBJECT

public:
    CellTable *table() const { return m_table; }

    // Before the current row, or at the end when no row is current.
    void insertRow();
    void appendRow();
    // The selected rows.
    void deleteRows();
    // The current row one place up (-1) or down (+1).
    void moveRow(int by);

    QPushButton *insertButton = nullptr;
    QPushButton *appendButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;

protected:
    // How a page's rows change in the route.
    struct Rows
    {
        // Inserts one row at row: nothing, or why it cannot be.
        std::function<std::optional<QString>(int row)> insert;
        std::function<void(int row)> remove;
        std::function<void(int row, int to)> move;
        // The undo step of a deletion.
        QString deleteStep;
        // Where the cursor goes in a new row.
        int firstColumn = 0;
        // After a deletion the cursor goes to the row that took the first deleted one's place,
        // rather than staying where the table leaves it.
        bool cursorAfterDelete = false;
    };

    // Makes the page's buttons; the page makes its own after them, then calls addTable.
    RowPage(RouteEdits &edits, std::function<void(const QString &)> tell, Rows rows,
            QWidget *parent);

    // Lays out the buttons (the page's own after the row buttons) over the table of model,
    // and connects the row buttons.
    void addTable(RouteTableModel *model, const QString &accessibleName,
                  std::initializer_list<QPushButton *> pageButtons);

    RouteEdits &m_edits;
    std::function<void(const QString &)> m_tell;

private:
    void insertAt(int row);

    Rows m_rows;
    RouteTableModel *m_model = nullptr;
    CellTable *m_table = nullptr;
};

} // namespace faruna
