#include "ChimeiCtlBase.h"

#include "common/DisplayScale.h"
#include "controls/ChimeiLayout.h"
#include "controls/SharpScale.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace faruna {

namespace {

// Defaults of the host's design data (a new instance starts with other colours).
constexpr OleColor BagBackColor = 0x00808080;
constexpr OleColor BagForeColor = 0x0000BEFF;
constexpr std::int16_t BagSpeed = 5;
constexpr std::int32_t BagScrollStartWait = 1500;
constexpr std::int16_t BagMode = 0;
constexpr std::int16_t BagAppearance = 1;
constexpr std::int16_t BagFontMode = 0;
constexpr bool BagFontBold = false;

QRgb rgbOf(OleColor color)
{
    return toQColor(color).rgb() | 0xFF000000u;
}

// The timer moves the strip once per frame of the screen it is on.
int displayIntervalMs(const QWidget *widget)
{
    const QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    double rate = screen ? screen->refreshRate() : 60.0;
    if (!(rate >= 20.0 && rate <= 250.0))
        rate = 60.0;
    return std::clamp(int(std::lround(1000.0 / rate)), 4, 50);
}

} // namespace

ChimeiCtlBase::ChimeiCtlBase(ChimeiScroll::Rule rule, QWidget *parent)
    : QWidget(parent), m_strip(FrameWidth, StripHeight, QImage::Format_RGB32), m_scroll(rule)
{
    resize(ControlWidth, ControlHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_strip.fill(rgbOf(m_backColor));
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ChimeiCtlBase::advanceFrame);
}

ChimeiCtlBase::~ChimeiCtlBase() = default;

void ChimeiCtlBase::emitChanged(const char *key)
{
    emit propertyChanged(QString::fromLatin1(key));
}

void ChimeiCtlBase::setBackColor(OleColor color)
{
    m_backColor = color;
    clearStrip(m_strip.width());
    emitChanged("BackColor");
}

void ChimeiCtlBase::setForeColor(OleColor color)
{
    m_foreColor = color;
    emitChanged("ForeColor");
}

void ChimeiCtlBase::setSpeed(std::int16_t speed)
{
    m_speed = speed;
    emitChanged("Speed");
}

void ChimeiCtlBase::setScrollStartWait(std::int32_t ms)
{
    m_scrollStartWait = ms;
    emitChanged("ScrollStartWait");
}

void ChimeiCtlBase::setMode(std::int16_t mode)
{
    m_mode = mode;
    emitChanged("Mode");
}

void ChimeiCtlBase::setAppearance(std::int16_t appearance)
{
    // The frame has no border, so the flag changes nothing visible; re-applying the
    // background still wipes the dots, as it always did.
    m_appearance = appearance;
    clearStrip(m_strip.width());
    emitChanged("Appearance");
}

void ChimeiCtlBase::setFontMode(std::int16_t mode)
{
    m_fontMode = mode;
    emitChanged("FontMode");
}

void ChimeiCtlBase::setFontBold(bool bold)
{
    m_fontBold = bold;
    m_scratch.setBold(bold);
    emitChanged("FontBold");
}

void ChimeiCtlBase::Refresh()
{
    update();
}

void ChimeiCtlBase::readProperties(const QVariantMap &bag)
{
    m_backColor = bag.value(QStringLiteral("BackColor"), BagBackColor).toUInt();
    m_foreColor = bag.value(QStringLiteral("ForeColor"), BagForeColor).toUInt();
    m_speed = std::int16_t(bag.value(QStringLiteral("Speed"), BagSpeed).toInt());
    m_scrollStartWait = bag.value(QStringLiteral("ScrollStartWait"), BagScrollStartWait).toInt();
    m_mode = std::int16_t(bag.value(QStringLiteral("Mode"), BagMode).toInt());
    m_appearance = std::int16_t(bag.value(QStringLiteral("Appearance"), BagAppearance).toInt());
    m_fontMode = std::int16_t(bag.value(QStringLiteral("FontMode"), BagFontMode).toInt());
    m_fontBold = bag.value(QStringLiteral("FontBold"), BagFontBold).toBool();
    // The scratch cell takes the loaded bold too, so the first name is drawn as every later one.
    m_scratch.setBold(m_fontBold);
    clearStrip(m_strip.width());
}

void ChimeiCtlBase::writeProperties(QVariantMap &bag) const
{
    auto put = [&bag](const char *key, const QVariant &value, const QVariant &fallback) {
        if (value != fallback)
            bag.insert(QString::fromLatin1(key), value);
    };
    put("BackColor", QVariant::fromValue<uint>(m_backColor),
        QVariant::fromValue<uint>(BagBackColor));
    put("ForeColor", QVariant::fromValue<uint>(m_foreColor),
        QVariant::fromValue<uint>(BagForeColor));
    put("Speed", int(m_speed), int(BagSpeed));
    put("ScrollStartWait", int(m_scrollStartWait), int(BagScrollStartWait));
    put("Mode", int(m_mode), int(BagMode));
    put("Appearance", int(m_appearance), int(BagAppearance));
    put("FontMode", int(m_fontMode), int(BagFontMode));
    put("FontBold", m_fontBold, BagFontBold);
}

