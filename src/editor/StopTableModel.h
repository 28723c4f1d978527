#pragma once
// The stops of the route, one row each: name, reading, ticket number, the value of the fare
// column that chooses the stepping sound, whether the stop's ticket shows as 無券, and the names
// in English, Chinese and Korean that the LCD display cycles through.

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
        NoTicket,
        English,
        Chinese,
        Korean,
        ColumnCount
    };

    explicit StopTableModel(RouteEdits &edits, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};

} // namespace faruna
