#pragma once
// Setting a route on the console from the editor's rooms, as the operator does: through the
// display's controller, which keys the route and section into the console and presses its
// リセット, lamp test and all.

#include <QString>
#include <functional>
#include <optional>

namespace faruna {

class DisplayController;

// What became of a route setting: nothing when the console now runs the route, otherwise the
// line to show (the console's own message, which opens no box for these calls).
using RouteAnswer = std::function<void(const std::optional<QString> &refused)>;

// The route text as keyed ("12"), the section 1..300. The answer comes once the console has
// run the setting (after a lamp test or sound under way, if any).
void setRouteOnConsole(DisplayController &controller, const QString &route, int section,
                       RouteAnswer answer);

} // namespace faruna
