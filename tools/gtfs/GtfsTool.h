#pragma once
// faruna-gtfs: a GTFS-JP feed's routes listed, and one trip turned into a route of the display
// (NUMBER.hy3 and NUMBERtp.csv). The program's main only hands over its arguments and prints.

#include <QString>
#include <QStringList>
#include <functional>

namespace faruna {

struct GtfsToolResult
{
    int exitCode = 0; // 0 done, 1 refused (nothing written), 2 bad command line
    QString out;      // for standard output
    QString err;      // for standard error: refusals, warnings, what was cut
};

GtfsToolResult runGtfsTool(const QStringList &arguments);

// Called once in each conversion that writes, while the output folder is locked, between
// renaming the fare data and the announcements into place; tests run a second conversion there.
// Empty: nothing is called.
void setGtfsWriteHook(std::function<void()> hook);

} // namespace faruna
