// bench_lcd_cpu [seconds] [page seconds] [language seconds]
// Shows the LCD display full screen on the primary screen with a stop of 120 tickets (two pages)
// whose name cycles through four languages, on the machine's clock, for the given time (30 s,
// pages of 3 s and languages of 2 s unless told), then prints the CPU time the process used as
// a percentage of one core and the repaints. Run it on a screen of the size to measure, e.g.
// under `Xvfb :9 -screen 0 1920x1080x24` with DISPLAY=:9 QT_QPA_PLATFORM=xcb.

#include "../support/CpuHarness.h"
#include "../support/ProcessClock.h"
#include "display/DisplayModel.h"
#include "lcd/LcdWindow.h"
#include "operation/RouteExtras.h"

#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    faruna::bench::HarnessApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    const int pageSeconds = argc > 2 ? std::atoi(argv[2]) : 3;
    const int languageSeconds = argc > 3 ? std::atoi(argv[3]) : 2;

    QTemporaryDir folder;
    constexpr int Tickets = 120;
    faruna::RouteExtras extras;
    extras.stops.resize(2);
    extras.stops[1] = {QStringLiteral("しりつびょういん"),
                       QStringLiteral("City Hospital"),
                       QStringLiteral("市立医院"),
                       QStringLiteral("시립병원"),
                       {}};
    for (int k = 1; k <= Tickets; ++k)
        extras.stops[1].icFares.push_back(std::int16_t(200 + 10 * k - 3));
    const QString hy3 = folder.filePath(QStringLiteral("1.hy3"));
    QFile(hy3).open(QIODevice::WriteOnly);
    faruna::saveRouteExtras(folder.filePath(QStringLiteral("1.extras.json")), extras);

    faruna::DisplayModel model;
    faruna::LcdWindow window(model);
    faruna::lcd::Options options;
    options.pageMs = pageSeconds * 1000;
    options.languageMs = languageSeconds * 1000;
    window.setOptions(options);
    {
        faruna::DisplayModel::Transaction update = model.begin();
        update->route = QStringLiteral("1");
        update->section = 1;
        update->recordCount = 3;
        update->routeStops = {QStringLiteral("駅前"), QStringLiteral("市立病院"),
                              QStringLiteral("北山")};
        update->ticketCount = Tickets;
        update->routeDataFile = hy3;
        update->backlight = 2;
    }
    {
        faruna::DisplayModel::Transaction update = model.begin();
        update->record = 2;
        update->stopName = QStringLiteral("市立病院");
        update->tsugiwa = true;
        for (int k = 1; k <= Tickets; ++k)
            update->ticketFares.push_back(200 + 10 * k);
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double scale = std::min(double(screen.width()) / faruna::lcd::DesignWidth,
                                  double(screen.height()) / faruna::lcd::DesignHeight);
    const QSize face(int(faruna::lcd::DesignWidth * scale), int(faruna::lcd::DesignHeight * scale));
    window.setDisplayGeometry(
        scale, QPoint((screen.width() - face.width()) / 2, (screen.height() - face.height()) / 2),
        screen.size());
    window.move(screen.topLeft());
    window.setWindowState(Qt::WindowFullScreen);
    faruna::bench::PaintCounter counter;
    window.installEventFilter(&counter);
    window.show();

    // Start measuring once the window is up and painted.
    faruna::bench::CpuStopwatch stopwatch;
    QTimer::singleShot(500, [&] {
        stopwatch.start();
        counter.reset();
    });
    QTimer::singleShot(int(500 + seconds * 1000), [&] {
        const auto lap = stopwatch.lap();
        std::printf("%.1f s at %dx%d: CPU %.3f s = %.2f %% of one core, %d repaints\n", lap.wall,
                    screen.width(), screen.height(), lap.cpu, lap.percentOfCore(), counter.paints);
        std::fflush(stdout);
        // exit, not quit: quit asks the windows to close first, and the display refuses.
        QCoreApplication::exit(0);
    });
    return app.exec();
}
