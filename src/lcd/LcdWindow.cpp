#include "LcdWindow.h"

#include "common/DisplayScale.h"
#include "common/WindowShape.h"
#include "display/DisplayController.h"
#include "display/DisplayModel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>
#include <cmath>

namespace faruna {

LcdWindow::LcdWindow(DisplayModel &model, QWidget *parent)
    : DisplayWindow(parent, Qt::Window | Qt::FramelessWindowHint), m_model(model),
      m_wallClock([] { return QTime::currentTime(); })
{
    setObjectName(QStringLiteral("LcdWindow"));
    setWindowTitle(QStringLiteral("ファルナ 液晶表示器"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    resize(lcd::DesignSize);
    shapeToBezel();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LcdWindow::refresh);
    m_prepare.setSingleShot(true);
    connect(&m_prepare, &QTimer::timeout, this, &LcdWindow::prepareNextStop);
    connect(&m_model, &DisplayModel::changed, this,
            [this](DisplayFields fields, quint64) { modelChanged(int(fields)); });
    if (!m_model.state().routeDataFile.isEmpty())
        loadExtras();
    m_stopSinceMs = m_clock->nowMs();
    schedule();
}

LcdWindow::~LcdWindow() = default;

void LcdWindow::setController(DisplayController *controller)
{
    m_controller = controller;
}

void LcdWindow::setOptions(const lcd::Options &options)
{
    m_options = options;
    refresh();
}

void LcdWindow::setClock(ScrollClock *clock)
{
    m_clock = clock ? clock : &m_steady;
    m_stopSinceMs = m_clock->nowMs();
    refresh();
}

void LcdWindow::setWallClock(std::function<QTime()> clock)
{
    m_wallClock = std::move(clock);
    refresh();
}

void LcdWindow::modelChanged(int changed)
{
    const DisplayFields fields = DisplayFields::fromInt(changed);
    // Every route setting starts with its lamp test: the route's extras are read again then, so
    // an edited file shows at the next setting of the same route.
    if (fields & DisplayField::Route ||
        (fields & DisplayField::LampTest && m_model.state().lampTest))
        loadExtras();
    // A new stop starts on its first page, in Japanese.
    if (fields & (DisplayField::Route | DisplayField::Record | DisplayField::StopName))
        m_stopSinceMs = m_clock->nowMs();
    refresh();
    // While the lamp test shows, the route's first stop is drawn ahead; after a step, the next.
    if (fields & DisplayField::Record ||
        (fields & DisplayField::LampTest && m_model.state().lampTest))
        m_prepare.start(0);
}

void LcdWindow::prepareNextStop()
{
    const DisplayState &now = m_model.state();
    const bool first = now.lampTest;
    if (now.erased || now.routeStops.isEmpty() ||
        (!first && (now.record < 1 || now.record >= now.routeStops.size())))
        return;
    DisplayState next = now;
    next.lampTest = false;
    next.record = std::int16_t(first ? 1 : now.record + 1);
    next.stopName = now.routeStops[next.record - 1];
    // The first stop is shown without the prefix; from the second on it stands as chosen. Its
    // fares come with it: the frames and their numbers are what can be drawn ahead.
    next.tsugiwa = !first && (now.record >= 2 ? now.tsugiwa : true);
    const QTime wall = m_wallClock ? m_wallClock() : QTime();
    const auto languages = lcd::stopLanguages(m_extras, next.record);
    for (size_t i = 0; i < languages.size(); ++i) {
        const lcd::Content content =
            lcd::compose(next, m_extras, m_options, double(i) * m_options.languageMs, wall);
        if (m_scratch.size() != scaledSize(lcd::DesignSize, m_scale))
            m_scratch = QImage(scaledSize(lcd::DesignSize, m_scale), QImage::Format_RGB32);
        QPainter scratch(&m_scratch);
        m_painter.paint(scratch, content, m_scale);
    }
}

void LcdWindow::loadExtras()
{
    m_extras = {};
    m_extrasProblem.clear();
    const QString hy3 = m_model.state().routeDataFile;
    if (hy3.isEmpty())
        return;
    RouteExtrasRead read = readRouteExtrasFile(routeExtrasPath(hy3));
    if (read.status == RouteExtrasRead::Status::Loaded)
        m_extras = std::move(read.extras);
    else if (read.status == RouteExtrasRead::Status::Refused)
        m_extrasProblem = read.error;
    setToolTip(m_extrasProblem);
}

lcd::Content LcdWindow::contentAt(double clockMs) const
{
    const double wallOffset = clockMs - m_clock->nowMs();
    const QTime wall = m_wallClock ? m_wallClock() : QTime();
    const QTime shownTime = wall.isValid() ? wall.addMSecs(int(std::lround(wallOffset))) : wall;
    // The notice line holds a short text; the whole reason is in the tool tip.
    const QString problem =
        m_extrasProblem.isEmpty() ? QString() : QStringLiteral("追加データを読めません");
    return lcd::compose(m_model.state(), m_extras, m_options, clockMs - m_stopSinceMs, shownTime,
                        problem);
}

lcd::Content LcdWindow::content() const
{
    return contentAt(m_clock->nowMs());
}

void LcdWindow::refresh()
{
    const lcd::Content now = content();
    if (!(now == m_shown)) {
        m_shown = now;
        setAccessibleName(now.prefix + now.name);
        // Only what differs from the picture on the surface is drawn again, at the next paint.
        if (m_surfaceScale == m_scale && !m_surface.isNull())
            update(m_painter.changes(&m_drawn, m_shown, m_scale).translated(m_origin));
        else
            update();
    }
    schedule();
}

void LcdWindow::schedule()
{
    const double now = m_clock->nowMs();
    double next = lcd::nextChangeMs(m_model.state(), m_extras, m_options, now - m_stopSinceMs);
    // The time shown changes at the next minute.
    const QTime wall = m_wallClock ? m_wallClock() : QTime();
    if (wall.isValid()) {
        const double toMinute = 60000.0 - (wall.second() * 1000 + wall.msec());
        next = next < 0 ? toMinute : std::min(next, toMinute);
    }
    if (next < 0) {
        m_timer.stop();
        return;
    }
    m_timer.start(std::max(1, int(std::ceil(next))));
}

void LcdWindow::setDisplayGeometry(double scale, const QPoint &origin, const QSize &windowSize)
{
    if (!(scale >= MinDisplayScale && scale <= MaxDisplayScale))
        return;
    m_scale = scale;
    m_origin = origin;
    setFixedSize(windowSize);
    shapeToBezel();
    m_surfaceScale = 0.0; // drawn again whole at the next paint
    update();
}

void LcdWindow::shapeToBezel()
{
    // The bezel's corners are rounded with a radius of 10 design pixels.
    const QRect face(m_origin, scaledSize(lcd::DesignSize, m_scale));
    shapeWindowToFace(*this, face, faceShape(face, scaledEdge(20, m_scale)));
}

QImage LcdWindow::panelImage()
{
    return m_painter.render(m_shown, m_scale);
}

double LcdWindow::liveTimeMs() const
{
    return m_clock->nowMs();
}

QImage LcdWindow::renderAt(double clockMs, double scale)
{
    if (!(scale >= MinDisplayScale && scale <= MaxDisplayScale))
        return {};
    return m_painter.render(contentAt(clockMs), scale);
}

void LcdWindow::paintEvent(QPaintEvent *event)
{
    if (m_surfaceScale != m_scale || m_surface.isNull()) {
        // Opaque, on the black behind the bezel's corners: copied, not blended, to the window.
        m_surface = QImage(scaledSize(lcd::DesignSize, m_scale), QImage::Format_RGB32);
        m_painter.update(m_surface, nullptr, m_shown, m_scale);
        m_surfaceScale = m_scale;
    } else if (!(m_drawn == m_shown)) {
        m_painter.update(m_surface, &m_drawn, m_shown, m_scale);
    }
    m_drawn = m_shown;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Around the unit in full screen the screen is black.
    const QRect face(m_origin, m_surface.size());
    for (const QRect &asked : event->region()) {
        fillAroundFace(painter, asked, face);
        const QRect shown = asked.intersected(face);
        if (!shown.isEmpty())
            painter.drawImage(shown.topLeft(), m_surface, shown.translated(-m_origin));
    }
}

void LcdWindow::closeEvent(QCloseEvent *event)
{
    // Like the panel, the display is closed only with the program.
    event->ignore();
}

void LcdWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool forward = key == Qt::Key_Right || key == Qt::Key_PageDown;
    const bool back = key == Qt::Key_Left || key == Qt::Key_PageUp;
    if (m_controller && (forward || back) && event->modifiers() == Qt::NoModifier) {
        m_controller->step(forward ? StepDirection::Forward : StepDirection::Back);
        event->accept();
        return;
    }
    DisplayWindow::keyPressEvent(event);
}

void LcdWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragByFace(event);
}

void LcdWindow::moveEvent(QMoveEvent *event)
{
    DisplayWindow::moveEvent(event);
    if (!(windowState() & Qt::WindowFullScreen))
        emit moved(pos());
}

} // namespace faruna
