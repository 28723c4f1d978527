/*
 * Applies the view state (scale, fit, full screen, monitor) to the panel window and drives its
 * menu, pictures and recording. Input reaches it through an event filter on the panel; a menu
 * choice or key changes m_state, then the state is applied to the window and remembered. The apply
 * functions read m_state, so it has to be updated before they run. While full screen lasts, the
 * window itself carries its earlier position in windowedPos, which is put back and cleared on the
 * way out. The recorder belongs to one window and is made anew when the view changes windows.
 */
#include "PanelView.h"

#include "app/ClearPlacement.h"
#include "app/PanelScreens.h"
#include "common/DisplayScale.h"
#include "common/DisplayWindow.h"
#include "common/MessageBox.h"
#include "common/SafeSaveFile.h"
#include "display/FrameSource.h"
#include "record/LiveRecorder.h"
#include "record/RecordFormat.h"
#include "record/RecordingIndicator.h"
#include "settings/ModelSettings.h"

#include <QActionGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

namespace faruna {

namespace {

const QString ProgramTitle = QStringLiteral("ファルナ");
// Starts and stops a recording while the panel has the focus.
constexpr QKeyCombination RecordKey(Qt::ControlModifier, Qt::Key_R);

// Work areas, without task bars and the like, in the order of QGuiApplication::screens();
// primaryIndex counts in the same order, so its result can index this list.
QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

// Gives -1 when there is no primary screen; reachablePosition clamps that to the first area.
int primaryIndex()
{
    return int(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
}

} // namespace

PanelView::PanelView(DisplayWindow &panel, QString viewFile, ModelSettings *settings)
    : QObject(&panel), m_panel(&panel), m_viewFile(std::move(viewFile)), m_settings(settings)
{
    // exec returns only when the menu is closed. eventFilter relies on this, as it destroys the
    // menu right after the presenter returns.
    m_presentMenu = [](QMenu &menu, const QPoint &at) { menu.exec(at); };
    m_chooseFile = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(m_panel, QStringLiteral("パネルの画像を保存"),
                                            suggested, QStringLiteral("PNG 画像 (*.png)"));
    };
    m_chooseRecordFile = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(m_panel, QStringLiteral("録画を保存"), suggested,
                                            fileDialogFilters());
    };
    makeRecorder();
    m_panel->installEventFilter(this);
    // A screen that goes away takes its windows to another; the panel is laid out again
    // there (full screen on the primary screen).
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] {
        // Queued, because screenRemoved is emitted before Qt has moved the windows off the screen
        // that goes away; apply() then sees where the panel ended up.
        QMetaObject::invokeMethod(
            this, [this] { apply(); }, Qt::QueuedConnection);
    });
}

// Defined here, where the recorder and indicator types are complete. m_indicator is declared after
// m_recorder and so is destroyed first, which matters because it holds a plain pointer to the
// recorder.
PanelView::~PanelView() = default;

// Replaces the recorder and, with it, the old connection. A window that is not also a FrameSource
// makes the reference cast throw std::bad_cast.
void PanelView::makeRecorder()
{
    // Every window the view shows is a frame source (the LED panel, the LCD).
    m_recorder = std::make_unique<LiveRecorder>(dynamic_cast<FrameSource &>(*m_panel));
    connect(m_recorder.get(), &LiveRecorder::stopped, this,
            [this](bool complete, const QString &message) {
                // The sign goes whenever a recording ends, whether by the user or by a failure;
                // only an incomplete one brings up a message.
                m_indicator.reset();
                if (!complete)
                    showMessage(m_panel, message, ProgramTitle, MsgButtons::Ok,
                                MsgIcon::Exclamation);
            });
}

void PanelView::setWindow(DisplayWindow &window)
{
    if (&window == m_panel)
        return;
    DisplayWindow &before = *m_panel;
    // In full screen pos() is the screen's corner, so the remembered windowed position is
    // preferred. It is read first because it is cleared below.
    const QPoint place = before.windowedPos().value_or(before.pos());
    if (before.windowState() & Qt::WindowFullScreen)
        before.setWindowState(before.windowState() & ~Qt::WindowFullScreen);
    if (before.windowedPos()) {
        before.move(*before.windowedPos());
        before.setWindowedPos(std::nullopt);
    }
    // A recording is of one window: it ends with it, and the next records the new one.
    if (isRecording())
        stopRecording();
    before.removeEventFilter(this);
    m_panel = &window;
    makeRecorder();
    m_panel->installEventFilter(this);
    // Must come before apply(): if full screen is on, applyFullScreen takes the new window's pos()
    // as the place to return to later.
    m_panel->move(place);
    apply();
    // Full screen covers everything anyway, so the window to keep clear counts only in windowed
    // mode.
    if (m_keepClear && !m_state.fullScreen) {
        m_panel->move(
            placeClearOf(m_panel->frameGeometry(), m_keepClear(), monitor()->availableGeometry()));
    }
}

