// The program's side of the browser test: a display with the control interface on a free
// loopback port. It prints "ready PORT TOKEN" and then answers lines on standard input:
//   window PATH   writes the panel window's own pixels, on the page's chroma green, as raw RGBA
//   scroll SPEED PAUSE
//                 sets the strip's speed and pause and shows a name too long for it
//   clock         the strip's scroll clock now (ms)
//   x SCALE T...  where the window's strip stands at each scroll-clock time T (ms) at SCALE
//   quit
// Each answer is one line ("done", then the answer's numbers).

#include "app/WindowShot.h"
#include "control/ControlServer.h"
#include "controls/ChimeiCtlBase.h"
#include "display/DisplayRig.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

using namespace faruna;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    test::DisplayRig rig;
    ControlServer server(rig.model, *rig.controller, [&]() -> FrameSource & { return *rig.panel; },
                         {QStringLiteral("bus"), [] { return 1.0; }});
    const QByteArray token(64, 'a');
    server.setToken(token);
    if (!server.listen(0))
        return 1;
    rig.panel->show();
    rig.panel->applyRoundRegion(); // as start-up shapes it
    rig.controller->setRoute(QStringLiteral("123"), QStringLiteral("1"));
    QCoreApplication::processEvents();
    std::printf("ready %u %s\n", server.port(), token.constData());
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0)
            return QCoreApplication::exit(0);
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("window ")) {
                QImage shown(rig.panel->size(), QImage::Format_RGBA8888);
                shown.fill(QColor(0, 255, 0));
                QPainter painter(&shown);
                painter.drawImage(0, 0, windowShot(*rig.panel));
                painter.end();
                QFile out(QString::fromLocal8Bit(line.mid(7)));
                if (out.open(QIODevice::WriteOnly))
                    out.write(reinterpret_cast<const char *>(shown.constBits()),
                              shown.sizeInBytes());
                std::printf("done %d %d\n", shown.width(), shown.height());
            } else if (line.startsWith("scroll ")) {
                const QList<QByteArray> words = line.split(' ');
                rig.panel->ChimeiCtl->setSpeed(std::int16_t(words.value(1).toInt()));
                rig.panel->ChimeiCtl->setScrollStartWait(words.value(2).toInt());
                rig.panel->ChimeiCtl->SetChimei(
                    QStringLiteral("市立総合医療センター前経由北山団地行き"));
                std::printf("done\n");
            } else if (line == "clock") {
                std::printf("done %.3f\n", rig.panel->ChimeiCtl->clockNowMs());
            } else if (line.startsWith("x ")) {
                const QList<QByteArray> words = line.split(' ');
                const double scale = words.value(1).toDouble();
                QByteArray answer = "done";
                for (qsizetype i = 2; i < words.size(); ++i)
                    answer +=
                        ' ' + QByteArray::number(rig.panel->stripXAt(words[i].toDouble(), scale));
                std::printf("%s\n", answer.constData());
            } else if (line == "quit") {
                QCoreApplication::exit(
                    0); // quit() would ask the windows, and the panel refuses to close
            }
            std::fflush(stdout);
        }
    });
    return QApplication::exec();
}
