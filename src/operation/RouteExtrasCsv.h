#pragma once
// The route's data beyond the .hy3 as extra columns of the fare spreadsheet: 読み, 英語, 中国語,
// 韓国語 (the stop's reading and names), 無券 (1 at the stop whose ticket is shown as 無券) and
// IC運賃1 ... IC運賃150 (the IC-card fare of each ticket), beside the fare data's own columns.

#include "operation/RouteExtras.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace faruna::extrascsv {

// Column targets of the extra headings, above every target of the fare data's own columns.
constexpr int FirstTarget = 1000;

// The target of a heading (already normalised), 0 when it is none of the extra headings.
int targetOf(const QString &heading);
QString headingOf(int target);

// Puts a cell of stop `stop` (0-based) into extras. Returns a Japanese and English reason when
// the cell cannot stand there. *marksNoTicket is set for a 無券 cell holding 1.
struct CellError
{
    QString japanese;
    QString english;
};
std::optional<CellError> put(RouteExtras &extras, int stop, int target, const QString &cell,
                             bool *marksNoTicket);

// The headings and a stop's cells to write for extras (nothing for empty extras); the 無券 cell
// is 1 at the stop that issues the ticket noTicket names.
QStringList headings(const RouteExtras &extras);
QStringList cells(const RouteExtras &extras, int stop, int ticketNo);

} // namespace faruna::extrascsv
