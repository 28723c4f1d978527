#pragma once
// The editor's page of stops: the table of names, readings, ticket numbers, sound values and
// 無券, with rows inserted, deleted and moved; the names in English, Chinese and Korean are
// columns shown on demand.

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
    // Shows the columns of the names in other languages (hidden at first).
    QPushButton *languagesButton = nullptr;

private:
    StopTableModel *m_model = nullptr;
};

} // namespace faruna
