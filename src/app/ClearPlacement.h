#pragma once
// Where a display window stands when it takes another's place (the LCD the panel's), so that it
// leaves the console uncovered. No widget here.

#include <QPoint>
#include <QRect>

namespace faruna {

// The place for window (its frame) on the screen's area that covers nothing of keepClear: its
// own place (kept on the screen) when that covers nothing; else the nearest of the places just
// above, to the left of, below and to the right of keepClear (each kept on the screen) that
// covers nothing of it; where none does, the one of these that covers least of it.
QPoint placeClearOf(const QRect &window, const QRect &keepClear, const QRect &area);

} // namespace faruna
