#pragma once
// 「ゾーン運賃表」: a zone for each stop and a fare for each zone difference, from which the
// whole fare table is made (FareFill's zoneFares).

#include "editor/RouteDocument.h"

#include <QDialog>
#include <QTableWidget>
#include <vector>

namespace faruna {

class ZoneFareDialog : public QDialog
{
    Q_OBJECT

public:
    // zones and fares: what the dialog starts from (a zone per stop; fares by difference).
    ZoneFareDialog(const RouteDocument &document, const std::vector<int> &zones,
                   const std::vector<std::int16_t> &fares, QWidget *parent = nullptr);

    std::vector<int> zones() const;
    std::vector<std::int16_t> fares() const;

    QTableWidget *zoneTable = nullptr;
    QTableWidget *fareTable = nullptr;

private:
    // One fare row per difference the zones make, keeping the fares entered.
    void fitFareRows();
};

} // namespace faruna
