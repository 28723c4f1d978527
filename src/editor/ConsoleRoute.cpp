#include "ConsoleRoute.h"

#include "operation/frmCtl.h"

namespace faruna {

std::optional<QString> setRouteOnConsole(frmCtl &console, const QString &route, int section)
{
    console.Label2[0]->setText(route);
    console.Label2[2]->setText(QString::number(section));
    console.Command1_Click(1);
    const FareData &fare = console.fareData();
    // A refused setting leaves the route in service as it was.
    if (fare.RouteNo == route && fare.SectionNo == section && fare.DataPos == section - 1)
        return std::nullopt;
    return QStringLiteral("系統 %1 を区間 %2 から設定できませんでした。").arg(route).arg(section);
}

} // namespace faruna
