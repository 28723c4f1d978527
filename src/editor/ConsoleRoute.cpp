/*
 * Forwards a route setting to the display controller and translates its result for the editor: an
 * empty optional for success, the reason text otherwise.
 */
#include "ConsoleRoute.h"

#include "display/DisplayController.h"

namespace faruna {

void setRouteOnConsole(DisplayController &controller, const QString &route, int section,
                       RouteAnswer answer)
{
    // A section that does not print as one to three digits is refused by the controller, and
    // answer then runs before this function returns.
    controller.setRoute(route, QString::number(section),
                        [answer = std::move(answer)](const CommandResult &result) {
                            if (!answer)
                                return;
                            if (result.ok())
                                answer(std::nullopt);
                            else
                                answer(result.reason);
                        });
}

} // namespace faruna
