#include "RouteTableModel.h"

namespace faruna {

RouteTableModel::RouteTableModel(RouteEdits &edits, Rows rows, int columns, QObject *parent)
    : QAbstractTableModel(parent), m_edits(edits), m_rows(rows), m_columns(columns)
{
    if (rows == Rows::Stops)
        followStops();
    else
        followTape();
}

int RouteTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_rows == Rows::Stops ? document().stopCount() : document().entryCount();
}

int RouteTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

Qt::ItemFlags RouteTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant RouteTableModel::heading(std::span<const Heading> headings, int section, int role)
{
    if (section < 0 || std::size_t(section) >= headings.size())
        return {};
    if (role == Qt::DisplayRole)
        return headings[std::size_t(section)].title.toString();
    if (role == Qt::ToolTipRole)
        return headings[std::size_t(section)].toolTip.toString();
    return {};
}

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
