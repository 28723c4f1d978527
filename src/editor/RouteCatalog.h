#pragma once
// The routes a fare data folder holds, one line each, for choosing a route by name instead of
// by its five digits: route number, first and last stop, stop count, whether an announcement
// file is there. A file that cannot be read is listed with the reason.

#include <QString>
#include <vector>

namespace faruna {

struct RouteSummary
{
    QString fileName; // as it is in the folder ("12.hy3", "12.HY3")
    QString route;    // the route number as keyed ("12"); empty when the name is none
    int stops = 0;
    QString firstStop;
    QString lastStop;
    bool hasTape = false;
    QString problem; // empty when the route can be set

    bool usable() const { return problem.isEmpty(); }
};

struct RouteCatalog
{
    std::vector<RouteSummary> routes; // by route number, then by file name
    int leftOut = 0;                  // files past the limit, not read
};

// Files of a folder the list reads at most.
constexpr int MaxListedRoutes = 10000;

// The .hy3 files of fareFolder (names in any letter case), with the announcement files of
// tapeFolder. Empty folders are the current folder.
RouteCatalog listRoutes(const QString &fareFolder, const QString &tapeFolder);

} // namespace faruna
