#pragma once
// A caption-less window that shows one kind of fare display (the LED panel, the LCD unit) at a
// scale: what the view's menu (scale, full screen, monitor, pictures) works on, whichever kind
// the model shows.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <optional>

class QMouseEvent;

namespace faruna {

class DisplayWindow : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The display's face at scale 1, pixels.
    virtual QSize designSize() const = 0;
    virtual double displayScale() const = 0;
    // Every part at its design place and size times scale; the face's top-left corner at origin
    // in a window of windowSize (the scaled face itself, or a whole screen in full screen).
    virtual void setDisplayGeometry(double scale, const QPoint &origin,
                                    const QSize &windowSize) = 0;
    // The face at the current scale, transparent where the display has no face.
    virtual QImage panelImage() = 0;
    // While full screen the window's own place is kept here.
    virtual void setWindowedPos(std::optional<QPoint> pos) = 0;
    virtual std::optional<QPoint> windowedPos() const = 0;

    // How far the pointer moves with the button held before a press on the face drags, pixels.
    static constexpr int DragDistance = 4;

protected:
    // A left press on the face grabs the window once the pointer moves with the button held: the
    // window manager moves it, or, where there is none (or the platform cannot), the window
    // follows the mouse itself. A click without movement moves nothing.
    void dragByFace(QMouseEvent *event);
    // Hands the drag to the window manager; false when there is none to take it.
    virtual bool startSystemMove();
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_dragStartGlobal;
    QPoint m_dragStartPos;
};

} // namespace faruna
