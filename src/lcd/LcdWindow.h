#pragma once
// The LCD fare display: a caption-less window with two screens side by side, the fare screen
// (next stop's name cycling through its languages over the ticket frames, paged) and the side
// screen (the coming stops, the time, notices). A second view of the display model: it reads the
// committed state, never the panel's or the console's controls, and steps through the
// controller like the panel's keys.

#include "common/DisplayWindow.h"
#include "controls/ScrollClock.h"
#include "display/FrameSource.h"
#include "lcd/LcdContent.h"
#include "lcd/LcdPainter.h"
#include "operation/RouteExtras.h"

#include <QImage>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <functional>
#include <memory>

namespace faruna {

class DisplayController;
class DisplayModel;

class LcdWindow : public DisplayWindow, public FrameSource
{
    Q_OBJECT

public:
    explicit LcdWindow(DisplayModel &model, QWidget *parent = nullptr);
    ~LcdWindow() override;

    // Where the arrow and page keys on the window step the data; may be unset.
    void setController(DisplayController *controller);

    const lcd::Options &options() const { return m_options; }
    void setOptions(const lcd::Options &options);

    // The time base of paging and the language cycle, and the wall clock of the time shown;
    // tests set their own. The clock is not owned.
    void setClock(ScrollClock *clock);
    void setWallClock(std::function<QTime()> clock);

    // What the screens show now.
    lcd::Content content() const;
    // The route's data beyond the .hy3 as read at the last route setting, and why it could not
    // be read (empty when it was, or when the route has none).
    const RouteExtras &extras() const { return m_extras; }
    QString extrasProblem() const { return m_extrasProblem; }
    // Looks at the clock again: a changed page, language or minute is drawn. The window's
    // timer calls it when the next change is due.
    void refresh();

    // DisplayWindow.
    QSize designSize() const override { return lcd::DesignSize; }
    double displayScale() const override { return m_scale; }
    void setDisplayGeometry(double scale, const QPoint &origin, const QSize &windowSize) override;
    QImage panelImage() override;
    void setWindowedPos(std::optional<QPoint> pos) override { m_windowedPos = pos; }
    std::optional<QPoint> windowedPos() const override { return m_windowedPos; }

    // FrameSource: the time is the window's clock.
    double liveTimeMs() const override;
    QImage renderAt(double clockMs, double scale) override;

signals:
    // The window stands at another place (dragged or moved), not in full screen.
    void moved(const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void modelChanged(int fields);
    void loadExtras();
    lcd::Content contentAt(double clockMs) const;
    void schedule();
    // Draws, while nothing else is to do, what the next stop will show (or, during a route
    // setting's lamp test, the first), so that the step there finds its names drawn already.
    void prepareNextStop();
    // The window cut to the bezel's outline while it is just the unit.
    void shapeToBezel();

    DisplayModel &m_model;
    QPointer<DisplayController> m_controller;
    SteadyScrollClock m_steady;
    ScrollClock *m_clock = &m_steady;
    std::function<QTime()> m_wallClock;
    lcd::Options m_options;
    RouteExtras m_extras;
    QString m_extrasProblem;
    // When the stop on display came up, on m_clock.
    double m_stopSinceMs = 0.0;
    QTimer m_timer;
    QTimer m_prepare;

    double m_scale = 1.0;
    QPoint m_origin;
    std::optional<QPoint> m_windowedPos;

    // What the screens show (m_shown) and what the surface at the window's scale holds
    // (m_drawn): at a paint, only the pieces that differ are drawn again.
    lcd::Painter m_painter;
    lcd::Content m_shown;
    lcd::Content m_drawn;
    QImage m_surface;
    double m_surfaceScale = 0.0;
    QImage m_scratch; // where stops are drawn ahead
};

} // namespace faruna
