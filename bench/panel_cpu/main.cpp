// bench_panel_cpu [seconds] [speed]
// Shows the panel full screen on the primary screen, scrolls a 20-character name on the display
// timer and the machine's clock for the given time (10 s, speed 5 unless told), then prints the
// CPU time the process used as a percentage of one core. Run it on a screen of the size to
// measure, e.g. under `Xvfb :9 -screen 0 1920x1080x24` with DISPLAY=:9 QT_QPA_PLATFORM=xcb.

#include "../support/CpuHarness.h"
#include "../support/ProcessClock.h"
#include "app/Form1.h"
#include "app/PanelView.h"
#include "controls/ChimeiCtl_DX.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    faruna::bench::HarnessApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int speed = argc > 2 ? std::atoi(argv[2]) : 5;

    QTemporaryDir folder;
    faruna::Form1 panel(QStringLiteral("bench"));
    // The panel owns its view, as in the program.
    auto *view = new faruna::PanelView(panel, folder.filePath(QStringLiteral("bench.view")));
    view->setFullScreen(true);
    panel.show();
    panel.ChimeiCtl->setSpeed(std::int16_t(speed));
    panel.ChimeiCtl->setScrollStartWait(1500);
    panel.ChimeiCtl->setTsugiwaMode(1);

    faruna::bench::PaintCounter panelPaints;
    faruna::bench::PaintCounter stripPaints;
    panel.installEventFilter(&panelPaints);
    panel.ChimeiCtl->installEventFilter(&stripPaints);

    // Let start-up settle before measuring.
    QTimer::singleShot(800, &app, [&] {
        panel.ChimeiCtl->SetChimei(QStringLiteral("県立中央病院前バス停留所東口北側ロータリ"));
        panelPaints.reset();
        stripPaints.reset();
        const faruna::bench::CpuStopwatch stopwatch;
        QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &app, [&, stopwatch] {
            const auto [cpu, wall] = stopwatch.lap();
            const QSize screen = panel.screen()->geometry().size();
            std::printf("full screen %dx%d at scale %.3f, speed %d, %.1f s: CPU %.3f s = %.2f %% "
                        "of one core, scrolling %s\n",
                        screen.width(), screen.height(), panel.displayScale(), speed, wall, cpu,
                        100.0 * cpu / wall, panel.ChimeiCtl->isScrolling() ? "yes" : "no");
            std::printf("repaints: strip %d (%.1f Mpixel), panel behind it %d (%.1f Mpixel); "
                        "%.0f us of CPU per strip repaint, all included\n",
                        stripPaints.paints, stripPaints.pixels / 1e6, panelPaints.paints,
                        panelPaints.pixels / 1e6,
                        stripPaints.paints > 0 ? 1e6 * cpu / stripPaints.paints : 0.0);
            std::fflush(stdout);
            // exit, not quit: quit asks the windows to close first, and the panel refuses.
            QCoreApplication::exit(0);
        });
    });
    return QApplication::exec();
}
