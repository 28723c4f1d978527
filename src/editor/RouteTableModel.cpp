/*
 * Turns the change signals of a route document into the row notices Qt's views need, so a table
 * follows the document without holding a copy of its rows. The constructor picks the signals for
 * stops or for announcements, and follow() connects them to the matching begin and end calls. The
 * document must signal before and after each change, in pairs, because views rely on the row count
 * changing only between the two.
 */
#include "RouteTableModel.h"

namespace faruna {

namespace {
// Filled by position, in the order of RowSignals: before and after for reset, insertion, removal
// and move. Entries of the same signature can be swapped without a compile error.
constexpr RouteTableModel::RowSignals StopSignals{
    &RouteDocument::stopsAboutToBeReset,    &RouteDocument::stopsReset,
    &RouteDocument::stopsAboutToBeInserted, &RouteDocument::stopsInserted,
    &RouteDocument::stopsAboutToBeRemoved,  &RouteDocument::stopsRemoved,
    &RouteDocument::stopAboutToBeMoved,     &RouteDocument::stopMoved,
};
constexpr RouteTableModel::RowSignals TapeSignals{
    &RouteDocument::tapeAboutToBeReset,       &RouteDocument::tapeReset,
    &RouteDocument::entriesAboutToBeInserted, &RouteDocument::entriesInserted,
    &RouteDocument::entriesAboutToBeRemoved,  &RouteDocument::entriesRemoved,
    &RouteDocument::entryAboutToBeMoved,      &RouteDocument::entryMoved,
};
} // namespace

RouteTableModel::RouteTableModel(RouteEdits &edits, Rows rows, int columns, QObject *parent)
    : QAbstractTableModel(parent), m_edits(edits), m_rows(rows), m_columns(columns)
{
    follow(rows == Rows::Stops ? StopSignals : TapeSignals);
}

int RouteTableModel::rowCount(const QModelIndex &parent) const
{
    // Cells of a table have no children, so a valid parent must give 0 rows.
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

void RouteTableModel::follow(const RowSignals &rows)
{
    RouteDocument *document = &m_edits.document();
    // With this as the context object, the connections end when the model is destroyed, and the
    // document may outlive it.
    connect(document, rows.aboutToBeReset, this, [this] { beginResetModel(); });
    connect(document, rows.reset, this, [this] { endResetModel(); });
    connect(document, rows.aboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(document, rows.inserted, this, [this] { endInsertRows(); });
    connect(document, rows.aboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(document, rows.removed, this, [this] { endRemoveRows(); });
    // Moving row 1 to 3 passes 4 as the destination; moving 3 to 1 passes 1. Qt rejects a move
    // onto the row's own place, so from and to must differ.
    connect(document, rows.aboutToBeMoved, this, [this](int from, int to) {
        // Qt counts the destination before the move: one further down when moving down.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(document, rows.moved, this, [this] { endMoveRows(); });
}

} // namespace faruna
