/*
 * Serves the route's stops to a table view and turns cell edits into calls on the shared
 * RouteEdits. Reads go straight to the RouteDocument, so no cell values are held here. Edits are
 * checked by RouteRules or by the edit call itself, and a problem text that comes back goes to
 * refuse(). setData() emits no dataChanged: the document's signals, connected in the constructor,
 * do that, so a change made elsewhere repaints the same way. The three language columns are looked
 * up in one table before the switches over the other columns.
 */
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
    {u"読み",
     u"液晶表示器で名前の上に出るかな。「停留所名から作る」の放送もこの読みで言います（空なら"
     u"名前のまま）"},
    {u"整理券番号", u"この停留所で出る整理券の番号（0：整理券を出さない）"},
    {u"サウンド（運賃%1）", u"送り・戻しのサウンドを選ぶ列の値（1～3）"},
    {u"無券",
     u"この停留所の整理券を、液晶表示器で番号の代わりに「無券」と出します（1 系統に 1 枚）"},
    {u"英語", u"液晶表示器で日本語のあとに出る英語の名前"},
    {u"中国語", u"液晶表示器に出る中国語（簡体字）の名前"},
    {u"韓国語", u"液晶表示器に出る韓国語の名前"},
};

// Ties a language column to the key the edits use and to the field the text is read from, so
// data() and setData() need no case per language.
struct Foreign
{
    int column;
    StopLanguage language;
    QString StopExtras::*member;
};
constexpr Foreign ForeignNames[] = {
    {StopTableModel::English, StopLanguage::English, &StopExtras::english},
    {StopTableModel::Chinese, StopLanguage::Chinese, &StopExtras::chinese},
    {StopTableModel::Korean, StopLanguage::Korean, &StopExtras::korean},
};

// Null means the column is not a language; callers ask here first and then go on to their switch.
const Foreign *foreignAt(int column)
{
    for (const Foreign &foreign : ForeignNames) {
        if (foreign.column == column)
            return &foreign;
    }
    return nullptr;
}
// A column added without its heading stops the build here. Only the number is checked, so the
// order must be kept by hand.
static_assert(std::size(Headings) == StopTableModel::ColumnCount);
} // namespace

StopTableModel::StopTableModel(RouteEdits &edits, QObject *parent)
    : RouteTableModel(edits, Rows::Stops, ColumnCount, parent)
{
    RouteDocument *route = &edits.document();
    // The signal names just the row, so the whole row is repainted.
    connect(route, &RouteDocument::stopChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); });
    // The Sound cells show one column of the cash fares. With soundColumn() at 3, a change to fare
    // columns 1 to 5 repaints rows top to bottom, while one to columns 4 to 5 repaints nothing.
    connect(route, &RouteDocument::faresChanged, this,
            [this, route](int top, int bottom, int left, int right, FareKind kind) {
                const int sound = route->soundColumn();
                if (kind == FareKind::Cash && sound >= left && sound <= right)
                    emit dataChanged(index(top, Sound), index(bottom, Sound));
            });
    // Another fare column changes both the number in the heading and the values below it. An empty
    // table has no last row to name, hence the row check.
    connect(route, &RouteDocument::soundColumnChanged, this, [this] {
        emit headerDataChanged(Qt::Horizontal, Sound, Sound);
        if (rowCount() > 0)
            emit dataChanged(index(0, Sound), index(rowCount() - 1, Sound));
    });
    // The ticks compare each row with one number held for the route, so a new number may untick
    // one row and tick another.
    connect(route, &RouteDocument::noTicketChanged, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0, NoTicket), index(rowCount() - 1, NoTicket));
    });
}

Qt::ItemFlags StopTableModel::flags(const QModelIndex &index) const
{
    // This column is ticked and not typed into, so it leaves out the editable flag.
    if (index.isValid() && index.column() == NoTicket)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return RouteTableModel::flags(index);
}

QVariant StopTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const EditorStop &stop = document().stop(index.row());
    if (role == Qt::CheckStateRole && index.column() == NoTicket) {
        const int ticket = stop.record.TicketNo;
        // Ticket 0 is ruled out first: noTicket() is 0 once the choice is cleared, and stops that
        // give no ticket would otherwise all show as ticked.
        return ticket != 0 && ticket == document().noTicket() ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (const Foreign *foreign = foreignAt(index.column()))
            return stop.extras.*foreign->member;
        switch (index.column()) {
        case Name:
            return stop.record.StopName;
        case Reading:
            return stop.extras.reading;
        case TicketNo:
            return int(stop.record.TicketNo);
        case Sound:
            return int(stop.record.Fares(document().soundColumn()));
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && (index.column() == TicketNo || index.column() == Sound))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == Name) {
        if (const auto problem = RouteRules::stopNameProblem(stop.record.StopName))
            return *problem;
        // The length is in CP932 bytes, not characters; a kana such as の counts as two.
        return QStringLiteral("%1バイト").arg(toCp932(stop.record.StopName).size());
    }
    if (role == Qt::BackgroundRole && index.column() == Name &&
        RouteRules::stopNameProblem(stop.record.StopName))
        return QColor(0xFF, 0xE0, 0xE0);
    return {};
}

bool StopTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    const int row = index.row();
    if (role == Qt::CheckStateRole && index.column() == NoTicket) {
        const int ticket = document().stop(row).record.TicketNo;
        if (Qt::CheckState(value.toInt()) != Qt::Checked) {
            // Unticking clears the route's number only when this row holds it. With noTicket() at
            // 7, unticking a row with ticket 5 changes nothing.
            if (ticket == document().noTicket())
                m_edits.setNoTicket(0);
            return true;
        }
        if (ticket == 0)
            return refuse(index, QStringLiteral("整理券を出さない停留所（整理券番号 0）は無券に"
                                                "できません。"));
        // The route keeps a single number, so ticking this row also replaces an earlier choice.
        m_edits.setNoTicket(ticket);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    std::optional<QString> problem;
    if (const Foreign *foreign = foreignAt(index.column())) {
        problem = m_edits.setForeignName(row, foreign->language, text);
        return problem ? refuse(index, *problem) : true;
    }
    switch (index.column()) {
    case Name:
        problem = m_edits.setStopName(row, text);
        break;
    case Reading:
        problem = m_edits.setReading(row, text);
        break;
    case TicketNo: {
        std::int16_t ticket = 0;
        // ticket is used only when no problem comes back, so refused text never reaches the
        // document.
        problem = RouteRules::ticketNoProblem(text, ticket);
        if (!problem)
            m_edits.setTicketNo(row, ticket);
        break;
    }
    case Sound: {
        std::int16_t flag = 0;
        problem = RouteRules::fareProblem(text, flag);
        // The value is stored as a cash fare of this row in the current sound column, with its own
        // text for the change.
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
    // Only the title holds a %1 to fill: with soundColumn() at 2 it reads サウンド（運賃2）. The tooltip
    // goes through heading() like the rest.
    if (section == Sound && role == Qt::DisplayRole)
        return Headings[Sound].title.toString().arg(document().soundColumn());
    return heading(Headings, section, role);
}

} // namespace faruna
