#pragma once
// The routes of a feed and their trip patterns: trips of one route that run the same stops
// under the same headsign and direction, for choosing the trip to convert.

#include "GtfsFeed.h"

namespace faruna {

struct GtfsPattern
{
    QByteArray routeId;
    QString shortName;
    QString longName;
    QString headsign;
    QString direction;
    QString firstStop; // names; a stop that stops.txt lacks shows its id in brackets
    QString lastStop;
    int stops = 0;
    int trips = 0;
    QByteArray exampleTrip; // the first trip of the pattern in trips.txt
};

struct GtfsListing
{
    std::vector<GtfsPattern> patterns; // by route in routes.txt order, then as first met
    std::vector<GtfsProblem> warnings;
    std::optional<GtfsProblem> failure; // the feed could not be read; nothing is listed
};

GtfsListing listPatterns(const GtfsFeedSource &source);

} // namespace faruna
