#pragma once
// Setting a route on the console from the editor's rooms, as the operator does: the route and
// section keyed into the keypad readouts, then its リセット. The one place that reaches the
// console's controls.

#include <QString>
#include <optional>

namespace faruna {

class frmCtl;

// The route text as keyed ("12"), the section 1..300. Nothing when the console now runs that
// route from that section; otherwise a line saying it did not (the console has shown its own
// message).
std::optional<QString> setRouteOnConsole(frmCtl &console, const QString &route, int section);

} // namespace faruna
