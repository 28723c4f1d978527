#pragma once
// Which screen the panel goes to and how large it can be there. The placement rules work on
// plain rectangles, so they are tested without screens.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QScreen;
class QWidget;

namespace faruna {

namespace PanelScreens {

// A window counts as reachable when at least this much of it (or all of it, if smaller) lies on
// one screen: enough to see it and grab it with the mouse.
inline constexpr int MinVisibleWidth = 48;
inline constexpr int MinVisibleHeight = 24;

// The largest scale at which a panel of design size fits into area, kept to the display scale
// range.
double fitScale(const QSize &panel, const QSize &area);

// Where a window of the given rectangle should stand: where it is when enough of it lies on one
// of areas; otherwise moved onto the area nearest to it (areas[fallback] when none is near),
// as far as it fits there. areas empty: unchanged.
QPoint reachablePosition(const QRect &window, const QList<QRect> &areas, int fallback);

// Moves window the least so that it lies inside area where it fits (top-left first).
QPoint keepInside(const QRect &window, const QRect &area);

// The screen of that name; the primary screen when no screen has it now.
QScreen *screenNamed(const QString &name);
// The screen a top-level window's centre lies on, else the primary screen.
QScreen *screenOf(const QWidget &window);
// How the menu names a screen: its name and size in pixels.
QString menuCaption(const QScreen &screen, int index);

} // namespace PanelScreens

} // namespace faruna