void ChimeiCtlBase::setScrollClock(const ScrollClock *clock)
{
    const double before = m_clock->nowMs();
    m_clock = clock ? clock : &m_steadyClock;
    // A running scroll goes on from where it stands on the new clock's time line.
    if (m_scroll.running()) {
        m_scroll.rebase(m_clock->nowMs() - before);
        m_frameOrigin += m_clock->nowMs() - before;
        m_shownAt += m_clock->nowMs() - before;
    }
}

void ChimeiCtlBase::advanceScroll()
{
    const int shownBefore = displayStripX();
    // A clock set back (only a test's can be) leaves the strip where it stands.
    m_shownAt = std::max(m_shownAt, m_clock->nowMs());
    m_scroll.advance(m_shownAt, m_speed, m_scrollStartWait);
    updateMovedStrip(shownBefore);
    if (!m_scroll.running())
        m_timer->stop();
}

void ChimeiCtlBase::advanceFrame()
{
    const double now = m_clock->nowMs();
    // The frame this tick stands for: the nearest one on the grid, so a tick a few
    // milliseconds early or late shows the same position; a tick that comes too soon still
    // shows the next frame, but never more than one frame ahead of the clock. Frames dropped
    // under load are caught up in one step.
    const double elapsed = (now - m_frameOrigin) / m_frameMs;
    long long frame = std::llround(elapsed);
    const auto ahead = static_cast<long long>(std::floor(elapsed)) + 1;
    frame = std::min(std::max(frame, m_frame + 1), ahead);
    m_frame = frame;
    const double frameTime = m_frameOrigin + double(frame) * m_frameMs;
    const int pass = m_scroll.pass();
    const int shownBefore = displayStripX();
    m_shownAt = std::max(m_shownAt, frameTime);
    m_scroll.advance(frameTime, m_speed, m_scrollStartWait);
    updateMovedStrip(shownBefore);
    // A pass that begins after a pause gets a grid of its own, so its first frame moves as
    // far as every other: frame 1 covers the pass's first frameMs steps.
    if (m_scroll.pass() != pass && m_scroll.nextStepAt() > frameTime) {
        m_frameOrigin = m_scroll.nextStepAt() - 1.0;
        m_frame = 0;
    }
    if (!m_scroll.running()) {
        m_timer->stop();
        return;
    }
    // During the pause between passes nothing moves: sleep through it instead of ticking.
    const double due = m_scroll.nextStepAt() - now;
    const int next = due > m_frameMs ? int(std::ceil(due)) : m_frameMs;
    if (m_timer->interval() != next || !m_timer->isActive())
        m_timer->start(next);
}

QImage ChimeiCtlBase::windowImage() const
{
    QImage image(ControlWidth, ControlHeight, QImage::Format_RGB32);
    image.fill(rgbOf(m_backColor));
    QPainter painter(&image);
    painter.drawImage(QPoint(m_scroll.x(), StripTop), m_strip);
    return image;
}

void ChimeiCtlBase::setDisplayScale(double scale)
{
    if (!(scale >= MinDisplayScale && scale <= MaxDisplayScale) || scale == m_scale)
        return;
    m_scale = scale;
    m_scaledStale = true;
    m_inkStale = true;
    resize(scaledSize(QSize(ControlWidth, ControlHeight), scale));
    update();
}

int ChimeiCtlBase::displayStripX() const
{
    return m_scale == 1.0 ? m_scroll.x() : scaledEdge(m_scroll.shownPosition(), m_scale);
}

double ChimeiCtlBase::shownAtMs() const
{
    return m_scroll.running() ? m_shownAt : m_clock->nowMs();
}

int ChimeiCtlBase::stripXAt(double scrollClockMs, double scale) const
{
    const ChimeiScroll scroll = m_scroll.at(scrollClockMs, m_speed, m_scrollStartWait);
    return scale == 1.0 ? scroll.x() : scaledEdge(scroll.shownPosition(), scale);
}

void ChimeiCtlBase::paintAt(QPainter &painter, const QPoint &topLeft, double scale,
                            double scrollClockMs) const
{
    if (!(scale >= MinDisplayScale && scale <= MaxDisplayScale))
        return;
    const ChimeiScroll scroll = m_scroll.at(scrollClockMs, m_speed, m_scrollStartWait);
    const int x = scale == 1.0 ? scroll.x() : scaledEdge(scroll.shownPosition(), scale);
    const QRect window(topLeft, scaledSize(QSize(ControlWidth, ControlHeight), scale));
    painter.save();
    painter.setClipRect(window, Qt::IntersectClip);
    painter.fillRect(window, toQColor(m_backColor));
    painter.drawImage(topLeft + QPoint(x, scaledEdge(StripTop, scale)), stripAtScale(scale));
    painter.restore();
}

