// Dragging a display window by its face: the window manager's move (or the window's own
// following) begins only once the pointer has moved a few pixels with the button held; a click,
// however short, starts no move and moves nothing.

#include "common/DisplayWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

// A face of 100 x 50 that drags by any press, with the window manager's part recorded.
class Face : public DisplayWindow
{
public:
    bool windowManager = true;
    int systemMoves = 0;

    QSize designSize() const override { return {100, 50}; }
    double displayScale() const override { return 1.0; }
    void setDisplayGeometry(double, const QPoint &, const QSize &) override {}
    QImage panelImage() override { return {}; }
    void setWindowedPos(std::optional<QPoint>) override {}
    std::optional<QPoint> windowedPos() const override { return std::nullopt; }

protected:
    void mousePressEvent(QMouseEvent *event) override { dragByFace(event); }
    bool startSystemMove() override
    {
        ++systemMoves;
        return windowManager;
    }
};

// The pointer as the window system reports it: at a global place, with or without the left
// button held.
void send(Face &face, QEvent::Type type, QPoint global, bool held)
{
    const QPoint local = global - face.pos();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, button, held ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&face, &event);
}

} // namespace

TEST(DisplayWindowDrag, MovesOnlyOnceThePointerHasMovedWithTheButtonHeld)
{
    const QPoint at(150, 120);
    const struct
    {
        const char *name;
        bool windowManager;
        // Pointer moves after the press, relative to it; true while the button is held.
        std::vector<std::pair<QPoint, bool>> moves;
        bool release;
        int systemMoves;
        QPoint moved; // of the window, by its own following
    } cases[] = {
        {"a click", true, {}, true, 0, {}},
        {"a click that trembles", true, {{{1, 1}, true}, {{2, 1}, true}}, true, 0, {}},
        {"a press and no release yet", true, {}, false, 0, {}},
        {"moved without the button", true, {{{30, 0}, false}}, false, 0, {}},
        {"a drag: the window manager's", true, {{{3, 2}, true}, {{20, 5}, true}}, true, 1, {}},
        {"a drag without a window manager",
         false,
         {{{2, 0}, true}, {{20, 5}, true}},
         true,
         1,
         {20, 5}},
        {"released, then moved", false, {{{20, 5}, true}, {{40, 9}, false}}, true, 1, {20, 5}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        Face face;
        face.windowManager = k.windowManager;
        face.resize(100, 50);
        face.move(100, 100);
        const QPoint start = face.pos();
        send(face, QEvent::MouseButtonPress, at, true);
        QPoint last = at;
        bool released = false;
        for (const auto &[offset, held] : k.moves) {
            if (!held && !released && k.release) {
                send(face, QEvent::MouseButtonRelease, last, false);
                released = true;
            }
            last = at + offset;
            send(face, QEvent::MouseMove, last, held);
        }
        if (k.release && !released)
            send(face, QEvent::MouseButtonRelease, last, false);
        EXPECT_EQ(face.systemMoves, k.systemMoves);
        EXPECT_EQ(face.pos() - start, k.moved);
        // Whatever came before, a move with no button held afterwards moves nothing.
        const QPoint before = face.pos();
        send(face, QEvent::MouseMove, last + QPoint(50, 50), false);
        EXPECT_EQ(face.pos(), before);
        EXPECT_EQ(face.systemMoves, k.systemMoves);
    }
}
