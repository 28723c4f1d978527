#pragma once
// What both stop-name strips of the fare display share: the 432-pixel LED window, the strip of
// 54-pixel dot cells that moves behind it, the 18 x 18 scratch cell a character is printed into
// before it becomes dots, and the scroll that carries a long name through the window.

#include "common/Color.h"
#include "controls/ChimeiScratchCell.h"
#include "controls/ChimeiScroll.h"
#include "controls/ScrollClock.h"

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <algorithm>
#include <cstdint>

class QPainter;
class QTimer;

namespace faruna {

class ChimeiCtlBase : public QWidget
{
    Q_OBJECT

public:
    // Outer control, in pixels.
    static constexpr int ControlWidth = 432;
    static constexpr int ControlHeight = 56;
    // The frame `Picture2` that clips the strip; its width is the scroll window.
    static constexpr int FrameWidth = 432;
    static constexpr int FrameHeight = 58;
    // The strip `Picture1` sits one pixel above the frame's top edge.
    static constexpr int StripTop = -1;
    static constexpr int StripHeight = 56;

    ~ChimeiCtlBase() override;

    // Strip and frame background; setting it erases the strip's dots.
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);
    // Colour of the dots drawn from now on.
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor color);
    // Scroll speed: (Speed \ 200 + Speed / 200) pixels per millisecond step; read at every step.
    std::int16_t Speed() const { return m_speed; }
    void setSpeed(std::int16_t speed);
    // Blank pause before every pass but the first, in milliseconds; read at every pass.
    std::int32_t ScrollStartWait() const { return m_scrollStartWait; }
    void setScrollStartWait(std::int32_t ms);
    // Kept for the host; nothing depends on it.
    std::int16_t Mode() const { return m_mode; }
    void setMode(std::int16_t mode);
    // The frame's 3-D flag (the frame has no border, so it shows nothing); setting it
    // re-applies BackColor to the strip, which erases the dots.
    std::int16_t Appearance() const { return m_appearance; }
    void setAppearance(std::int16_t appearance);
    // Face of every character (0 Gothic, 1 Mincho, 2..4 mixed by character class).
    std::int16_t FontMode() const { return m_fontMode; }
    void setFontMode(std::int16_t mode);
    // Bold name; applied to the scratch cell at once.
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool bold);

    // Shows a stop name. Returns at once: a name longer than the window keeps scrolling from
    // the display timer until the next SetChimei with a non-empty text.
    virtual void SetChimei(const QString &strText) = 0;
    // Repaints the strip.
    void Refresh();

    // The host's design data: one entry per key, values equal to the default omitted.
    virtual void readProperties(const QVariantMap &bag);
    virtual void writeProperties(QVariantMap &bag) const;

    // The scroll's time base (not owned; nullptr restores the machine's monotonic clock).
    void setScrollClock(const ScrollClock *clock);
    // The scroll clock's own time now.
    double clockNowMs() const { return m_clock->nowMs(); }
    // Runs the scroll steps that are due by the clock.
    void advanceScroll();
    // One tick of the display timer: runs the steps due by the frame that has come, timed on
    // the frame grid from the scroll's start rather than by this tick's own clock reading, so
    // every frame moves the strip by the same distance however unevenly the timer fires.
    void advanceFrame();
    // The frame grid's period, milliseconds: the screen's frame time, or a fixed period set
    // here (0 goes back to the screen's).
    int frameMs() const { return m_frameMs; }
    void setFrameMs(int ms) { m_fixedFrameMs = std::max(ms, 0); }
    bool isScrolling() const { return m_scroll.running(); }

    // What the strip holds and where it stands (frame coordinates, pixels).
    const QImage &stripImage() const { return m_strip; }
    int stripX() const { return m_scroll.x(); }
    int stripWidth() const { return m_strip.width(); }
    // The text of the last SetChimei.
    QString chimei() const { return m_text; }
    // What the window shows now, frame background included (ControlWidth x ControlHeight).
    QImage windowImage() const;

    // The panel shown larger: the window takes its design size times scale; the dots are
    // enlarged sharply (each dot a square of the scaled pitch) once per name, and the strip
    // moves by fractions of a design pixel, so the scroll keeps its speed in design pixels.
    void setDisplayScale(double scale);
    double displayScale() const { return m_scale; }
    // Where the strip stands on the enlarged window, in screen pixels.
    int displayStripX() const;

    // The clock time of what the window shows now: the frame last moved to while a name
    // scrolls (a frame may be due a little ahead of the clock), else the clock's own time.
    double shownAtMs() const;
    // Draws the window as it shows at scrollClockMs on the scroll clock and at scale, its
    // top-left corner at topLeft, as the window itself would: the scroll is worked out for that
    // time (seeking back runs it again from the start of the pass), and neither the window nor
    // its scroll is touched. At the time and scale the window shows, the pixels are the window's.
    void paintAt(QPainter &painter, const QPoint &topLeft, double scale,
                 double scrollClockMs) const;
    // What paintAt draws, as parts: the window filled with BackColor and stripAt(scale) standing
    // at (stripXAt(scrollClockMs, scale), the scaled StripTop) inside it.
    const QImage &stripAt(double scale) const { return stripAtScale(scale); }
    int stripXAt(double scrollClockMs, double scale) const;
    // The scroll as it stands at scrollClockMs, as stripXAt works it out.
    ChimeiScroll scrollAt(double scrollClockMs) const
    {
        return m_scroll.at(scrollClockMs, m_speed, m_scrollStartWait);
    }

