#include "StopTableModel.h"

#include "common/Cp932.h"
#include "editor/RouteRules.h"

#include <QColor>

namespace faruna {

StopTableModel::StopTableModel(RouteEdits &edits, QObject *parent) : RouteTableModel(edits, parent)
{
    followStops();
    RouteDocument *route = &edits.document();
    connect(route, &RouteDocument::stopChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); });
    connect(route, &RouteDocument::faresChanged, this,
            [this, route](int top, int bottom, int left, int right) {
                const int sound = route->soundColumn();
                if (sound >= left && sound <= right)
                    emit dataChanged(index(top, Sound), index(bottom, Sound));
            });
    connect(route, &RouteDocument::soundColumnChanged, this, [this] {
        emit headerDataChanged(Qt::Horizontal, Sound, Sound);
        if (rowCount() > 0)
            emit dataChanged(index(0, Sound), index(rowCount() - 1, Sound));
    });
}

int StopTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : document().stopCount();
}

int StopTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StopTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const EditorStop &stop = document().stop(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case Name:
            return stop.record.StopName;
        case Reading:
            return stop.reading;
        case TicketNo:
            return int(stop.record.TicketNo);
        case Sound:
            return int(stop.record.Fares(document().soundColumn()));
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() >= TicketNo)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == Name) {
        if (const auto problem = RouteRules::stopNameProblem(stop.record.StopName))
            return *problem;
        return QStringLiteral("%1バイト").arg(toCp932(stop.record.StopName).size());
    }
    if (role == Qt::BackgroundRole && index.column() == Name &&
        RouteRules::stopNameProblem(stop.record.StopName))
        return QColor(0xFF, 0xE0, 0xE0);
    return {};
}

bool StopTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    const int row = index.row();
    const QString text = value.toString();
    std::optional<QString> problem;
    switch (index.column()) {
    case Name:
        problem = m_edits.setStopName(row, text);
        break;
    case Reading:
        problem = m_edits.setReading(row, text);
        break;
    case TicketNo: {
        std::int16_t ticket = 0;
        problem = RouteRules::ticketNoProblem(text, ticket);
        if (!problem)
            m_edits.setTicketNo(row, ticket);
        break;
    }
    case Sound: {
        std::int16_t flag = 0;
        problem = RouteRules::fareProblem(text, flag);
        if (!problem)
            m_edits.setFares({{row, document().soundColumn(), flag}},
                             QStringLiteral("サウンドの列の変更"));
        break;
    }
    default:
        return false;
    }
    if (problem)
        return refuse(index, *problem);
    return true;
}

Qt::ItemFlags StopTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant StopTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case Name:
            return QStringLiteral("表示器に出る名前（シフトJISで書ける文字）");
        case Reading:
            return QStringLiteral("放送で読み上げる読み方（空なら名前のまま）");
        case TicketNo:
            return QStringLiteral("この停留所で出る整理券の番号（0：整理券を出さない）");
        case Sound:
            return QStringLiteral("送り・戻しのサウンドを選ぶ列の値（1～3）");
        default:
            return {};
        }
    }
    switch (section) {
    case Name:
        return QStringLiteral("停留所名");
    case Reading:
        return QStringLiteral("読み");
    case TicketNo:
        return QStringLiteral("整理券番号");
    case Sound:
        return QStringLiteral("サウンド（運賃%1）").arg(document().soundColumn());
    default:
        return {};
    }
}

} // namespace faruna
