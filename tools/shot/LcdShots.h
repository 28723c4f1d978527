#pragma once
// Pictures of the LCD display on made-up routes, for faruna-shot.

#include "lcd/LcdContent.h"

#include <QImage>

namespace faruna {

class App;

// The LCD in the panel's place on a route of `stops` stops (each issuing its ticket, names in
// four languages, IC fares), stepped on to stop `at`, pictured afterMs after the stop came up
// at the size it fills a 1920-pixel-wide screen with.
QImage lcdShot(App &app, int stops, int at, double afterMs, lcd::Theme theme);

} // namespace faruna
