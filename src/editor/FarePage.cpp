/*
 * Puts the fare grid and its tools on one page. The tools have helper functions work out the new
 * cells, from the selected blocks or a zone table, and pass them to the edits object as one named
 * change; the grid then refreshes through its model. Whether cash or IC fares are shown is kept in
 * the model, and the tools ask it there. Messages go to the function given by the owner, and the
 * zone settings are kept between uses of the dialog.
 */
#include "FarePage.h"

#include "common/MessageBox.h"
#include "editor/RouteRules.h"
#include "editor/ZoneFareDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QVBoxLayout>

namespace faruna {

namespace {

const QString Title = QStringLiteral("路線データの編集");
constexpr int ListedFalls = 12; // places named in the warning; the rest are counted

} // namespace

FarePage::FarePage(RouteEdits &edits, std::function<void(const QString &)> tell, QWidget *parent)
    : QWidget(parent), m_edits(edits), m_tell(std::move(tell))
{
    // The order matters: connecting needs the buttons and the model that createControls makes.
    createControls();
    connectControls();
}

void FarePage::createControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    fillButton = new QPushButton(QStringLiteral("範囲を同じ運賃に..."), this);
    fillButton->setToolTip(QStringLiteral("選んだセルをすべて同じ運賃にします"));
    copyDownButton = new QPushButton(QStringLiteral("上の行を下へコピー"), this);
    copyDownButton->setToolTip(
        QStringLiteral("選んだ範囲の一番上の行を、その下の行へ写します（Ctrl+D）"));
    zoneButton = new QPushButton(QStringLiteral("ゾーン運賃表から作る..."), this);
    checkButton = new QPushButton(QStringLiteral("運賃の確認"), this);
    checkButton->setToolTip(QStringLiteral("先へ行くほど運賃が下がっている所を探します"));
    for (QPushButton *button : {fillButton, copyDownButton, zoneButton, checkButton})
        buttons->addWidget(button);
    buttons->addStretch();
    icButton = new QPushButton(QStringLiteral("IC 運賃"), this);
    icButton->setCheckable(true);
    icButton->setToolTip(QStringLiteral("IC カードの運賃（液晶表示器の 2 段目）を表に出します。"
                                        "押し直すと現金の運賃に戻ります"));
    buttons->addWidget(icButton);
    layout->addLayout(buttons);

    m_model = new FareGridModel(m_edits, this);
    m_table = new CellTable(this);
    m_table->setRouteModel(m_model);
    m_table->setMessageSink(m_tell);
    m_table->setAccessibleName(QStringLiteral("運賃"));
    m_table->horizontalHeader()->setDefaultSectionSize(46);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    layout->addWidget(m_table);
}

void FarePage::connectControls()
{
    connect(fillButton, &QPushButton::clicked, this, &FarePage::askAndFill);
    connect(copyDownButton, &QPushButton::clicked, this, &FarePage::copySelectionDown);
    connect(zoneButton, &QPushButton::clicked, this, &FarePage::askZoneTable);
    connect(checkButton, &QPushButton::clicked, this, &FarePage::checkFares);
    // Listens to toggled rather than clicked, so switching the button from code changes the grid
    // too.
    connect(icButton, &QPushButton::toggled, this, [this](bool ic) {
        m_model->setKind(ic ? FareKind::Ic : FareKind::Cash);
        // The zone table and the check are about the cash fares of the .hy3.
        zoneButton->setEnabled(!ic);
        checkButton->setEnabled(!ic);
        m_tell(ic ? QStringLiteral("IC 運賃を表示しています（0 は IC 運賃なし）。")
                  : QStringLiteral("現金の運賃を表示しています。"));
    });
}

bool FarePage::showsIc() const
{
    return m_model->kind() == FareKind::Ic;
}

std::vector<CellRange> FarePage::selectedRanges() const
{
    std::vector<CellRange> ranges;
    // Columns count from 0 and fares from 1: a block over columns 0 to 3 becomes fares 1 to 4.
    for (const CellTable::Rect &rect : m_table->selectedRects())
        ranges.push_back({rect.top, rect.bottom, FareGridModel::fareOf(rect.left),
                          FareGridModel::fareOf(rect.right)});
    return ranges;
}

std::optional<QString> FarePage::fillSelection(const QString &fare)
{
    std::int16_t value = 0;
    // Parsed once for the whole selection, before anything is changed: a refused value leaves the
    // fares as they were.
    if (auto problem = showsIc() ? RouteRules::icFareProblem(fare, value)
                                 : RouteRules::fareProblem(fare, value)) {
        m_tell(*problem);
        return problem;
    }
    m_edits.setFares(fillRange(selectedRanges(), value), QStringLiteral("範囲を同じ運賃に"),
                     m_model->kind());
    return std::nullopt;
}

