// bench_chimei_cpu [seconds] [speed]
// Shows the stop-name strip in a window, scrolls a long name on the display timer and the
// machine's clock for the given time (10 s, speed 200 unless told), then prints the CPU time
// the process used as a percentage of one core, how many frames moved the strip, and the
// smallest and largest distance the strip moved from one painted frame to the next within a
// pass (at a constant speed they should be at most 1 pixel apart).

#include "../support/CpuHarness.h"
#include "../support/ProcessClock.h"
#include "controls/ChimeiCtl_DX.h"

#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Records where the strip stands each time it is painted.
class PaintProbe : public QObject
{
public:
    explicit PaintProbe(const faruna::ChimeiCtl_DX &strip) : m_strip(strip) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_on) {
            const int x = m_strip.stripX();
            // A step within one pass moves left; the jump back to the right edge starts a pass.
            if (m_last && x < *m_last) {
                m_min = std::min(m_min, *m_last - x);
                m_max = std::max(m_max, *m_last - x);
            }
            m_last = x;
        }
        return false;
    }
    void start() { m_on = true; }
    int minStep() const { return m_min; }
    int maxStep() const { return m_max; }

private:
    const faruna::ChimeiCtl_DX &m_strip;
    bool m_on = false;
    std::optional<int> m_last;
    int m_min = 1 << 30;
    int m_max = 0;
};

} // namespace

int main(int argc, char **argv)
{
    faruna::bench::HarnessApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int speed = argc > 2 ? std::atoi(argv[2]) : 200;

    faruna::ChimeiCtl_DX strip;
    strip.setSpeed(std::int16_t(speed));
    strip.setScrollStartWait(1500);
    strip.setTsugiwaMode(1);
    strip.show();
    PaintProbe probe(strip);
    strip.installEventFilter(&probe);
    int moves = 0;
    int lastX = strip.stripX();

    // Let start-up settle before measuring.
    QTimer::singleShot(500, &app, [&] {
        strip.SetChimei(QStringLiteral("県立中央病院前バス停留所"));
        probe.start();
        const faruna::bench::CpuStopwatch stopwatch;
        auto *sampler = new QTimer(&app);
        sampler->setInterval(16);
        QObject::connect(sampler, &QTimer::timeout, &app, [&] {
            if (strip.stripX() != lastX) {
                ++moves;
                lastX = strip.stripX();
            }
        });
        sampler->start();
        QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &app, [&, stopwatch] {
            const auto [cpu, wall] = stopwatch.lap();
            std::printf("scrolled %.1f s at speed %d: CPU %.3f s = %.2f %% of one core, "
                        "strip moved in %d of ~%d frames, scrolling %s; "
                        "step per painted frame %d to %d pixels\n",
                        wall, speed, cpu, 100.0 * cpu / wall, moves, int(wall * 1000 / 16),
                        strip.isScrolling() ? "yes" : "no", probe.minStep(), probe.maxStep());
            QCoreApplication::quit();
        });
    });
    return QApplication::exec();
}
