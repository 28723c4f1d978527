#pragma once
// The announcement tape, one row per entry: the words, whether the display steps with it, and
// the pre-announcement sound it rings.

#include "editor/RouteTableModel.h"

namespace faruna {

class TapeTableModel : public RouteTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Text,
        Step,
        Sound,
        ColumnCount
    };

    explicit TapeTableModel(RouteEdits &edits, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
};

} // namespace faruna
