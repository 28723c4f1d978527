// faruna-record --folder DIR --route 12 [--section 1] [--every 8s] [--tape] [--scale 2]
//               --out trip.mp4: records a trip of the model in DIR as video or an animated
// GIF, without a window system and faster than real time, with a progress bar.

#include "TripOptions.h"
#include "TripRecorder.h"

#include <QApplication>
#include <cstdio>

namespace {

// Qt's offscreen platform tells of every window feature it lacks; only failures are shown.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(&quietMessages);
    // Drawn offscreen whatever the session has: nothing of the program is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QString why;
    const auto options = faruna::parseTripOptions(QApplication::arguments().mid(1), why);
    if (!options) {
        if (!why.isEmpty())
            std::fprintf(stderr, "faruna-record: %s\n", why.toUtf8().constData());
        std::fputs(faruna::TripUsage, why.isEmpty() ? stdout : stderr);
        return why.isEmpty() ? 0 : 2;
    }
    faruna::TripRecorder recorder(*options, stderr);
    const faruna::TripResult result = recorder.run();
    std::fprintf(
        result.exitCode == 0 ? stdout : stderr, "%s%s\n",
        result.exitCode == 0 ? "" : "faruna-record: ", result.message.toUtf8().constData());
    return result.exitCode;
}
