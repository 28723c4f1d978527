#pragma once
// One trip of a feed as a route of the display: its fare data (one record per stop, tickets
// issued where boarding is allowed, fares by zone pair) and its announcement tape (one entry
// per stop after the first, each stepping the display along).

#include "GtfsFeed.h"
#include "operation/FareData.h"
#include "operation/RouteExtras.h"
#include "sound/TapeFile.h"

#include <QByteArray>
#include <vector>

namespace faruna {

struct GtfsConversion
{
    std::vector<FareRecord> records;
    std::vector<TapeEntry> tape;
    // The feed's ja-Hrkt readings of the trip's stop names (name as written, reading), each
    // once, for the readings dictionary of the broadcast data folder.
    std::vector<std::pair<QString, QString>> readings;
    // For the LCD display: the stops' readings and names in English, Chinese and Korean from
    // translations.txt, and IC fares from GTFS-JP's ic_price; empty when the feed has none.
    RouteExtras extras;
    // What does not fit the display: nothing is written unless the user forces it, and then
    // records and tape hold what fits.
    std::vector<GtfsProblem> cuts;
    // Written all the same: fares 0 where the feed has no rule, names spoken as written.
    std::vector<GtfsProblem> warnings;
    // Nothing can be written: the trip does not exist, the feed cannot be read.
    std::optional<GtfsProblem> failure;
};

// Limits of the display's data.
constexpr int MaxTickets = FareCount;
constexpr int MaxFare = 32767;

GtfsConversion convertTrip(const GtfsFeedSource &source, const QByteArray &tripId);

} // namespace faruna
