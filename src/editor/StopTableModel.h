#pragma once
// The stops of the route, one row each: name, reading, ticket number and the value of the fare
// column that chooses the stepping sound.

#include "editor/RouteTableModel.h"

namespace faruna {

class StopTableModel : public RouteTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Name,
        Reading,
        TicketNo,
        Sound,
        ColumnCount
    };

    explicit StopTableModel(RouteEdits &edits, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
};

} // namespace faruna
