/*
 * Tries the window at its own spot, then against each side of the rectangle to keep clear, ranking
 * places by overlapped area first and distance moved second.
 */
#include "ClearPlacement.h"

#include "app/PanelScreens.h"

#include <array>

namespace faruna {

namespace {

qint64 covered(const QRect &window, const QRect &keepClear)
{
    const QRect both = window.intersected(keepClear);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

} // namespace

QPoint placeClearOf(const QRect &window, const QRect &keepClear, const QRect &area)
{
    const QSize size = window.size();
    const QPoint own = PanelScreens::keepInside(window, area);
    if (keepClear.isEmpty() || covered(QRect(own, size), keepClear) == 0)
        return own;
    // QRect's bottom() and right() are the last pixels inside, hence the + 1: top 100 and height
    // 50 give bottom() 149, so the window below starts at 150.
    const std::array<QPoint, 4> beside{
        QPoint(own.x(), keepClear.top() - size.height()),
        QPoint(keepClear.left() - size.width(), own.y()),
        QPoint(own.x(), keepClear.bottom() + 1),
        QPoint(keepClear.right() + 1, own.y()),
    };
    QPoint best = own;
    qint64 bestCovered = covered(QRect(own, size), keepClear);
    int bestDistance = 0;
    for (const QPoint &wanted : beside) {
        const QPoint at = PanelScreens::keepInside(QRect(wanted, size), area);
        const qint64 cover = covered(QRect(at, size), keepClear);
        const int distance = (at - own).manhattanLength();
        // The own place starts at distance 0, so equal cover never displaces it; sides equal in
        // both keep the earlier one.
        if (cover < bestCovered || (cover == bestCovered && distance < bestDistance)) {
            best = at;
            bestCovered = cover;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace faruna
