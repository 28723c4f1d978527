#pragma once
// The editor's page of stops: the table of names, readings, ticket numbers and sound values,
// with rows inserted, deleted and moved.

#include "editor/CellTable.h"
#include "editor/StopTableModel.h"

#include <QPushButton>
#include <QWidget>
#include <functional>

namespace faruna {

class StopPage : public QWidget
{
    Q_OBJECT

public:
    StopPage(RouteEdits &edits, std::function<void(const QString &)> tell,
             QWidget *parent = nullptr);

    CellTable *table() const { return m_table; }
    StopTableModel *model() const { return m_model; }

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
    QPushButton *renumberButton = nullptr;

private:
    void createControls();
    void connectControls();
    void insertAt(int row);

    RouteEdits &m_edits;
    std::function<void(const QString &)> m_tell;
    StopTableModel *m_model = nullptr;
    CellTable *m_table = nullptr;
};

} // namespace faruna
