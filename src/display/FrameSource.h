#pragma once
// A view of the display that can be pictured at any moment of the stop-name scroll, without a
// window on the screen: the recorder, the panel page for streams and pictures of the display
// take their frames from it.

#include "controls/ChimeiScroll.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>

namespace faruna {

class FrameSource
{
public:
    virtual ~FrameSource() = default;

    // The display's size at scale 1, pixels.
    virtual QSize designSize() const = 0;
    // The scroll-clock time (milliseconds, as the strip's ScrollClock counts) of what the live
    // view shows now.
    virtual double liveTimeMs() const = 0;
    // The display as it shows at scrollClockMs, drawn at scale (1 is the design size, at most
    // 16): premultiplied ARGB, transparent where the display has no face. Any time may be asked
    // for, earlier than the last one too; the live view and its scroll are left as they are.
    // A null image for a scale out of range.
    virtual QImage renderAt(double scrollClockMs, double scale) = 0;

    // The stop-name strip as a layer of its own, for views that move it themselves: what
    // renderAt draws inside `window` is `background` with `strip` standing at
    // (stripXAt(time, scale), top) in it. `key` changes whenever the strip's pixels or the
    // background change. A null strip when the display has none (the default: a display whose
    // names change whole, such as the LCD, sends every frame from renderAt).
    struct StripLayer
    {
        QRect window;
        QRgb background = 0;
        QImage strip;
        int top = 0;
        qint64 key = 0;
    };
    virtual StripLayer stripLayer(double /*scale*/) const { return {}; }
    // Where the strip stands in its window at scrollClockMs, pixels at scale.
    virtual int stripXAt(double /*scrollClockMs*/, double /*scale*/) const { return 0; }
    // How the strip moves on from scrollClockMs, for views that move it themselves by the same
    // steps: the scroll as it stands then, and the speed and pause of the steps that follow.
    // Carried on with ChimeiScroll's steps it gives stripXAt at every later time until the
    // speed, the pause or the name change. Not running when the strip stands still.
    // clockMs is the scroll clock's own time as the motion is taken (what the view shows may
    // stand a frame ahead of it).
    struct StripMotion
    {
        ChimeiScroll::State scroll;
        int speed = 0;
        int pauseMs = 0;
        double clockMs = 0.0;
    };
    virtual StripMotion stripMotionAt(double /*scrollClockMs*/) const { return {}; }
    // Calls changed (in context's thread, until context goes) whenever the strip's look or the
    // rules of its motion change without the display model hearing of it: speed, pause,
    // colours. Nothing for a display without a strip.
    virtual QMetaObject::Connection watchStrip(QObject * /*context*/,
                                               std::function<void()> /*changed*/)
    {
        return {};
    }
};

} // namespace faruna
