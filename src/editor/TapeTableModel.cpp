/*
 * Shows the tape's entries as table rows and writes edits back through RouteEdits. Each column
 * takes edits in one role only, the check state for Step and the edit role for the others;
 * setData() answers false to the rest. The two flags are written by one call, so an edit to one
 * passes the other along as stored. Repainting follows the document's entryChanged signal, not
 * setData().
 */
#include "TapeTableModel.h"

#include "editor/RouteRules.h"

#include <iterator>

namespace faruna {

namespace {
// In the order of the columns.
constexpr RouteTableModel::Heading Headings[] = {
    {u"放送文", u"読み上げる文"},
    {u"送り", u"この放送で運賃表示も次の停留所へ進める"},
    {u"サウンド", u"放送の前に鳴らすサウンドの番号（1～3、0：なし）"},
};
// The build stops here if a column is added without a heading.
static_assert(std::size(Headings) == TapeTableModel::ColumnCount);
} // namespace

TapeTableModel::TapeTableModel(RouteEdits &edits, QObject *parent)
    : RouteTableModel(edits, Rows::Tape, ColumnCount, parent)
{
    connect(&edits.document(), &RouteDocument::entryChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); });
}

QVariant TapeTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TapeEntry &entry = document().tape()[std::size_t(index.row())];
    switch (index.column()) {
    case Text:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return entry.text;
        return {};
    case Step:
        // A flag other than 0 and 1 stays as the file has it until the box is clicked.
        if (role == Qt::CheckStateRole)
            return entry.stepFlag == 1 ? Qt::Checked : Qt::Unchecked;
        // A flag of 5 shows as an unticked box with 5 beside it, so the odd value stays visible.
        if (role == Qt::DisplayRole && entry.stepFlag != 0 && entry.stepFlag != 1)
            return int(entry.stepFlag);
        return {};
    case Sound:
        // Only 0 is put into words; a number outside 1 to 3, such as 7, is shown as it is.
        if (role == Qt::DisplayRole)
            return entry.soundFlag >= 1 && entry.soundFlag <= 3 ? QString::number(entry.soundFlag)
                   : entry.soundFlag == 0                       ? QStringLiteral("なし")
                                                                : QString::number(entry.soundFlag);
        // The editor gets the bare number, so a cell that reads なし hands it 0.
        if (role == Qt::EditRole)
            return int(entry.soundFlag);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    default:
        return {};
    }
}

bool TapeTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    const int row = index.row();
    const TapeEntry &entry = document().tape()[std::size_t(row)];
    if (index.column() == Text && role == Qt::EditRole) {
        if (const auto problem = m_edits.setEntryText(row, value.toString()))
            return refuse(index, *problem);
        return true;
    }
    if (index.column() == Step && role == Qt::CheckStateRole) {
        // A click stores just 1 or 0. A flag of 5 shows unticked, so ticking it stores 1 and the 5
        // is gone.
        const bool on = value.toInt() == Qt::Checked;
        m_edits.setEntryFlags(row, on ? 1 : 0, entry.soundFlag);
        return true;
    }
    if (index.column() == Sound && role == Qt::EditRole) {
        std::int16_t flag = 0;
        // なし is what the cell shows for 0, so it is taken back as input; soundFlagProblem() then
        // sees "0".
        const QString text =
            value.toString() == QStringLiteral("なし") ? QStringLiteral("0") : value.toString();
        if (const auto problem = RouteRules::soundFlagProblem(text, flag))
            return refuse(index, *problem);
        // The step flag goes back as stored, so a value other than 0 and 1 survives an edit of the
        // sound.
        m_edits.setEntryFlags(row, entry.stepFlag, flag);
        return true;
    }
    return false;
}

Qt::ItemFlags TapeTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Step gets a box and no text editor, since setData() takes no edit-role value for it.
    if (index.column() == Step)
        flags |= Qt::ItemIsUserCheckable;
    else
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TapeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows count from 1 for the user, and other roles get nothing.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    return heading(Headings, section, role);
}

} // namespace faruna
