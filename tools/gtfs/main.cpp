// faruna-gtfs FEED --list | FEED --trip TRIP_ID --route NUMBER [--out FOLDER] [--force]:
// rides a real route from a GTFS-JP feed, as fare data and an announcement tape.

#include "GtfsTool.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const faruna::GtfsToolResult result = faruna::runGtfsTool(QCoreApplication::arguments().mid(1));
    std::fputs(result.out.toUtf8().constData(), stdout);
    std::fputs(result.err.toUtf8().constData(), stderr);
    return result.exitCode;
}
