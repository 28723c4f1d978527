/*
 * Serves a route document's fares as editable cells, with either the cash or the IC fares on view
 * at a time. Reads go straight to the document, so no fare is cached here. An edit is parsed by
 * the route rules and handed to the edits object; the document then announces the change, and the
 * constructor's connections turn that into the model's own signals. Switching the kind swaps the
 * fares behind the same rows and columns.
 */
#include "FareGridModel.h"

#include "editor/RouteRules.h"

#include <QColor>
#include <QSize>

namespace faruna {

namespace {
constexpr int StopHeaderWidth = 220; // pixels
}

FareGridModel::FareGridModel(RouteEdits &edits, QObject *parent)
    : RouteTableModel(edits, Rows::Stops, FareCount, parent)
{
    RouteDocument *route = &edits.document();
    // The name heads the row.
    connect(route, &RouteDocument::stopChanged, this,
            [this](int row) { emit headerDataChanged(Qt::Vertical, row, row); });
    // The document speaks of fare numbers from 1, the view of columns from 0: fares 3 to 5 become
    // columns 2 to 4. A change to the kind not on view alters no visible cell and is dropped;
    // setKind has the cells read again when that kind comes up.
    connect(route, &RouteDocument::faresChanged, this,
            [this](int top, int bottom, int left, int right, FareKind kind) {
                if (kind == m_kind)
                    emit dataChanged(index(top, columnOf(left)), index(bottom, columnOf(right)));
            });
    connect(route, &RouteDocument::soundColumnChanged, this,
            [this] { emit headerDataChanged(Qt::Horizontal, 0, FareCount - 1); });
}

void FareGridModel::setKind(FareKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit headerDataChanged(Qt::Horizontal, 0, FareCount - 1);
    // With no stops the last row would be -1, which makes no valid index.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, FareCount - 1));
}

QVariant FareGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The check above must come first: the document indexes its stops without a bounds check.
    const std::int16_t fare = document().fare(index.row(), fareOf(index.column()), m_kind);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return int(fare);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // A zero shows nothing on the panel (and no IC row on the LCD): grey, so the fares stand
        // out.
        if (fare == 0)
            return QColor(0xB0, 0xB0, 0xB0);
        return {};
    default:
        return {};
    }
}

bool FareGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    std::int16_t fare = 0;
    const bool ic = m_kind == FareKind::Ic;
    // The rule puts the parsed number in fare and returns a message on bad input. It is picked by
    // kind, since a cash fare may be -1 while IC fares start at 0.
    if (const auto problem = ic ? RouteRules::icFareProblem(value.toString(), fare)
                                : RouteRules::fareProblem(value.toString(), fare))
        return refuse(index, *problem);
    m_edits.setFares({{index.row(), fareOf(index.column()), fare}},
                     ic ? QStringLiteral("IC 運賃の変更") : QStringLiteral("運賃の変更"), m_kind);
    // No dataChanged here: it comes from the document's faresChanged, which undo and redo raise as
    // well.
    return true;
}

QVariant FareGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= rowCount())
            return {};
        const QString name = document().stop(section).record.StopName;
        if (role == Qt::DisplayRole)
            return QStringLiteral("%1 %2").arg(section + 1).arg(name);
        if (role == Qt::ToolTipRole)
            return name;
        // One width for every row: measuring 301 names at each change of rows would cost more
        // than the change itself. Longer names are cut short (their tool tip has them whole).
        if (role == Qt::SizeHintRole)
            return QSize(StopHeaderWidth, 0);
        return {};
    }
    const int fare = fareOf(section);
    if (m_kind == FareKind::Ic) {
        if (role == Qt::DisplayRole)
            return QString::number(fare);
        if (role == Qt::ToolTipRole)
            return QStringLiteral("IC運賃%1：整理券 %1 番の IC カードの運賃（0：なし）").arg(fare);
        return {};
    }
    if (role == Qt::DisplayRole)
        return fare == document().soundColumn() ? QStringLiteral("%1♪").arg(fare)
                                                : QString::number(fare);
    if (role == Qt::ToolTipRole) {
        if (fare == document().soundColumn())
            return QStringLiteral("運賃%1：送り・戻しのサウンドを選ぶ列").arg(fare);
        return QStringLiteral("運賃%1：整理券 %1 番の運賃").arg(fare);
    }
    return {};
}

} // namespace faruna
