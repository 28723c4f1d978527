#pragma once
// The fare table as a grid: a row per stop, a column per ticket number (fare k is what the
// holder of ticket k pays at the stop); columns past the tickets may carry other data, such as
// the stepping-sound flag. It shows either the cash fares of the .hy3 or the IC-card fares of the
// route's extras.

#include "editor/RouteTableModel.h"

namespace faruna {

class FareGridModel : public RouteTableModel
{
    Q_OBJECT

public:
    explicit FareGridModel(RouteEdits &edits, QObject *parent = nullptr);

    // Fare number of a column, and back.
    static int fareOf(int column) { return column + 1; }
    static int columnOf(int fare) { return fare - 1; }

    FareKind kind() const { return m_kind; }
    void setKind(FareKind kind);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    FareKind m_kind = FareKind::Cash;
};

} // namespace faruna
