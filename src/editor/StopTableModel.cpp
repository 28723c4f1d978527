#include "StopTableModel.h"

#include "common/Cp932.h"
#include "editor/RouteRules.h"

#include <QColor>
#include <iterator>

namespace faruna {

namespace {
// In the order of the columns; the sound column's title names the fare column it shows.
constexpr RouteTableModel::Heading Headings[] = {
    {u"停留所名", u"表示器に出る名前（シフトJISで書ける文字）"},
    {u"読み", u"放送で読み上げる読み方（空なら名前のまま）"},
    {u"整理券番号", u"この停留所で出る整理券の番号（0：整理券を出さない）"},
    {u"サウンド（運賃%1）", u"送り・戻しのサウンドを選ぶ列の値（1～3）"},
};
static_assert(std::size(Headings) == StopTableModel::ColumnCount);
} // namespace

StopTableModel::StopTableModel(RouteEdits &edits, QObject *parent)
    : RouteTableModel(edits, Rows::Stops, ColumnCount, parent)
{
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

QVariant StopTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == Sound && role == Qt::DisplayRole)
        return Headings[Sound].title.toString().arg(document().soundColumn());
    return heading(Headings, section, role);
}

} // namespace faruna
