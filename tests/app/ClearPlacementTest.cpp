// Where a display taking the panel's place stands beside the console: its own place when that
// covers nothing of the console, else the nearest place beside it on the screen, else the place
// that covers least.

#include "app/ClearPlacement.h"

#include <gtest/gtest.h>

using namespace faruna;

TEST(ClearPlacement, LeavesTheConsoleUncoveredMovingAsLittleAsItTakes)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize lcd(1280, 376);
    // The console in the bottom-right corner, its frame 360 x 420.
    const QRect console(1560, 660, 360, 420);
    const struct
    {
        const char *name;
        QRect window;
        QRect keepClear;
        QRect area;
        QPoint at;
        bool clear = true;
    } cases[] = {
        {"covers nothing: stays", {QPoint(0, 0), lcd}, console, screen, {0, 0}},
        {"over the console's top: moved up",
         {QPoint(500, 500), lcd},
         console,
         screen,
         {500, 660 - 376}},
        {"beside it, low on the screen: moved left",
         {QPoint(600, 700), lcd},
         console,
         screen,
         {1560 - 1280, 700}},
        {"kept on the screen first, then clear",
         {QPoint(1000, 900), lcd},
         console,
         screen,
         {1560 - 1280, 1080 - 376}},
        {"a console at the top: moved below it",
         {QPoint(600, 10), lcd},
         {1500, 0, 420, 300},
         screen,
         {600, 300}},
        {"no console known", {QPoint(500, 500), lcd}, {}, screen, {500, 500}},
        {"a smaller screen: moved up",
         {QPoint(0, 100), lcd},
         {1000, 400, 366, 368},
         {0, 0, 1366, 768},
         {0, 24}},
        // No place on the screen is clear of it: the place that covers least.
        {"nothing clear",
         {QPoint(0, 100), lcd},
         {700, 300, 366, 468},
         {0, 0, 1366, 768},
         {0, 0},
         false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        const QPoint at = placeClearOf(k.window, k.keepClear, k.area);
        EXPECT_EQ(at, k.at);
        const QRect placed(at, k.window.size());
        EXPECT_EQ(placed.intersects(k.keepClear), !k.clear);
        EXPECT_TRUE(k.area.contains(placed));
    }
}
