// bench_chimei_cpu [seconds] [speed]
// Shows the stop-name strip in a window, scrolls a long name on the display timer and the
// machine's clock for the given time (10 s, speed 200 unless told), then prints the CPU time
// the process used as a percentage of one core, and how many frames moved the strip.

#include "common/Fonts.h"
#include "controls/ChimeiCtl_DX.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double wallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    faruna::installFontSubstitutes();
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int speed = argc > 2 ? std::atoi(argv[2]) : 200;

    faruna::ChimeiCtl_DX strip;
    strip.setSpeed(std::int16_t(speed));
    strip.setScrollStartWait(1500);
    strip.setTsugiwaMode(1);
    strip.show();
    int moves = 0;
    int lastX = strip.stripX();

    // Let start-up settle before measuring.
    QTimer::singleShot(500, &app, [&] {
        strip.SetChimei(QStringLiteral("県立中央病院前バス停留所"));
        const double cpu0 = processCpuSeconds();
        const double wall0 = wallSeconds();
        auto *sampler = new QTimer(&app);
        sampler->setInterval(16);
        QObject::connect(sampler, &QTimer::timeout, &app, [&] {
            if (strip.stripX() != lastX) {
                ++moves;
                lastX = strip.stripX();
            }
        });
        sampler->start();
        QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &app, [&, cpu0, wall0] {
            const double cpu = processCpuSeconds() - cpu0;
            const double wall = wallSeconds() - wall0;
            std::printf("scrolled %.1f s at speed %d: CPU %.3f s = %.2f %% of one core, "
                        "strip moved in %d of ~%d frames, scrolling %s\n",
                        wall, speed, cpu, 100.0 * cpu / wall, moves, int(wall * 1000 / 16),
                        strip.isScrolling() ? "yes" : "no");
            QCoreApplication::quit();
        });
    });
    return QApplication::exec();
}