signals:
    // Every setter reports the key of its property, as the host's design data names it.
    void propertyChanged(const QString &key);

protected:
    ChimeiCtlBase(ChimeiScroll::Rule rule, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;

    // Clears the strip to BackColor at the given width (the strip keeps its width otherwise).
    void clearStrip(int width);
    // Draws one piece of the name into the strip at strip coordinates x, y.
    void DrawDot54(int x, int y, const QString &text);
    // Starts the scroll of what the strip holds now.
    void ScrollChimei();
    // Ends any scroll; the strip stands at x.
    void stopScroll(int x);
    // Remembers the text and names the strip after what it shows (prefix included).
    void setTextShown(const QString &text, const QString &shown);

    ChimeiScratchCell &scratch() { return m_scratch; }
    QImage &strip()
    {
        stripChanged();
        return m_strip;
    }
    void emitChanged(const char *key);

private:
    OleColor m_backColor = 0x00404040;
    OleColor m_foreColor = 0x0080C0FF;
    std::int16_t m_speed = 5;
    std::int32_t m_scrollStartWait = 1500;
    std::int16_t m_mode = 0;
    std::int16_t m_appearance = 1;
    std::int16_t m_fontMode = 0;
    bool m_fontBold = false;

    QString m_text;
    QImage m_strip;
    ChimeiScratchCell m_scratch;
    ChimeiScroll m_scroll;
    SteadyScrollClock m_steadyClock;
    const ScrollClock *m_clock = &m_steadyClock;
    QTimer *m_timer = nullptr;
    int m_frameMs = 16; // one frame of the screen, in milliseconds
    int m_fixedFrameMs = 0;
    double m_frameOrigin = 0.0; // clock time of frame 0 of the running scroll
    long long m_frame = 0;      // the last frame shown
    double m_shownAt = 0.0;     // clock time the scroll was last moved to
    double m_scale = 1.0;
    // The strip enlarged for the display scale, made again only after the strip changed.
    mutable QImage m_scaledStrip;
    mutable bool m_scaledStale = true;
    // The strip enlarged for pictures at a scale other than the window's, and for which version
    // of the strip (counted up at every change of its dots).
    mutable QImage m_otherScaledStrip;
    mutable double m_otherScale = 0.0;
    mutable quint64 m_otherScaledVersion = 0;
    quint64 m_stripVersion = 1;
    // The window rows from the strip's first row with a dot to its last: outside them the
    // window shows the background wherever the strip stands.
    mutable int m_inkTop = 0;
    mutable int m_inkBottom = 0;
    mutable bool m_inkStale = true;
    void findInkRows() const;
    void stripChanged();
    const QImage &displayStrip() const;
    const QImage &stripAtScale(double scale) const;
    // Brings the window up to date after the strip moved from shownBefore (window pixels): the
    // pixels on the screen are shifted along and only the columns that come into view are drawn.
    void updateMovedStrip(int shownBefore);
};

} // namespace faruna
