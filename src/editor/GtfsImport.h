#pragma once
// A route taken from an open-data feed (GTFS-JP) by the feed tool's own trip chooser. The core
// does not read feeds itself (the zip reader belongs to the faruna-gtfs tool), so the program
// that has the tool's library hands the editor an importer.

#include "editor/RouteDocument.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace faruna {

struct ImportedRoute
{
    std::vector<EditorStop> stops;
    std::vector<TapeEntry> tape;
    int noTicket = 0;              // the ticket shown as 無券
    std::vector<QString> warnings; // what the feed could not give, said after the import
};

// Asks for a feed and a trip (owned by owner) and converts it; nothing when the user cancels or
// the feed cannot be used (the importer has said why).
using GtfsImporter = std::function<std::optional<ImportedRoute>(QWidget *owner)>;

} // namespace faruna