// The settings section wins over the view file; with neither, m_state keeps its defaults. In
// windowed mode the scale is applied before the position is checked, so the check uses the size
// really shown.
void PanelView::restore()
{
    if (m_settings && m_settings->hasSection(PanelViewFile::sectionName())) {
        m_state = PanelViewFile::fromSection(m_settings->section(PanelViewFile::sectionName()));
    } else if (const auto remembered = PanelViewFile::read(m_viewFile)) {
        m_state = *remembered;
        // Carried over once; the old file stays as it is, and is not read again.
        if (m_settings)
            remember();
    }
    if (m_state.fullScreen) {
        applyFullScreen(PanelScreens::screenNamed(m_state.monitor));
        return;
    }
    // A window stands where the settings put it; its screen is the one it is on.
    applyWindowed(PanelScreens::screenOf(*m_panel), false);
    m_panel->move(
        PanelScreens::reachablePosition(m_panel->geometry(), screenAreas(), primaryIndex()));
}

double PanelView::scale() const
{
    return m_panel->displayScale();
}

QScreen *PanelView::monitor() const
{
    // A window is on the screen it was dragged to; full screen, on the one chosen for it.
    if (m_state.fullScreen)
        return PanelScreens::screenNamed(m_state.monitor);
    return PanelScreens::screenOf(*m_panel);
}

// A percentage that is not in PanelViewFile::Percents is ignored: nothing is shown or saved. A
// valid one ends both fit and full screen, which would otherwise take precedence over it.
void PanelView::setScalePercent(int percent)
{
    if (std::find(std::begin(PanelViewFile::Percents), std::end(PanelViewFile::Percents),
                  percent) == std::end(PanelViewFile::Percents))
        return;
    m_state.percent = percent;
    m_state.fit = false;
    m_state.fullScreen = false;
    apply();
    remember();
}

void PanelView::setFitToScreen()
{
    // percent is left as it was; fit merely overrides it in applyWindowed.
    m_state.fit = true;
    m_state.fullScreen = false;
    apply();
    remember();
}

void PanelView::setFullScreen(bool on)
{
    if (on == m_state.fullScreen)
        return;
    // Has to be read before the flag changes. monitor() still answers with the screen the window
    // stands on; once fullScreen is set it would look up the stored name, perhaps of another
    // screen.
    if (on)
        m_state.monitor = monitor()->name();
    m_state.fullScreen = on;
    apply();
    remember();
}

void PanelView::setMonitor(QScreen *screen)
{
    if (!screen)
        return;
    // Compared before the name is stored, since in full screen monitor() depends on that name.
    // Picking the screen a window is already on thus does not send it to the corner.
    const bool moved = screen != monitor();
    m_state.monitor = screen->name();
    if (m_state.fullScreen)
        applyFullScreen(screen);
    else
        applyWindowed(screen, moved);
    remember();
}

void PanelView::apply()
{
    if (m_state.fullScreen)
        applyFullScreen(PanelScreens::screenNamed(m_state.monitor));
    else
        applyWindowed(monitor(), false);
}

void PanelView::applyFullScreen(QScreen *screen)
{
    // Kept only the first time. When full screen is applied again, for another monitor or after a
    // screen was removed, pos() is already a full-screen position and would overwrite the place to
    // return to.
    if (!m_panel->windowedPos())
        m_panel->setWindowedPos(m_panel->pos());
    // The whole screen, task bar included, unlike the work area used for a window.
    const QRect area = screen->geometry();
    const double scale = PanelScreens::fitScale(m_panel->designSize(), area.size());
    const QSize face = scaledSize(m_panel->designSize(), scale);
    // Centres the face in the screen: a face 1800 x 1080 on a screen 1920 x 1080 starts at (60,
    // 0).
    const QPoint origin((area.width() - face.width()) / 2, (area.height() - face.height()) / 2);
    m_panel->setScreen(screen);
    m_panel->setDisplayGeometry(scale, origin, area.size());
    // The window is put on the target screen before it is made full screen, so that it fills that
    // screen and not the one it came from.
    m_panel->move(area.topLeft());
    m_panel->setWindowState(m_panel->windowState() | Qt::WindowFullScreen);
    m_panel->update();
    // A hidden window only gets its geometry and state; showing it is left to the caller.
    if (m_panel->isVisible()) {
        m_panel->raise();
        m_panel->activateWindow();
    }
}

