#pragma once
// The editor's page of stops: the table of names, readings, ticket numbers and sound values,
// with rows inserted, deleted and moved.

#include "editor/RowPage.h"
#include "editor/StopTableModel.h"

namespace faruna {

class StopPage : public RowPage
{
    Q_OBJECT

public:
    StopPage(RouteEdits &edits, std::function<void(const QString &)> tell,
             QWidget *parent = nullptr);

    StopTableModel *model() const { return m_model; }

    QPushButton *renumberButton = nullptr;

private:
    StopTableModel *m_model = nullptr;
};

} // namespace faruna
