/*
 * Checks that a task scheduled on a window waits for that window's first paint and then runs from
 * the event loop. The tests drive both halves by hand, rendering the window and then processing
 * events, so each can look at the state in between.
 */
#include "app/AfterFirstPaint.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace faruna;

namespace {

// Paints the window as the window system would ask it to, into an image.
void paint(QWidget &window)
{
    // render() delivers a paint to the widget without its being shown.
    QImage image(window.size(), QImage::Format_RGB32);
    window.render(&image);
}

} // namespace

TEST(AfterFirstPaint, TaskRunsOnceFromTheEventLoopAfterTheFirstPaint)
{
    QWidget window;
    window.resize(40, 30);
    int runs = 0;
    AfterFirstPaint::schedule(window, [&runs] { ++runs; });

    // Other events of a window coming up are not its paint.
    QResizeEvent resize(QSize(50, 30), QSize(40, 30));
    QCoreApplication::sendEvent(&window, &resize);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);

    paint(window);
    EXPECT_EQ(runs, 0) << "not inside the paint";
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);

    // A second paint with another turn of the loop would raise the count if the helper were still
    // listening.
    paint(window);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, TasksOfOneWindowAllRunAndTheirHelpersGo)
{
    QWidget window;
    window.resize(40, 30);
    std::vector<int> order;
    AfterFirstPaint::schedule(window, [&order] { order.push_back(1); });
    AfterFirstPaint::schedule(window, [&order] { order.push_back(2); });
    // Each call adds one child object to the window, even when another is already waiting.
    const int helpers = int(window.findChildren<QObject *>().size());
    EXPECT_EQ(helpers, 2);

    paint(window);
    QCoreApplication::processEvents();
    // Deferred deletions are not carried out by processEvents() called outside a running event
    // loop, so they are flushed explicitly before the children are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Sorted because the test demands that both tasks run, not in which order.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(window.findChildren<QObject *>().isEmpty());
}

TEST(AfterFirstPaint, TaskIsDroppedWhenTheWindowGoesFirst)
{
    int runs = 0;
    auto window = std::make_unique<QWidget>();
    window->resize(40, 30);
    AfterFirstPaint::schedule(*window, [&runs] { ++runs; });
    paint(*window);
    // Painted, but gone before the event loop came round.
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}
