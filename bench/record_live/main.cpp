// bench_record_live [seconds] [file]
// Scrolls a long stop name on the panel at 100 % on the display timer and the machine's clock:
// first for the given time (at most 30 s; 30 s unless told) without recording, then for the
// given time while the panel is recorded live into FILE (an MP4 in a temporary folder unless told).
// Prints the CPU time of the process as a share of one core in both runs, the strip's repaints per
// second (the display's frames), the frames recorded and left out, and the resident memory every
// minute of the recording (run it for 600 s to see ten minutes).

#include "../support/CpuHarness.h"
#include "../support/ProcessClock.h"
#include "app/Form1.h"
#include "controls/ChimeiCtl_DX.h"
#include "record/LiveRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

struct Phase
{
    faruna::bench::CpuStopwatch::Lap time;
    int paints = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("SDL_AUDIODRIVER").isEmpty())
        qputenv("SDL_AUDIODRIVER", "dummy");
    faruna::bench::HarnessApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    QTemporaryDir folder;
    const QString file =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : folder.filePath(QStringLiteral("live.mp4"));

    faruna::Form1 panel(QStringLiteral("bench"));
    panel.show();
    panel.ChimeiCtl->setSpeed(5);
    panel.ChimeiCtl->setScrollStartWait(1500);
    panel.ChimeiCtl->setTsugiwaMode(1);
    faruna::bench::PaintCounter strip;
    panel.ChimeiCtl->installEventFilter(&strip);
    faruna::LiveRecorder recorder(panel);

    Phase plain;
    Phase recording;
    faruna::bench::CpuStopwatch stopwatch;
    const auto begin = [&] {
        strip.reset();
        stopwatch.start();
    };
    const auto end = [&](Phase &phase) {
        phase.time = stopwatch.lap();
        phase.paints = strip.paints;
    };
    QTimer memory;
    int minute = 0;
    QObject::connect(&memory, &QTimer::timeout, &app, [&] {
        std::printf("  recording %2d min: resident %ld KiB\n", ++minute, residentKiB());
        std::fflush(stdout);
    });

    QTimer::singleShot(800, &app, [&] {
        panel.ChimeiCtl->SetChimei(QStringLiteral("県立中央病院前バス停留所東口北側ロータリ"));
        begin();
        QTimer::singleShot(int(std::min(seconds, 30.0) * 1000), Qt::PreciseTimer, &app, [&] {
            end(plain);
            QString why;
            if (!recorder.start(file, 1.0, why)) {
                std::fprintf(stderr, "cannot record: %s\n", why.toUtf8().constData());
                QCoreApplication::exit(1);
                return;
            }
            std::printf("recording into %s, resident %ld KiB at its start\n",
                        file.toLocal8Bit().constData(), residentKiB());
            memory.start(60000);
            begin();
            QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &app, [&] {
                end(recording);
                memory.stop();
                const long rss = residentKiB();
                recorder.stop();
                const auto share = [](const Phase &p) { return p.time.percentOfCore(); };
                std::printf("without recording: CPU %.2f %% of one core, strip %.1f frames/s\n",
                            share(plain), plain.paints / plain.time.wall);
                std::printf("recording:         CPU %.2f %% of one core, strip %.1f frames/s\n",
                            share(recording), recording.paints / recording.time.wall);
                std::printf("added by recording: %.2f %% of one core; %lld frames recorded, %d "
                            "left out; resident %ld KiB at its end\n",
                            share(recording) - share(plain),
                            static_cast<long long>(recorder.framesTaken()),
                            recorder.framesLeftOut(), rss);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        });
    });
    return QApplication::exec();
}
