/*
 * Asks for a zone per stop and a fare per zone difference, and gives both back as plain vectors;
 * the document is only read. The zone table drives the fare table: each change to a zone runs
 * fitFareRows(), which gives the fare table one row per possible difference. zones() and fares()
 * read the cells anew at each call through one helper, so what they return is within range
 * whatever was typed.
 */
#include "ZoneFareDialog.h"

#include "editor/RouteRules.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace faruna {

namespace {

// A missing cell or text that parseWhole() turns down counts as 0, and the result is then moved
// into low to high. With 0 to 999, 1200 gives 999. The cell keeps the text as typed.
int cellNumber(const QTableWidget *table, int row, int low, int high)
{
    const QTableWidgetItem *item = table->item(row, 0);
    const std::optional<int> number = item ? RouteRules::parseWhole(item->text()) : std::nullopt;
    return std::clamp(number.value_or(0), low, high);
}

QTableWidgetItem *numberItem(int value)
{
    auto *item = new QTableWidgetItem(QString::number(value));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

ZoneFareDialog::ZoneFareDialog(const RouteDocument &document, const std::vector<int> &zones,
                               const std::vector<std::int16_t> &fares, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ゾーン運賃表から作る"));
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(
        QStringLiteral("停留所ごとのゾーンと、ゾーンの差ごとの運賃を入れてください。\n"
                       "整理券 k の運賃は、k 番の整理券を出す停留所からのゾーンの差で決まります。"
                       "\nその停留所より前（まだ乗っていない整理券）は 0 になります。"),
        this);
    layout->addWidget(note);
    auto *tables = new QHBoxLayout;
    layout->addLayout(tables);

    zoneTable = new QTableWidget(document.stopCount(), 1, this);
    zoneTable->setHorizontalHeaderLabels({QStringLiteral("ゾーン")});
    zoneTable->setAccessibleName(QStringLiteral("ゾーン"));
    for (int row = 0; row < document.stopCount(); ++row) {
        zoneTable->setVerticalHeaderItem(
            row, new QTableWidgetItem(
                     QStringLiteral("%1 %2").arg(row + 1).arg(document.stop(row).record.StopName)));
        // Stops past the end of the given zones get their own number: with no zones given, three
        // stops start at 1, 2 and 3, which makes three fare rows.
        const int zone = std::size_t(row) < zones.size() ? zones[std::size_t(row)] : row + 1;
        zoneTable->setItem(row, 0, numberItem(zone));
    }
    zoneTable->horizontalHeader()->setStretchLastSection(true);
    tables->addWidget(zoneTable, 3);

    fareTable = new QTableWidget(0, 1, this);
    fareTable->setHorizontalHeaderLabels({QStringLiteral("運賃")});
    fareTable->setAccessibleName(QStringLiteral("ゾーンの差ごとの運賃"));
    fareTable->horizontalHeader()->setStretchLastSection(true);
    tables->addWidget(fareTable, 2);
    for (std::size_t i = 0; i < fares.size(); ++i) {
        fareTable->insertRow(int(i));
        fareTable->setItem(int(i), 0, numberItem(fares[i]));
    }
    // The given fares may be more or fewer than the zones call for, so the rows are fitted once
    // before any edit.
    fitFareRows();
    // Connected only now because setItem() also sends itemChanged, and fitFareRows() needs
    // fareTable to exist. Fare edits need no such connection, as they do not alter the
    // differences.
    connect(zoneTable, &QTableWidget::itemChanged, this, [this] { fitFareRows(); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("運賃表を作る"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 480);
}

std::vector<int> ZoneFareDialog::zones() const
{
    std::vector<int> zones;
    for (int row = 0; row < zoneTable->rowCount(); ++row)
        zones.push_back(cellNumber(zoneTable, row, 0, 999));
    return zones;
}

std::vector<std::int16_t> ZoneFareDialog::fares() const
{
    std::vector<std::int16_t> fares;
    // The row is the zone difference, so fares()[2] is the fare for a difference of 2. The value
    // is clamped before it is narrowed to 16 bits.
    for (int row = 0; row < fareTable->rowCount(); ++row)
        fares.push_back(static_cast<std::int16_t>(
            cellNumber(fareTable, row, RouteRules::MinFare, RouteRules::MaxFare)));
    return fares;
}

void ZoneFareDialog::fitFareRows()
{
    const std::vector<int> all = zones();
    // A difference of 0 needs a row too, hence the 1 added: zones 2, 3 and 5 give 4 rows, for 0 to
    // 3. Equal zones, or no stops, give one row.
    int span = 1;
    if (!all.empty()) {
        const auto [low, high] = std::minmax_element(all.begin(), all.end());
        span = *high - *low + 1;
    }
    // Rows go from the end, so the fares of the smaller differences keep their places. A fare that
    // is cut is lost; when the span grows again its row starts at 0.
    while (fareTable->rowCount() > span)
        fareTable->removeRow(fareTable->rowCount() - 1);
    while (fareTable->rowCount() < span) {
        const int row = fareTable->rowCount();
        fareTable->insertRow(row);
        fareTable->setItem(row, 0, numberItem(0));
    }
    // All rows are titled here, as those filled in by the constructor have no title yet.
    for (int row = 0; row < fareTable->rowCount(); ++row)
        fareTable->setVerticalHeaderItem(row,
                                         new QTableWidgetItem(QStringLiteral("差 %1").arg(row)));
}

} // namespace faruna
