// bench_record_trip [demo folder]
// Records the demo route 12 as faruna-record does, a trip of 60 s (the lamp test and its 20
// stops at 2.85 s each), at 100 % and at 300 % into MP4, and prints the wall time of each and
// how many times faster than real time it went.

#include "TripRecorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString demo =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(FARUNA_DEMO_DIR);
    QTemporaryDir folder;
    for (const double scale : {1.0, 3.0}) {
        faruna::TripOptions options;
        options.folder = demo;
        options.route = QStringLiteral("12");
        options.everyMs = 2850;
        options.scale = scale;
        options.out = folder.filePath(QStringLiteral("trip-%1.mp4").arg(int(scale * 100)));
        QElapsedTimer wall;
        wall.start();
        faruna::TripRecorder recorder(options, nullptr);
        const faruna::TripResult result = recorder.run();
        const double seconds = double(wall.elapsed()) / 1000.0;
        if (result.exitCode != 0) {
            std::fprintf(stderr, "%s\n", result.message.toUtf8().constData());
            return 1;
        }
        std::printf("%3.0f %%: %.1f s of trip, %lld frames, in %.2f s wall = %.1f x real time\n",
                    scale * 100, result.recordedMs / 1000.0, static_cast<long long>(result.frames),
                    seconds, result.recordedMs / 1000.0 / seconds);
        std::fflush(stdout);
    }
    return 0;
}
