// The panel page's stream: put together as the page does (the rows on a canvas, the strip
// layer carried on by its motion), its messages give the program's own picture of the panel to
// the pixel at every time, a change sends only the rows that changed, a scrolling name sends
// its motion once, and the page follows the display of the kind in use.

#include "ControlRig.h"
#include "app/App.h"
#include "app/DisplayKind.h"
#include "app/Form1.h"
#include "common/DisplayScale.h"
#include "control/ControlService.h"
#include "control/PanelFrames.h"
#include "controls/ChimeiCtlBase.h"
#include "lcd/LcdWindow.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtEndian>
#include <set>

using namespace faruna;
using namespace faruna::test;

namespace {

// What the page holds, built from the messages as panel.js builds it.
struct PageModel
{
    QImage canvas;
    QRect window;
    QColor background;
    QImage strip;
    int stripTop = 0;
    std::optional<FrameSource::StripMotion> motion;
    double motionScale = 1.0;
    int rowsMessages = 0;
    int lastRows = 0;
    int motions = 0;
    int others = 0;

    static qint32 at(const QByteArray &m, int offset)
    {
        return qFromLittleEndian<qint32>(m.constData() + offset);
    }

    void take(const QByteArray &m)
    {
        if (m[0] == 'B') {
            const int width = at(m, 4), height = at(m, 8), y = at(m, 12), rows = at(m, 16);
            if (canvas.size() != QSize(width, height)) {
                canvas = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
                canvas.fill(Qt::transparent);
            }
            QImage part = QImage::fromData(m.mid(24), "PNG");
            QPainter painter(&canvas);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, y, part);
            ++rowsMessages;
            lastRows = rows;
        } else if (m[0] == 'S') {
            window = QRect(at(m, 4), at(m, 8), at(m, 12), at(m, 16));
            stripTop = at(m, 20);
            background = QColor::fromRgba(quint32(at(m, 24)));
            strip = QImage::fromData(m.mid(32), "PNG");
        } else if (m[0] == 'M') {
            motion = PanelFrames::readMotion(m, &motionScale);
            ++motions;
        } else {
            ++others;
        }
    }

    // Where the page puts the strip at timeMs: the motion carried on by the strip's steps.
    int xAt(double timeMs) const
    {
        if (!motion)
            return 0;
        const ChimeiScroll scroll = ChimeiScroll::resumed(motion->scroll)
                                        .at(timeMs, std::int16_t(motion->speed), motion->pauseMs);
        return motionScale == 1.0 ? scroll.x() : scaledEdge(scroll.shownPosition(), motionScale);
    }

    QImage shown(double timeMs) const
    {
        QImage out = canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&out);
        painter.setClipRect(window);
        painter.fillRect(window, background);
        painter.drawImage(window.topLeft() + QPoint(xAt(timeMs), stripTop), strip);
        return out;
    }
};

} // namespace

