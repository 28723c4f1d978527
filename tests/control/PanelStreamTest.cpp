// The panel page's stream: put together as the page does (the rows on a canvas, the strip
// layer moved to its position), its messages give the program's own picture of the panel to
// the pixel, a change sends only the rows that changed, and a scrolling name sends positions.

#include "ControlRig.h"

#include <QPainter>
#include <QWebSocket>
#include <QtEndian>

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
    int x = 0;
    int rowsMessages = 0;
    int lastRows = 0;
    int positions = 0;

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
        } else if (m[0] == 'X') {
            x = at(m, 4);
            ++positions;
        }
    }

    QImage shown() const
    {
        QImage out = canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&out);
        painter.setClipRect(window);
        painter.fillRect(window, background);
        painter.drawImage(window.topLeft() + QPoint(x, stripTop), strip);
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
    EXPECT_EQ(page.shown(),
              c.rig.panel->renderAt(now, 1.0).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(page.lastRows, 292);

    // A step changes the fares and the name: only the rows from the strip down to the fares.
    page.rowsMessages = 0;
    ASSERT_EQ(c.post("step", R"({"direction": "forward"})").status, 200);
    ASSERT_TRUE(waitFor([&] { return page.rowsMessages > 0; }));
    EXPECT_LT(page.lastRows, 292);
    EXPECT_EQ(page.shown(), c.rig.panel->renderAt(c.rig.panel->liveTimeMs(), 1.0)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied));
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

    // A name longer than the strip scrolls: positions come while the picture stays.
    page.rowsMessages = 0;
    c.rig.panel->ChimeiCtl->SetChimei(QStringLiteral("市立総合医療センター前経由北山団地行き"));
    ASSERT_TRUE(waitFor([&] { return page.positions >= 3; }));
    EXPECT_TRUE(c.rig.panel->stripScrolling());
    EXPECT_EQ(page.rowsMessages, 0);
}