// Leaves full screen if needed, puts the window back where it stood, sizes it for the scale and
// then checks its position. The order matters: the check needs both the restored place and the new
// size.
void PanelView::applyWindowed(QScreen *screen, bool moveOntoScreen)
{
    const bool wasFullScreen = m_panel->windowState() & Qt::WindowFullScreen;
    if (wasFullScreen)
        m_panel->setWindowState(m_panel->windowState() & ~Qt::WindowFullScreen);
    if (const auto windowed = m_panel->windowedPos()) {
        m_panel->move(*windowed);
        // Cleared so that the next full screen records the position afresh.
        m_panel->setWindowedPos(std::nullopt);
    }
    const QRect area = screen->availableGeometry();
    // Fit is worked out from the work area on every call; otherwise percent 150 gives scale 1.5.
    const double scale = m_state.fit ? PanelScreens::fitScale(m_panel->designSize(), area.size())
                                     : m_state.percent / 100.0;
    // Without full screen there is no border around the face: origin (0, 0), and the window is
    // exactly the scaled size.
    m_panel->setDisplayGeometry(scale, QPoint(), scaledSize(m_panel->designSize(), scale));
    QRect window = m_panel->geometry();
    // A panel sent to another monitor starts from the top-left corner of that monitor's work area.
    if (moveOntoScreen || !area.intersects(window))
        window.moveTopLeft(area.topLeft());
    // A panel grown past the screen's edge is moved back in, as far as it fits.
    if (moveOntoScreen || m_state.fit || !area.contains(window))
        m_panel->move(PanelScreens::keepInside(window, area));
    m_panel->update();
}

// Saves the whole state, not just the changed choice. With settings present the view file is not
// written.
void PanelView::remember()
{
    // The file is an aid, not data: a folder that cannot be written only costs the choice.
    if (m_settings) {
        m_settings->setSection(PanelViewFile::sectionName(), PanelViewFile::toSection(m_state));
        m_settings->save();
        return;
    }
    PanelViewFile::write(m_viewFile, m_state);
}

void PanelView::copyPicture()
{
    QGuiApplication::clipboard()->setImage(m_panel->panelImage());
}

