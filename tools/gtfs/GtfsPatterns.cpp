/*
 * Condenses the trips of a feed into patterns: trips that share route, headsign, direction and
 * sequence of stops become one entry with a count and an example trip. listPatterns loads the
 * feed, groups the stop times by trip, builds a byte key for each trip and looks it up among the
 * patterns found so far. The result is sorted by route, and oddities of the feed are added as
 * warnings. A table that cannot be read ends the listing early with its failure set.
 */
#include "GtfsPatterns.h"

#include <algorithm>

namespace faruna {

namespace {

// A negative stop encodes an index into missingStopIds as -1 - index, so -1 is entry 0 and -3 is
// entry 2. Such a stop has no name, and its id is shown in brackets instead.
QString stopName(const GtfsFeed &feed, int stop)
{
    if (stop >= 0)
        return feed.stops()[std::size_t(stop)].name;
    return u'[' + QString::fromUtf8(feed.missingStopIds()[std::size_t(-1 - stop)]) + u']';
}

// Keeps a warning short however many ids there are: at most five, each cut to 40 bytes, with an
// ellipsis only when there are more than five.
QString firstIds(const std::vector<QByteArray> &ids)
{
    QStringList shown;
    for (std::size_t i = 0; i < ids.size() && i < 5; ++i)
        shown.append(QString::fromUtf8(ids[i].left(40)));
    if (ids.size() > 5)
        shown.append(QStringLiteral("…"));
    return shown.join(QStringLiteral(", "));
}

} // namespace

GtfsListing listPatterns(const GtfsFeedSource &source)
{
    GtfsListing listing;
    GtfsFeed feed(source);
    // Stops and trips have to be there before the stop times, which store indexes into both.
    // readStopTimes takes a parameter, so its pointer type differs and it is called on its own
    // below.
    for (auto read : {&GtfsFeed::readStops, &GtfsFeed::readRoutes, &GtfsFeed::readTrips}) {
        if (auto failed = (feed.*read)()) {
            listing.failure = failed;
            return listing;
        }
    }
    if (auto failed = feed.readStopTimes()) {
        listing.failure = failed;
        return listing;
    }

    // Stop times by trip, each trip's in stop_sequence order.
    const std::vector<GtfsStopTime> &times = feed.stopTimes();
    const std::size_t tripCount = feed.trips().size();
    // Each count goes one slot above its trip, so that the running sum turns counts into start
    // positions. Trips with 2, 0 and 3 stop times give 0, 2, 0, 3 and then 0, 2, 2, 5: trip t owns
    // the range from start[t] up to start[t + 1], and the second trip's range is empty.
    std::vector<std::size_t> start(tripCount + 1, 0);
    for (const GtfsStopTime &time : times)
        ++start[std::size_t(time.trip) + 1];
    for (std::size_t t = 0; t < tripCount; ++t)
        start[t + 1] += start[t];
    std::vector<std::pair<int, int>> ordered(times.size()); // sequence, stop
    {
        // The next free slot of each trip. It is a copy because start is still needed afterwards
        // for the ranges; the last element, the total, belongs to no trip.
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (const GtfsStopTime &time : times)
            ordered[fill[std::size_t(time.trip)]++] = {time.sequence, time.stop};
    }

    // Patterns keyed by route, headsign, direction and the stops, in the order first met.
    struct Found
    {
        GtfsPattern pattern;
        int route; // index into routes, or routes().size() + n for route ids routes.txt lacks
        std::size_t order;
    };
    // Entries are only appended while trips are being read, so the positions kept in byKey stay
    // valid until the sort further down.
    std::vector<Found> found;
    QHash<QByteArray, std::size_t> byKey;
    QHash<QByteArray, int> unknownRoutes;
    std::vector<QByteArray> unknownRouteIds;
    std::vector<bool> routeHasPattern(feed.routes().size(), false);
    std::vector<QByteArray> emptyTrips;
    for (std::size_t t = 0; t < tripCount; ++t) {
        const GtfsTrip &trip = feed.trips()[t];
        const auto first = ordered.begin() + qsizetype(start[t]);
        const auto last = ordered.begin() + qsizetype(start[t + 1]);
        if (first == last) {
            emptyTrips.push_back(trip.id);
            continue;
        }
        // Stable, so stop times with equal stop_sequence stay in the order in which they were
        // read, and the key does not depend on the sort.
        std::stable_sort(first, last,
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        // The zero bytes keep neighbouring fields apart, so "1" with "23" does not match "12" with
        // "3". The stops follow as raw ints. Sequence numbers are left out: trips numbered 1, 2, 3
        // and 10, 20, 30 over the same stops share a pattern.
        QByteArray key =
            trip.routeId + '\0' + trip.headsign.toUtf8() + '\0' + trip.direction.toUtf8() + '\0';
        for (auto it = first; it != last; ++it)
            key.append(reinterpret_cast<const char *>(&it->second), sizeof(int));
        const auto known = byKey.constFind(key);
        if (known != byKey.cend()) {
            // Only the count changes; the names and the example stay those of the first trip with
            // this key.
            ++found[known.value()].pattern.trips;
            continue;
        }
        int route = feed.findRoute(trip.routeId);
        if (route < 0) {
            auto unknown = unknownRoutes.constFind(trip.routeId);
            if (unknown == unknownRoutes.cend()) {
                unknown = unknownRoutes.insert(trip.routeId, int(unknownRouteIds.size()));
                unknownRouteIds.push_back(trip.routeId);
            }
            // Unknown routes are numbered after the known ones: with 3 routes, the second unknown
            // id becomes 4. They therefore sort to the end, and the check below leaves their names
            // unset.
            route = int(feed.routes().size()) + unknown.value();
        } else {
            routeHasPattern[std::size_t(route)] = true;
        }
        GtfsPattern pattern;
        pattern.routeId = trip.routeId;
        if (route < int(feed.routes().size())) {
            pattern.shortName = feed.routes()[std::size_t(route)].shortName;
            pattern.longName = feed.routes()[std::size_t(route)].longName;
        }
        pattern.headsign = trip.headsign;
        pattern.direction = trip.direction;
        pattern.firstStop = stopName(feed, first->second);
        pattern.lastStop = stopName(feed, (last - 1)->second);
        // Counts stop times, not distinct stops, so a loop that ends where it began counts that
        // stop twice.
        pattern.stops = int(last - first);
        pattern.trips = 1;
        pattern.exampleTrip = trip.id;
        byKey.insert(key, found.size());
        found.push_back({std::move(pattern), route, found.size()});
    }
    // Routes without trips are listed too, with nothing to convert.
    for (std::size_t r = 0; r < feed.routes().size(); ++r) {
        // A route whose trips all lack stop times also gets here, since such trips are skipped
        // before the route is marked.
        if (routeHasPattern[r])
            continue;
        GtfsPattern pattern;
        pattern.routeId = feed.routes()[r].id;
        pattern.shortName = feed.routes()[r].shortName;
        pattern.longName = feed.routes()[r].longName;
        found.push_back({std::move(pattern), int(r), found.size()});
    }
    // Sorting by route puts the entries for routes without patterns in their place among the
    // others. Within a route, order keeps the patterns as they were first met.
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.route != b.route ? a.route < b.route : a.order < b.order;
    });
    for (Found &f : found)
        listing.patterns.push_back(std::move(f.pattern));