void ChimeiCtlBase::updateMovedStrip(int shownBefore)
{
    const int shown = displayStripX();
    if (shown == shownBefore)
        return;
    findInkRows();
    // Only the rows that hold dots change, and only where the strip was or is now: the blank
    // window on either side of a name that is coming in or going out stays as it is.
    const int width = m_scale == 1.0 ? m_strip.width() : scaledEdge(m_strip.width(), m_scale);
    const QRect before(shownBefore, m_inkTop, width, m_inkBottom - m_inkTop);
    const QRect after(shown, m_inkTop, width, m_inkBottom - m_inkTop);
    const QRect moved = before.united(after).intersected(rect());
    if (!before.intersects(rect()) && !after.intersects(rect()))
        return; // out of the window before and after: nothing shown changes
    // What the window shows there is the same picture moved sideways: the pixels already on
    // the screen are moved along and only the columns that come into view are drawn.
    scroll(shown - shownBefore, 0, moved);
}

void ChimeiCtlBase::findInkRows() const
{
    if (!m_inkStale)
        return;
    const QRgb background = rgbOf(m_backColor);
    int first = -1;
    int last = -1;
    for (int y = 0; y < m_strip.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(m_strip.constScanLine(y));
        if (std::any_of(line, line + m_strip.width(),
                        [background](QRgb pixel) { return pixel != background; })) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    if (first < 0) {
        m_inkTop = m_inkBottom = 0; // a blank strip looks the same wherever it stands
    } else {
        // Where the enlarged strip puts those rows (it stands at the scaled StripTop).
        m_inkTop = scaledEdge(first, m_scale) + scaledEdge(StripTop, m_scale);
        m_inkBottom = scaledEdge(last + 1, m_scale) + scaledEdge(StripTop, m_scale);
    }
    m_inkStale = false;
}

void ChimeiCtlBase::stripChanged()
{
    m_scaledStale = true;
    m_inkStale = true;
    ++m_stripVersion;
}

const QImage &ChimeiCtlBase::stripAtScale(double scale) const
{
    if (scale == m_scale)
        return displayStrip();
    if (scale == 1.0)
        return m_strip;
    if (m_otherScale != scale || m_otherScaledVersion != m_stripVersion) {
        m_otherScaledStrip = scalePixelsSharp(m_strip, scale);
        m_otherScale = scale;
        m_otherScaledVersion = m_stripVersion;
    }
    return m_otherScaledStrip;
}

const QImage &ChimeiCtlBase::displayStrip() const
{
    if (m_scale == 1.0)
        return m_strip;
    if (m_scaledStale) {
        m_scaledStrip = scalePixelsSharp(m_strip, m_scale);
        m_scaledStale = false;
    }
    return m_scaledStrip;
}

void ChimeiCtlBase::paintEvent(QPaintEvent *event)
{
    // The frame shows its background wherever the strip does not cover it; the strip is
    // drawn already and is only copied here.
    QPainter painter(this);
    const QImage &image = displayStrip();
    const QRect stripRect(displayStripX(), scaledEdge(StripTop, m_scale), image.width(),
                          image.height());
    const QRegion frame = QRegion(event->rect()).subtracted(stripRect);
    for (const QRect &r : frame)
        painter.fillRect(r, toQColor(m_backColor));
    const QRect shown = stripRect.intersected(event->rect());
    if (!shown.isEmpty())
        painter.drawImage(shown.topLeft(), image, shown.translated(-stripRect.topLeft()));
}

void ChimeiCtlBase::setTextShown(const QString &text, const QString &shown)
{
    m_text = text;
    setAccessibleName(shown);
}

void ChimeiCtlBase::clearStrip(int width)
{
    if (width != m_strip.width())
        m_strip = QImage(width, StripHeight, QImage::Format_RGB32);
    m_strip.fill(rgbOf(m_backColor));
    stripChanged();
    update();
}

void ChimeiCtlBase::DrawDot54(int x, int y, const QString &text)
{
    m_scratch.Cls();
    if (text.isEmpty())
        return;
    const QString piece = horizontalForm(text);
    m_scratch.setFaceName(faceName(faceForPiece(m_fontMode, piece)));
    m_scratch.setBold(m_fontBold);
    m_scratch.Print(piece);
    m_scratch.stampDots(m_strip, x, y, rgbOf(m_foreColor));
    stripChanged();
}

void ChimeiCtlBase::ScrollChimei()
{
    if (m_speed == 0)
        setSpeed(1);
    m_frameOrigin = m_clock->nowMs();
    m_frame = 0;
    m_shownAt = m_frameOrigin;
    m_scroll.start(m_frameOrigin, m_strip.width(), FrameWidth);
    update();
    m_frameMs = m_fixedFrameMs > 0 ? m_fixedFrameMs : displayIntervalMs(this);
    m_timer->start(m_frameMs);
}

void ChimeiCtlBase::stopScroll(int x)
{
    m_scroll.stop(x);
    m_timer->stop();
    update();
}

} // namespace faruna
