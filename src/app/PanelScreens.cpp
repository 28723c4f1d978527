/*
 * Computes scales and window positions from plain rectangles, and finds screens through
 * QGuiApplication. reachablePosition leaves a window alone when enough of it shows on one area;
 * otherwise it picks the nearest area and lets keepInside do the placing. The screen lookups fall
 * back to the primary screen, which is null when there is no screen at all.
 */
#include "PanelScreens.h"

#include "common/DisplayScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace faruna::PanelScreens {

double fitScale(const QSize &panel, const QSize &area)
{
    if (panel.isEmpty() || area.isEmpty())
        return MinDisplayScale;
    // The tighter direction decides: 502 x 292 in 1920 x 1080 gives the smaller of 3.824 and
    // 3.698, so 3.698 before the clamp.
    const double scale =
        std::min(double(area.width()) / panel.width(), double(area.height()) / panel.height());
    // Rounded down to a thousandth, so that the scaled panel never exceeds the area.
    const double floored = std::floor(scale * 1000.0) / 1000.0;
    return std::clamp(floored, MinDisplayScale, MaxDisplayScale);
}

QPoint keepInside(const QRect &window, const QRect &area)
{
    auto along = [](int at, int length, int start, int areaLength) {
        // This also keeps the clamp below valid: its upper bound would otherwise fall under its
        // lower one.
        if (length >= areaLength)
            return start;
        return std::clamp(at, start, start + areaLength - length);
    };
    return {along(window.x(), window.width(), area.x(), area.width()),
            along(window.y(), window.height(), area.y(), area.height())};
}

QPoint reachablePosition(const QRect &window, const QList<QRect> &areas, int fallback)
{
    if (areas.isEmpty())
        return window.topLeft();
    const int needWidth = std::min(window.width(), MinVisibleWidth);
    const int needHeight = std::min(window.height(), MinVisibleHeight);
    for (const QRect &area : areas) {
        // Each area is tested alone; parts seen on two screens are not added up.
        const QRect seen = window.intersected(area);
        if (seen.width() >= needWidth && seen.height() >= needHeight)
            return window.topLeft();
    }
    // Off every screen: to the nearest one, measured between the centres.
    int best = std::clamp(fallback, 0, int(areas.size()) - 1);
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < areas.size(); ++i) {
        const QPoint d = areas[i].center() - window.center();
        // The squared distance is enough for comparing, and 64 bits keep the squares from
        // overflowing an int.
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        // Strictly less, so the earlier area wins a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return keepInside(window, areas[best]);
}

QScreen *screenNamed(const QString &name)
{
    if (!name.isEmpty()) {
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen->name() == name)
                return screen;
        }
    }
    return QGuiApplication::primaryScreen();
}

QScreen *screenOf(const QWidget &window)
{
    if (QScreen *screen = QGuiApplication::screenAt(window.geometry().center()))
        return screen;
    return QGuiApplication::primaryScreen();
}

QString menuCaption(const QScreen &screen, int index)
{
    const QSize size = screen.geometry().size();
    // index counts from 0, the caption from 1.
    const QString name =
        screen.name().isEmpty() ? QStringLiteral("モニター %1").arg(index + 1) : screen.name();
    return QStringLiteral("%1 (%2 x %3)").arg(name).arg(size.width()).arg(size.height());
}

} // namespace faruna::PanelScreens