    // Warnings leave failure alone, so the patterns are returned along with them.
    const auto warn = [&](const QString &file, QString japanese, QString english) {
        listing.warnings.push_back({file, {0, 0, std::move(japanese), std::move(english)}});
    };
    if (!feed.missingStopIds().empty()) {
        // The ids are filled in last, because a further arg call would also replace any "%1" or
        // "%2" inside them.
        warn(QStringLiteral("stop_times.txt"),
             QStringLiteral("stops.txt にない stop_id が %1 個あります: %2")
                 .arg(feed.missingStopIds().size())
                 .arg(firstIds(feed.missingStopIds())),
             QStringLiteral("%1 stop ids are not in stops.txt: %2")
                 .arg(feed.missingStopIds().size())
                 .arg(firstIds(feed.missingStopIds())));
    }
    if (!unknownRouteIds.empty()) {
        warn(QStringLiteral("trips.txt"),
             QStringLiteral("routes.txt にない route_id が %1 個あります: %2")
                 .arg(unknownRouteIds.size())
                 .arg(firstIds(unknownRouteIds)),
             QStringLiteral("%1 route ids are not in routes.txt: %2")
                 .arg(unknownRouteIds.size())
                 .arg(firstIds(unknownRouteIds)));
    }
    if (!emptyTrips.empty()) {
        warn(QStringLiteral("stop_times.txt"),
             QStringLiteral("停車時刻のない便が %1 本あります: %2")
                 .arg(emptyTrips.size())
                 .arg(firstIds(emptyTrips)),
             QStringLiteral("%1 trips have no stop times: %2")
                 .arg(emptyTrips.size())
                 .arg(firstIds(emptyTrips)));
    }
    // These rows were counted but not kept, so the warning can give only their number and no ids.
    if (feed.orphanStopTimes() > 0) {
        warn(QStringLiteral("stop_times.txt"),
             QStringLiteral("trips.txt にない便の停車時刻が %1 行あります。")
                 .arg(feed.orphanStopTimes()),
             QStringLiteral("%1 stop times belong to trips that trips.txt lacks.")
                 .arg(feed.orphanStopTimes()));
    }
    return listing;
}

} // namespace faruna