bool PanelView::savePicture(const QString &path)
{
    const QImage picture = m_panel->panelImage();
    SafeSaveFile file(path);
    bool saved = file.open();
    if (saved) {
        QImageWriter writer(&file.file(), "png");
        // commit() runs only after the whole picture has been written. A failure to open, write or
        // commit ends in the same message below.
        saved = writer.write(picture) && file.commit();
    }
    if (!saved) {
        showMessage(m_panel,
                    QStringLiteral("パネルの画像を保存できませんでした。\r\n\r\n") +
                        QDir::toNativeSeparators(path),
                    ProgramTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    }
    return saved;
}

void PanelView::savePictureAs()
{
    // Suggests the view file's folder and name with the last suffix replaced: view.a.ini becomes
    // view.a.png.
    const QString suggested =
        QFileInfo(m_viewFile)
            .dir()
            .filePath(QFileInfo(m_viewFile).completeBaseName() + QStringLiteral(".png"));
    QString path = m_chooseFile(suggested);
    if (path.isEmpty())
        return;
    // A name typed with a suffix of its own is left as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    savePicture(path);
}

void PanelView::startRecording()
{
    if (isRecording())
        return;
    const QFileInfo view(m_viewFile);
    // The time stamp, down to the second, gives successive recordings different suggested names.
    const QString suggested = view.dir().filePath(
        view.completeBaseName() +
        QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-HHmmss")) +
        QStringLiteral(".mp4"));
    QString path = m_chooseRecordFile(suggested);
    if (path.isEmpty())
        return;
    path = withFormatSuffix(path, RecordFormat::Mp4);
    QString why;
    // The scale is the one in force at this moment. When the start fails, why carries the reason
    // and no sign is created.
    if (!m_recorder->start(path, scale(), why)) {
        showMessage(m_panel, QStringLiteral("録画を始められません。\r\n\r\n") + why, ProgramTitle,
                    MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The sign asks the recorder for the elapsed time through a plain pointer, so it must not
    // outlive that recorder.
    m_indicator = std::make_unique<RecordingIndicator>(
        *m_panel, [recorder = m_recorder.get()] { return recorder->elapsedMs(); });
    m_indicator->follow();
}

void PanelView::stopRecording()
{
    // The sign is not removed here but by the handler of the recorder's stopped signal.
    m_recorder->stop();
}

void PanelView::toggleRecording()
{
    if (isRecording())
        stopRecording();
    else
        startRecording();
}

bool PanelView::isRecording() const
{
    return m_recorder->isRecording();
}

// Built anew for each request, so the check marks and the record item's text show the state of
// that moment. The items after the pictures depend on which callbacks are set; the record item
// comes last.
std::unique_ptr<QMenu> PanelView::createMenu()
{
    auto menu = std::make_unique<QMenu>(m_panel);

    QMenu *scales = menu->addMenu(QStringLiteral("表示倍率"));
    auto *scaleGroup = new QActionGroup(scales);
    for (const int percent : PanelViewFile::Percents) {
        QAction *action = scales->addAction(QStringLiteral("%1%").arg(percent));
        action->setCheckable(true);
        // In full screen no scale is checked. Fit shares this group, so at most one of them is
        // marked.
        action->setChecked(!m_state.fullScreen && !m_state.fit && m_state.percent == percent);
        scaleGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, percent] { setScalePercent(percent); });
    }
    scales->addSeparator();
    QAction *fit = scales->addAction(QStringLiteral("画面に合わせる"));
    fit->setCheckable(true);
    fit->setChecked(!m_state.fullScreen && m_state.fit);
    scaleGroup->addAction(fit);
    connect(fit, &QAction::triggered, this, &PanelView::setFitToScreen);

    QAction *full = menu->addAction(QStringLiteral("全画面表示"));
    full->setCheckable(true);
    full->setChecked(m_state.fullScreen);
    connect(full, &QAction::triggered, this, [this](bool on) { setFullScreen(on); });

    QMenu *monitors = menu->addMenu(QStringLiteral("表示するモニター"));
    auto *monitorGroup = new QActionGroup(monitors);
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *current = monitor();
    for (int i = 0; i < screens.size(); ++i) {
        QScreen *screen = screens[i];
        QAction *action = monitors->addAction(PanelScreens::menuCaption(*screen, i));
        action->setCheckable(true);
        action->setChecked(screen == current);
        monitorGroup->addAction(action);
        // The screen can be unplugged while the menu is open; QPointer then turns null and the
        // choice does nothing.
        connect(action, &QAction::triggered, this, [this, screen = QPointer<QScreen>(screen)] {
            if (screen)
                setMonitor(screen);
        });
    }

    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("パネルの画像をコピー")), &QAction::triggered, this,
            &PanelView::copyPicture);
    connect(menu->addAction(QStringLiteral("パネルの画像を保存...")), &QAction::triggered, this,
            &PanelView::savePictureAs);
    if (m_addDisplayItems) {
        menu->addSeparator();
        m_addDisplayItems(*menu);
    }
    if (m_openRouteList) {
        menu->addSeparator();
        QAction *routes = menu->addAction(QStringLiteral("系統一覧..."));
        routes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
        connect(routes, &QAction::triggered, this, [this] { m_openRouteList(); });
    }
    addControlItems(*menu);
    addStopItems(*menu);
    menu->addSeparator();
    QAction *record = menu->addAction(isRecording() ? QStringLiteral("録画を停止")
                                                    : QStringLiteral("録画を開始"));
    // Shows the key beside the item. The menu exists only while it is in use, so at other times
    // the key is handled in eventFilter.
    record->setShortcut(RecordKey);
    connect(record, &QAction::triggered, this, &PanelView::toggleRecording);
    return menu;
}

void PanelView::addControlItems(QMenu &menu)
{
    if (!m_openControlWindow)
        return;
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("外部制御...")), &QAction::triggered, this,
            [this] { m_openControlWindow(); });
}

void PanelView::addStopItems(QMenu &menu)
{
    // No separator is added here; the callback has to add one if it wants it.
    if (m_stopItems)
        m_stopItems(menu);
}

// Returning true keeps an event from the panel; whatever is passed on still reaches the panel's
// own handlers.
bool PanelView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_panel)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu: {
        const auto *request = static_cast<QContextMenuEvent *>(event);
        // The menu dies at the end of this block, so a presenter must not keep a reference to it.
        const auto menu = createMenu();
        m_presentMenu(*menu, request->globalPos());
        return true;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Outside full screen Esc is not taken and goes on to the panel.
        if (m_state.fullScreen && key->key() == Qt::Key_Escape) {
            setFullScreen(false);
            return true;
        }
        if (key->keyCombination() == RecordKey) {
            toggleRecording();
            return true;
        }
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
        // The sign is kept in step with the panel, which still gets the event itself.
        if (m_indicator)
            m_indicator->follow();
        break;
    case QEvent::MouseButtonPress:
        // A panel filling the screen stays where it is.
        if (m_state.fullScreen && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace faruna
