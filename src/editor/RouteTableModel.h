#pragma once
// What the three tables of the editor share: they show one route document and change it only
// through its undoable edits. A value a cell refuses is reported with its message, for the
// editor to show at the cell.

#include "editor/RouteEdits.h"

#include <QAbstractTableModel>

namespace faruna {

class RouteTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RouteTableModel(RouteEdits &edits, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_edits(edits)
    {
    }

    RouteEdits &edits() { return m_edits; }
    const RouteDocument &document() const { return m_edits.document(); }

signals:
    // The value typed into index was not taken; message says why.
    void refused(const QModelIndex &index, const QString &message);

protected:
    // The document's stop signals as row changes of this model.
    void followStops();
    // The same for the announcements.
    void followTape();

    bool refuse(const QModelIndex &index, const QString &message)
    {
        emit refused(index, message);
        return false;
    }

    RouteEdits &m_edits;
};

} // namespace faruna
