#include "app/CornerPlacement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->geometry();
}

} // namespace

TEST(CornerPlacement, TakesTheCornerAgainWhenTheFrameArrives)
{
    QWidget window;
    window.resize(353, 173);
    window.show();
    CornerPlacement::placeBottomRight(window);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.frameGeometry().bottomRight(), screenArea().bottomRight());

    // A frame that grows (as when a window manager decorates the window) keeps the corner.
    // The bare size alone does not move it: widening for the ticket preview keeps the left edge.
    window.resize(400, 200);
    QCoreApplication::processEvents();
    EXPECT_NE(window.frameGeometry().bottomRight(), screenArea().bottomRight());
    // A window manager's frame arrives with a move event: the corner is taken again.
    QMoveEvent decorated(window.pos(), window.pos());
    QCoreApplication::sendEvent(&window, &decorated);
    EXPECT_EQ(window.frameGeometry().bottomRight(), screenArea().bottomRight());
}

TEST(CornerPlacement, AFrameThatOnlyGrowsInHeightKeepsTheCorner)
{
    QWidget window;
    window.resize(353, 173);
    window.show();
    CornerPlacement::placeBottomRight(window);
    QCoreApplication::processEvents();
    ASSERT_EQ(window.frameGeometry().bottomRight(), screenArea().bottomRight());
    // A title bar and nothing at the sides: the width stays, the height grows.
    window.resize(353, 199);
    QMoveEvent decorated(window.pos(), window.pos());
    QCoreApplication::sendEvent(&window, &decorated);
    EXPECT_EQ(window.frameGeometry().bottomRight(), screenArea().bottomRight());
}

TEST(CornerPlacement, LetsGoOnceMovedElsewhere)
{
    QWidget window;
    window.resize(353, 173);
    window.show();
    CornerPlacement::placeBottomRight(window);
    QCoreApplication::processEvents();
    window.move(10, 20);
    QCoreApplication::processEvents();
    window.resize(400, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.pos(), QPoint(10, 20));
}