TEST(PanelStream, TheLayersMakeTheProgramsOwnPicture)
{
    ControlRig c;
    ASSERT_EQ(c.post("route", R"({"route": "123"})").status, 200);
    PageModel page;
    QWebSocket socket;
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                     [&](const QByteArray &m) { page.take(m); });
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/panel/stream").arg(c.port)));
    ASSERT_TRUE(waitFor([&] { return page.rowsMessages > 0 && !page.strip.isNull(); }));
    EXPECT_EQ(c.server.panelClients(), 1);
    const double now = c.rig.panel->liveTimeMs();
    EXPECT_EQ(page.shown(now),
              c.rig.panel->renderAt(now, 1.0).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(page.lastRows, 292);

    // A step changes the fares and the name: only the rows from the strip down to the fares.
    page.rowsMessages = 0;
    ASSERT_EQ(c.post("step", R"({"direction": "forward"})").status, 200);
    ASSERT_TRUE(waitFor([&] { return page.rowsMessages > 0; }));
    EXPECT_LT(page.lastRows, 292);
    const double later = c.rig.panel->liveTimeMs();
    EXPECT_EQ(
        page.shown(later),
        c.rig.panel->renderAt(later, 1.0).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    socket.close();
    EXPECT_TRUE(waitFor([&] { return c.server.panelClients() == 0; }));
}

TEST(PanelStream, AtAScaleAndWhileANameScrolls)
{
    ControlRig c;
    ASSERT_EQ(c.post("route", R"({"route": "123"})").status, 200);
    PageModel page;
    QWebSocket socket;
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                     [&](const QByteArray &m) { page.take(m); });
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/panel/stream?scale=2").arg(c.port)));
    ASSERT_TRUE(waitFor([&] { return page.rowsMessages > 0; }));
    EXPECT_EQ(page.canvas.size(), QSize(1004, 584));
    EXPECT_EQ(page.window, QRect(76, 36, 864, 112));

    // A name longer than the strip scrolls: its motion comes once and the page moves the strip
    // itself, where the window's strip stands at every later time, over pass after pass; the
    // picture stays and nothing more is sent while the name goes round.
    ManualScrollClock clock;
    clock.set(c.rig.panel->ChimeiCtl->clockNowMs());
    c.rig.panel->ChimeiCtl->setScrollClock(&clock);
    c.rig.panel->ChimeiCtl->setSpeed(30);
    c.rig.panel->ChimeiCtl->setScrollStartWait(1000);
    page.rowsMessages = 0;
    const int motionsBefore = page.motions;
    c.rig.panel->ChimeiCtl->SetChimei(QStringLiteral("市立総合医療センター前経由北山団地行き"));
    ASSERT_TRUE(
        waitFor([&] { return page.motions > motionsBefore && page.motion->scroll.running; }));
    EXPECT_TRUE(c.rig.panel->ChimeiCtl->isScrolling());
    const double start = clock.nowMs();
    const int motionsScrolling = page.motions;
    for (int i = 1; i <= 12; ++i) {
        clock.advance(2345.6);
        // The window's display timer moves its strip; the stream looks again (as after any
        // change of the strip's properties) and finds the page's strip where it should be.
        c.rig.panel->ChimeiCtl->advanceFrame();
        c.rig.panel->ChimeiCtl->setSpeed(30);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    std::set<int> seen;
    for (double t = start; t < clock.nowMs(); t += 7.3) {
        const int x = page.xAt(t);
        ASSERT_EQ(x, c.rig.panel->stripXAt(t, 2.0)) << "at " << t - start << " ms";
        seen.insert(x);
    }
    EXPECT_GT(seen.size(), 500u); // the strip did move
    const double now = c.rig.panel->liveTimeMs();
    EXPECT_EQ(page.shown(now),
              c.rig.panel->renderAt(now, 2.0).convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // A new speed and pause (the scroll bars, or a remote command) send a new motion at once,
    // and the page follows the new steps. Messages come in order: before it, nothing came while
    // the name went round.
    ASSERT_EQ(c.post("scroll", R"({"speed": 90, "pause": 200})").status, 200);
    ASSERT_TRUE(waitFor([&] { return page.motion->speed == 90 && page.motion->pauseMs == 200; }));
    EXPECT_EQ(page.motions, motionsScrolling + 1);
    EXPECT_EQ(page.rowsMessages, 0);
    EXPECT_EQ(page.others, 0);
    const double from = c.rig.panel->liveTimeMs();
    for (double t = from; t < from + 20000; t += 11.1)
        ASSERT_EQ(page.xAt(t), c.rig.panel->stripXAt(t, 2.0)) << "at " << t - from << " ms";

    // A short name stands still: the page is told so.
    c.rig.panel->ChimeiCtl->SetChimei(QStringLiteral("北山"));
    ASSERT_TRUE(waitFor([&] { return !page.motion->scroll.running; }, 3000));
    EXPECT_EQ(page.xAt(clock.nowMs() + 5000), c.rig.panel->stripXAt(clock.nowMs() + 5000, 2.0));
    c.rig.panel->ChimeiCtl->setScrollClock(nullptr);
}

TEST(PanelStream, APageFollowsTheDisplayOfTheKindInUse)
{
    ControlRig c;
    ASSERT_EQ(c.post("route", R"({"route": "123"})").status, 200);
    LcdWindow lcd(c.rig.model);
    PageModel page;
    QWebSocket socket;
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                     [&](const QByteArray &m) { page.take(m); });
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/panel/stream").arg(c.port)));
    ASSERT_TRUE(waitFor([&] { return page.rowsMessages > 0 && page.canvas.width() == 502; }));

    // The LCD chosen: the next look sends its picture whole, with no strip layer.
    c.shown = &lcd;
    ASSERT_TRUE(waitFor([&] { return page.canvas.size() == lcd::DesignSize; }, 3000));
    EXPECT_TRUE(page.window.isEmpty());
    EXPECT_FALSE(page.motion->scroll.running);
    const double t = lcd.liveTimeMs();
    EXPECT_EQ(page.shown(t),
              lcd.renderAt(t, 1.0).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // A step shows there as the LCD draws it.
    page.rowsMessages = 0;
    ASSERT_EQ(c.post("step", R"({"direction": "forward"})").status, 200);
    ASSERT_TRUE(waitFor([&] { return page.rowsMessages > 0; }));
    const double u = lcd.liveTimeMs();
    EXPECT_EQ(page.shown(u),
              lcd.renderAt(u, 1.0).convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // Back to the LED panel.
    c.shown = nullptr;
    ASSERT_TRUE(waitFor([&] { return page.canvas.width() == 502; }, 3000));
    EXPECT_FALSE(page.window.isEmpty());
    const double v = c.rig.panel->liveTimeMs();
    EXPECT_EQ(page.shown(v),
              c.rig.panel->renderAt(v, 1.0).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST(PanelStream, TheProgramsPanelPageFollowsTheChosenKind)
{
    test::MessageRecorder messages;
    test::InstantWait waits;
    QTemporaryDir folder;
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    QString error;
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    ASSERT_TRUE(app.control().setPort(port, &error)) << error.toStdString();
    ASSERT_TRUE(app.control().setEnabled(true, &error)) << error.toStdString();
    PageModel page;
    QWebSocket socket;
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                     [&](const QByteArray &m) { page.take(m); });
    socket.open(
        QUrl(QStringLiteral("ws://127.0.0.1:%1/panel/stream").arg(app.control().server().port())));
    ASSERT_TRUE(waitFor([&] { return page.canvas.width() == 502; }));
    app.displayKind().setKind(DisplayKindChoice::Lcd);
    ASSERT_TRUE(waitFor([&] { return page.canvas.size() == lcd::DesignSize; }, 3000));
    LcdWindow &lcd = app.displayKind().lcd();
    const double t = lcd.liveTimeMs();
    EXPECT_EQ(page.shown(t),
              lcd.renderAt(t, 1.0).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    app.displayKind().setKind(DisplayKindChoice::Led);
    ASSERT_TRUE(waitFor([&] { return page.canvas.width() == 502; }, 3000));
    socket.close();
}
