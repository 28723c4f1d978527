#include "RouteTableModel.h"

namespace faruna {

void RouteTableModel::followStops()
{
    RouteDocument *document = &m_edits.document();
    connect(document, &RouteDocument::stopsAboutToBeReset, this, [this] { beginResetModel(); });
    connect(document, &RouteDocument::stopsReset, this, [this] { endResetModel(); });
    connect(document, &RouteDocument::stopsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(document, &RouteDocument::stopsInserted, this, [this] { endInsertRows(); });
    connect(document, &RouteDocument::stopsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(document, &RouteDocument::stopsRemoved, this, [this] { endRemoveRows(); });
    connect(document, &RouteDocument::stopAboutToBeMoved, this, [this](int from, int to) {
        // Qt counts the destination before the move: one further down when moving down.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(document, &RouteDocument::stopMoved, this, [this] { endMoveRows(); });
}

void RouteTableModel::followTape()
{
    RouteDocument *document = &m_edits.document();
    connect(document, &RouteDocument::tapeAboutToBeReset, this, [this] { beginResetModel(); });
    connect(document, &RouteDocument::tapeReset, this, [this] { endResetModel(); });
    connect(document, &RouteDocument::entriesAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(document, &RouteDocument::entriesInserted, this, [this] { endInsertRows(); });
    connect(document, &RouteDocument::entriesAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(document, &RouteDocument::entriesRemoved, this, [this] { endRemoveRows(); });
    connect(document, &RouteDocument::entryAboutToBeMoved, this, [this](int from, int to) {
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(document, &RouteDocument::entryMoved, this, [this] { endMoveRows(); });
    connect(document, &RouteDocument::entryChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
}

} // namespace faruna