void FarePage::askAndFill()
{
    // Checked before the dialog opens, so the user is not asked for a fare that has nowhere to go.
    if (selectedRanges().empty()) {
        m_tell(QStringLiteral("運賃を入れるセルを選んでください。"));
        return;
    }
    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("範囲を同じ運賃に"));
    dialog.setLabelText(showsIc() ? QStringLiteral("選んだセルの IC 運賃（0 ～ 9999）：")
                                  : QStringLiteral("選んだセルの運賃（-1 ～ 9999）："));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    const QModelIndex current = m_table->currentIndex();
    // Starts from the current cell's fare in the kind on view, or from 0 when there is no current
    // cell.
    dialog.setTextValue(current.isValid() ? current.data().toString() : QStringLiteral("0"));
    if (dialog.exec() == QDialog::Accepted)
        fillSelection(dialog.textValue());
}

void FarePage::copySelectionDown()
{
    // The kind goes in twice: copyDown reads the source row in it and setFares writes in it. With
    // different kinds, cash fares would land among the IC fares or the reverse.
    m_edits.setFares(copyDown(m_edits.document(), selectedRanges(), m_model->kind()),
                     QStringLiteral("上の行を下へコピー"), m_model->kind());
}

void FarePage::askZoneTable()
{
    // The button is off while IC fares show, but the editor's menu calls this directly, so the
    // kind is checked here as well.
    if (showsIc()) {
        m_tell(QStringLiteral("ゾーン運賃表は現金の運賃を作ります。「IC 運賃」を戻してください。"));
        return;
    }
    if (m_edits.document().stopCount() == 0) {
        m_tell(QStringLiteral("停留所がありません。"));
        return;
    }
    ZoneFareDialog dialog(m_edits.document(), m_zones, m_zoneFares, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    applyZones(dialog.zones(), dialog.fares());
}

void FarePage::applyZones(const std::vector<int> &zones, const std::vector<std::int16_t> &fares)
{
    // Kept before the ticket check, so the dialog is given the same zones and fares again after a
    // refusal here.
    m_zones = zones;
    m_zoneFares = fares;
    if (highestTicket(m_edits.document()) == 0) {
        m_tell(QStringLiteral("整理券を出す停留所がありません。整理券番号を入れてください。"));
        return;
    }
    m_edits.setFares(zoneFares(m_edits.document(), zones, fares),
                     QStringLiteral("ゾーン運賃表から作る"));
}

// An empty result means either that no fare falls or that the IC fares are showing; the message
// tells the two apart.
std::vector<FallingFare> FarePage::checkFares()
{
    // Reached from the menu too, whatever the state of the button.
    if (showsIc()) {
        m_tell(QStringLiteral("運賃の確認は現金の運賃を見ます。「IC 運賃」を戻してください。"));
        return {};
    }
    const std::vector<FallingFare> falls = fallingFares(m_edits.document());
    if (falls.empty()) {
        m_tell(QStringLiteral("運賃が先で下がっている所はありません。"));
        return falls;
    }
    QString text = QStringLiteral("先へ行くと運賃が下がっている所が %1 か所あります。"
                                  "よくあることではないので、確かめてください。\r\n")
                       .arg(falls.size());
    for (std::size_t i = 0; i < falls.size() && i < std::size_t(ListedFalls); ++i) {
        const FallingFare &fall = falls[i];
        text += QStringLiteral("\r\n整理券 %1：%2 → %3（%4行目 %5）")
                    .arg(fall.fare)
                    .arg(fall.before)
                    .arg(fall.value)
                    .arg(fall.row + 1)
                    .arg(m_edits.document().stop(fall.row).record.StopName);
    }
    // With 15 places, 12 are listed and this line counts the other 3.
    if (falls.size() > std::size_t(ListedFalls))
        text += QStringLiteral("\r\nほか %1 か所").arg(falls.size() - ListedFalls);
    // The first place is made current before the message box opens, so it is in view while the
    // user reads the list.
    const QModelIndex first =
        m_model->index(falls.front().row, FareGridModel::columnOf(falls.front().fare));
    m_table->setCurrentIndex(first);
    m_table->scrollTo(first);
    m_tell(QStringLiteral("運賃が先で下がっている所が %1 か所あります。").arg(falls.size()));
    showMessage(this, text, Title, MsgButtons::Ok, MsgIcon::Exclamation);
    return falls;
}

} // namespace faruna
