#pragma once
// The parts of a GTFS-JP feed that a fare display needs: stops with their zones and spoken
// readings, routes, trips and their stop times, and fares by origin and destination zone.

#include "GtfsFeedSource.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace faruna {

class GtfsTable;

// A problem found in a feed, with the table it was found in (empty when none).
struct GtfsProblem
{
    QString fileName;
    ConvertError error;
};

struct GtfsStop
{
    QByteArray id;
    QString name;    // stop_name, shown on the display
    QString reading; // the ja-Hrkt translation of the name, empty when the feed has none
    // The en, zh (zh-Hans, zh-CN) and ko translations of the name, for the LCD display.
    QString english;
    QString chinese;
    QString korean;
    QByteArray zone; // zone_id, empty when the stop has none
    int line = 0;    // line in stops.txt
};

struct GtfsRoute
{
    QByteArray id;
    QString shortName;
    QString longName;
};

struct GtfsTrip
{
    QByteArray id;
    QByteArray routeId;
    QString headsign;
    QString direction; // direction_id as written
};

struct GtfsStopTime
{
    int trip = 0;         // index into trips
    int sequence = 0;     // stop_sequence
    int stop = 0;         // index into stops, or -1 - index into missingStopIds
    bool boarding = true; // pickup_type is not 1
    int line = 0;         // line in stop_times.txt
};

struct GtfsFare
{
    QByteArray id;
    QString price;     // as written
    qint64 yen = -1;   // the price in whole yen, -1 when it is not one
    QString currency;  // currency_type
    qint64 icYen = -1; // GTFS-JP's ic_price in whole yen, -1 when the feed gives none
    int line = 0;      // line in fare_attributes.txt
};

class GtfsFeed
{
public:
    // Bounds on what is kept from a feed from outside, checked as the tables are read.
    static constexpr qint64 MaxStops = 1'000'000;
    static constexpr qint64 MaxRoutes = 100'000;
    static constexpr qint64 MaxTrips = 2'000'000;
    static constexpr qint64 MaxStopTimes = 10'000'000;
    static constexpr qint64 MaxOtherRows = 10'000'000; // translations, fares, fare rules

    explicit GtfsFeed(const GtfsFeedSource &source) : m_source(source) {}

    // Each reader fills its part and returns the first problem that stops the reading. The
    // order matters: trips and stop times refer to stops, readings and fares to the stops of
    // the trips read.
    std::optional<GtfsProblem> readStops();
    std::optional<GtfsProblem> readRoutes();
    std::optional<GtfsProblem> readTrips();
    // Every trip's stop times, or only those of the trip with index onlyTrip (>= 0).
    std::optional<GtfsProblem> readStopTimes(int onlyTrip = -1);
    // The ja-Hrkt readings of stop names and their en, zh and ko names (Simplified Chinese:
    // zh, zh-Hans, zh-CN), from either layout of translations.txt: the older
    // one keyed by the name itself (trans_id, lang, translation) and the one of the GTFS
    // standard (table_name, field_name, language, translation, record_id, field_value). A feed
    // without the table has no readings.
    std::optional<GtfsProblem> readTranslations();
    // Fares of routeId and of rules without a route, between the zones of the stops read so
    // far (zones of other stops are not kept). A feed without the tables has no fares.
    std::optional<GtfsProblem> readFares(const QByteArray &routeId);

    const std::vector<GtfsStop> &stops() const { return m_stops; }
    const std::vector<GtfsRoute> &routes() const { return m_routes; }
    const std::vector<GtfsTrip> &trips() const { return m_trips; }
    const std::vector<GtfsStopTime> &stopTimes() const { return m_stopTimes; }
    const std::vector<QByteArray> &missingStopIds() const { return m_missingStopIds; }
    int findTrip(const QByteArray &id) const { return m_tripIndex.value(id, -1); }
    int findRoute(const QByteArray &id) const { return m_routeIndex.value(id, -1); }

    // Stop times in stop_times.txt for trips that trips.txt lacks (counted, not kept).
    qint64 orphanStopTimes() const { return m_orphanStopTimes; }
    bool hasFareTables() const { return m_hasFareTables; }
    bool hasTranslations() const { return m_hasTranslations; }

    // The fare from zone origin to zone destination: the rule of the route read by readFares
    // first, then the rule without a route; nullptr when the feed has neither.
    const GtfsFare *fare(const QByteArray &origin, const QByteArray &destination) const;

    // Pairs that two rules of the same kind give different fares (the first rule is used).
    const std::vector<QString> &conflictingRules() const { return m_conflictingRules; }

private:
    // Opens a table, reads its heading and hands it to read, which returns false to stop on a
    // failure it recorded in the table. A missing optional table is no problem; present says
    // whether it was there.
    std::optional<GtfsProblem> withTable(const QString &fileName, qint64 maxRecords, bool optional,
                                         const std::function<bool(GtfsTable &)> &read,
                                         bool *present = nullptr);

    const GtfsFeedSource &m_source;
    std::vector<GtfsStop> m_stops;
    QHash<QByteArray, int> m_stopIndex;
    std::vector<GtfsRoute> m_routes;
    QHash<QByteArray, int> m_routeIndex;
    std::vector<GtfsTrip> m_trips;
    QHash<QByteArray, int> m_tripIndex;
    std::vector<GtfsStopTime> m_stopTimes;
    std::vector<QByteArray> m_missingStopIds;
    qint64 m_orphanStopTimes = 0;

    bool m_hasTranslations = false;
    bool m_hasFareTables = false;
    std::vector<GtfsFare> m_fares;
    QHash<QByteArray, int> m_routeRules;   // origin + '\0' + destination -> fare
    QHash<QByteArray, int> m_generalRules; // the same, for rules without a route
    std::vector<QString> m_conflictingRules;
};

} // namespace faruna
