/*
 * Loads the tables of a GTFS feed into vectors whose entries refer to each other by index, and
 * answers fares between zones. Each reader hands its row loop to withTable(), which opens the
 * table, checks the heading and turns the table's recorded failure into a GtfsProblem. Stops and
 * trips must be read before stop times, which look up their ids. Translations and fares come after
 * the stop times, because both are narrowed to the stops those visit. fare() then searches the
 * rules that readFares() kept.
 */
#include "GtfsFeed.h"

#include "GtfsTable.h"

#include <QSet>
#include <limits>

namespace faruna {

namespace {

// The language code of readings in kana.
constexpr QByteArrayView ReadingLanguage = "ja-hrkt";

// Joins a zone pair into one hash key. The NUL between them keeps pairs apart that would otherwise
// run together: "a" with "bc" and "ab" with "c" give different keys.
QByteArray key(QByteArrayView origin, QByteArrayView destination)
{
    QByteArray k = origin.toByteArray();
    k.append('\0');
    k.append(destination);
    return k;
}

bool isReadingLanguage(QByteArrayView language)
{
    return language.trimmed().compare(ReadingLanguage, Qt::CaseInsensitive) == 0;
}

// The field of a stop a translation in language fills, nullptr for a language not kept.
QString GtfsStop::*translationField(QByteArrayView language)
{
    const QByteArrayView code = language.trimmed();
    const auto is = [&](const char *name) { return code.compare(name, Qt::CaseInsensitive) == 0; };
    if (isReadingLanguage(code))
        return &GtfsStop::reading;
    if (is("en"))
        return &GtfsStop::english;
    // Several codes fill the one Chinese field, so rows in more than one of them compete for it
    // under the same rules as repeated rows.
    if (is("zh") || is("zh-Hans") || is("zh-CN"))
        return &GtfsStop::chinese;
    if (is("ko"))
        return &GtfsStop::korean;
    return nullptr;
}

// Numbers a stop and one of its four translated fields as a single int, for use in a set. Chinese
// for stop 5 is 5 * 4 + 2 = 22. A field that is none of the first three counts as Korean, so a
// fifth language needs a new slot and a larger factor.
int fieldKey(int stop, QString GtfsStop::*field)
{
    const int slot = field == &GtfsStop::reading   ? 0
                     : field == &GtfsStop::english ? 1
                     : field == &GtfsStop::chinese ? 2
                                                   : 3;
    return stop * 4 + slot;
}

// A whole number 0..max written in decimal digits, or -1.
qint64 parseCount(QByteArrayView text, qint64 max)
{
    text = text.trimmed();
    // Eighteen digits always fit a qint64, so the loop below cannot overflow. Longer texts are
    // refused even when they are only padded with zeros.
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (char c : text) {
        // Signs, spaces inside and separators are refused; leading zeros are fine, so "007" is 7.
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value <= max ? value : -1;
}

// A price in whole yen: digits, optionally with a fraction of zeros ("210", "210.0").
qint64 parseYen(QByteArrayView text)
{
    text = text.trimmed();
    const qsizetype point = text.indexOf('.');
    // "210.50" gives -1 because a part of a yen cannot be kept. "210." passes as 210, since its
    // empty fraction has no digit other than zero, while ".0" leaves no digits and gives -1.
    if (point >= 0) {
        const QByteArrayView fraction = text.sliced(point + 1);
        for (char c : fraction) {
            if (c != '0')
                return -1;
        }
        text = text.first(point);
    }
    return parseCount(text, std::numeric_limits<int>::max());
}

} // namespace

// Runs `read` over one table and returns what went wrong, or nothing. A missing optional table is
// no problem; a missing required one is reported without a file name, since the fault lies with
// the feed as a whole.
std::optional<GtfsProblem> GtfsFeed::withTable(const QString &fileName, qint64 maxRecords,
                                               bool optional,
                                               const std::function<bool(GtfsTable &)> &read,
                                               bool *present)
{
    // Set before the table is opened, so it tells whether the feed has the table, not whether
    // reading it succeeded.
    if (present)
        *present = m_source.has(fileName);
    if (!m_source.has(fileName)) {
        if (optional)
            return std::nullopt;
        return GtfsProblem{QString(),
                           {0, 0, QStringLiteral("フィードに %1 がありません。").arg(fileName),
                            QStringLiteral("the feed has no %1.").arg(fileName)}};
    }
    QString why;
    const auto stream = m_source.openTable(fileName, why);
    if (!stream) {
        return GtfsProblem{fileName,
                           {0, 0, QStringLiteral("開けません (%1)。").arg(why),
                            QStringLiteral("cannot be opened (%1).").arg(why)}};
    }
    GtfsTable table(*stream, fileName, maxRecords);
    // The result of `read` is not looked at. A callback that stops early must have left an error
    // in the table, or the unfinished read would pass for a success.
    if (table.readHeader())
        read(table);
    if (table.error())
        return GtfsProblem{fileName, *table.error()};
    return std::nullopt;
}

namespace {

// The columns a table must have; records the first missing one as the table's failure.
bool requireColumns(GtfsTable &table, std::initializer_list<const char *> headings,
                    std::vector<int> &columns)
{
    // The columns come out in the order of the headings, so a caller's c[0] is the first one it
    // named.
    columns.clear();
    for (const char *heading : headings) {
        const int column = table.column(heading);
        if (column < 0) {
            table.fail(
                0, QStringLiteral("見出しに %1 の列がありません。").arg(QLatin1String(heading)),
                QStringLiteral("the heading row has no %1 column.").arg(QLatin1String(heading)));
            return false;
        }
        columns.push_back(column);
    }
    return true;
}

// Copies the id out of the row, because the field is only a view. The id is not trimmed: spaces
// around it are part of it when ids are compared.
bool requireId(GtfsTable &table, int column, const char *heading, QByteArray &id)
{
    id = table.field(column).toByteArray();
    if (!id.isEmpty())
        return true;
    // Columns are counted from 0 in the code and from 1 in problems; 0 is passed when no single
    // column is at fault.
    table.fail(column + 1, QStringLiteral("%1 が空です。").arg(QLatin1String(heading)),
               QStringLiteral("%1 is empty.").arg(QLatin1String(heading)));
    return false;
}

} // namespace

// Fills m_stops and the index from stop_id to position. Neither is cleared here, so a second call
// on the same feed would report its first stop as a duplicate.
std::optional<GtfsProblem> GtfsFeed::readStops()
{
    return withTable(QStringLiteral("stops.txt"), MaxStops, false, [this](GtfsTable &table) {
        std::vector<int> c;
        if (!requireColumns(table, {"stop_id", "stop_name"}, c))
            return false;
        // Optional, so its absence is no failure; only fares need the zone.
        const int zone = table.column("zone_id");
        while (table.next()) {
            GtfsStop stop;
            if (!requireId(table, c[0], "stop_id", stop.id) || !table.text(c[1], stop.name))
                return false;
            // Stop times name stops by id, so a repeated one would be ambiguous and ends the read.
            if (m_stopIndex.contains(stop.id)) {
                table.fail(
                    c[0] + 1,
                    QStringLiteral("stop_id「%1」が2度あります。").arg(QString::fromUtf8(stop.id)),
                    QStringLiteral("the stop_id \"%1\" appears twice.")
                        .arg(QString::fromUtf8(stop.id)));
                return false;
            }
            stop.zone = table.field(zone).trimmed().toByteArray();
            stop.line = table.line();
            // The size before the push is the position the stop is about to get, so the index must
            // be filled first.
            m_stopIndex.insert(stop.id, int(m_stops.size()));
            m_stops.push_back(std::move(stop));
        }
        return true;
    });
}

// Only route_id is required. Unlike stops and trips, a repeated route is passed over and not
// treated as an error.
std::optional<GtfsProblem> GtfsFeed::readRoutes()
{
    return withTable(QStringLiteral("routes.txt"), MaxRoutes, false, [this](GtfsTable &table) {
        std::vector<int> c;
        if (!requireColumns(table, {"route_id"}, c))
            return false;
        const int shortName = table.column("route_short_name");
        const int longName = table.column("route_long_name");
        while (table.next()) {
            GtfsRoute route;
            if (!requireId(table, c[0], "route_id", route.id) ||
                !table.text(shortName, route.shortName) || !table.text(longName, route.longName))
                return false;
            if (m_routeIndex.contains(route.id))
                continue; // listed once, under its first names
            m_routeIndex.insert(route.id, int(m_routes.size()));
            m_routes.push_back(std::move(route));
        }
        return true;
    });
}

// The route_id must be present but is not checked against the routes read, so a trip may name a
// route that m_routeIndex lacks.
std::optional<GtfsProblem> GtfsFeed::readTrips()
{
    return withTable(QStringLiteral("trips.txt"), MaxTrips, false, [this](GtfsTable &table) {
        std::vector<int> c;
        if (!requireColumns(table, {"route_id", "trip_id"}, c))
            return false;
        const int headsign = table.column("trip_headsign");
        const int direction = table.column("direction_id");
        while (table.next()) {
            GtfsTrip trip;
            if (!requireId(table, c[0], "route_id", trip.routeId) ||
                !requireId(table, c[1], "trip_id", trip.id) ||
                !table.text(headsign, trip.headsign) || !table.text(direction, trip.direction))
                return false;
            if (m_tripIndex.contains(trip.id)) {
                table.fail(
                    c[1] + 1,
                    QStringLiteral("trip_id「%1」が2度あります。").arg(QString::fromUtf8(trip.id)),
                    QStringLiteral("the trip_id \"%1\" appears twice.")
                        .arg(QString::fromUtf8(trip.id)));
                return false;
            }
            // Kept as text, since the value is not checked to be a number; trimming lets equal
            // directions compare equal.
            trip.direction = trip.direction.trimmed();
            m_tripIndex.insert(trip.id, int(m_trips.size()));
            m_trips.push_back(std::move(trip));
        }
        return true;
    });
}

// Reads the stop times of all trips, or with onlyTrip 0 or above just those of that index in
// m_trips. Results of an earlier call are cleared first, so it can be called again for another
// trip. The times stay in file order and are not sorted by sequence.
std::optional<GtfsProblem> GtfsFeed::readStopTimes(int onlyTrip)
{
    m_stopTimes.clear();
    m_missingStopIds.clear();
    m_orphanStopTimes = 0;
    QHash<QByteArray, int> missing;
    // at() throws for an index beyond the trips, so the caller must pass one that exists.
    const QByteArray onlyId = onlyTrip >= 0 ? m_trips.at(std::size_t(onlyTrip)).id : QByteArray();
    return withTable(QStringLiteral("stop_times.txt"), MaxStopTimes, false, [&](GtfsTable &table) {
        std::vector<int> c;
        if (!requireColumns(table, {"trip_id", "stop_id", "stop_sequence"}, c))
            return false;
        const int pickup = table.column("pickup_type");
        // Feeds list a trip's stop times together: the last trip found is looked up once.
        QByteArray lastTripId;
        int lastTrip = -1;
        while (table.next()) {
            const QByteArrayView tripId = table.field(c[0]);
            int trip = -1;
            // Rows of other trips are dropped before anything else in them is checked. They do not
            // count as orphans, and a bad stop_sequence among them goes unreported.
            if (onlyTrip >= 0) {
                if (tripId != onlyId)
                    continue;
                trip = onlyTrip;
            } else if (tripId == lastTripId && !lastTripId.isEmpty()) {
                trip = lastTrip;
            } else {
                // The view refers to the current row, so the id is copied to be compared with
                // later ones.
                lastTripId = tripId.toByteArray();
                // An unknown trip is remembered as -1 too, so a run of rows for it costs a single
                // lookup.
                trip = lastTrip = m_tripIndex.value(lastTripId, -1);
            }
            // A row for a trip that trips.txt lacks is counted and skipped, not treated as a
            // failure.
            if (trip < 0) {
                ++m_orphanStopTimes;
                continue;
            }
            GtfsStopTime time;
            time.trip = trip;
            time.line = table.line();
            const qint64 sequence = parseCount(table.field(c[2]), std::numeric_limits<int>::max());
            if (sequence < 0) {
                // Cut to 40 characters so that a huge field does not fill the message.
                const QString text = QString::fromUtf8(table.field(c[2])).left(40);
                table.fail(
                    c[2] + 1,
                    QStringLiteral("stop_sequence「%1」は0以上の整数ではありません。").arg(text),
                    QStringLiteral("the stop_sequence \"%1\" is not a whole number 0 "
                                   "or above.")
                        .arg(text));
                return false;
            }
            time.sequence = int(sequence);
            // Wraps the field without copying it, since this lookup runs for every row kept. The
            // wrapper is valid only as long as the row's data is, so it must not be stored.
            const QByteArray stopId =
                QByteArray::fromRawData(table.field(c[1]).data(), table.field(c[1]).size());
            time.stop = m_stopIndex.value(stopId, -1);
            if (time.stop < 0) {
                auto found = missing.find(stopId);
                if (found == missing.end()) {
                    // A real copy, because it outlives the row both as hash key and in
                    // m_missingStopIds.
                    const QByteArray copy(stopId.constData(), stopId.size());
                    found = missing.insert(copy, int(m_missingStopIds.size()));
                    m_missingStopIds.push_back(copy);
                }
                // A stop missing from stops.txt is stored as a negative number that still tells
                // which one: index 0 becomes -1, index 2 becomes -3, and -1 - stop gives the index
                // back. Code using time.stop must therefore test for 0 or above before indexing
                // m_stops.
                time.stop = -1 - found.value();
            }
            // Only a pickup_type of exactly 1 rules boarding out; empty and other values allow it.
            time.boarding = table.field(pickup).trimmed() != "1";
            m_stopTimes.push_back(time);
        }
        return true;
    });
}

// Fills the reading and the English, Chinese and Korean names of stops from either layout of
// translations.txt. Needs readStopTimes() first: without stop times no stop is wanted and nothing
// is filled.
std::optional<GtfsProblem> GtfsFeed::readTranslations()
{
    // Readings are looked for only for the stops the stop times read so far visit.
    QSet<int> wanted;
    for (const GtfsStopTime &time : m_stopTimes) {
        // Negative values stand for stops missing from stops.txt, which have no entry to
        // translate.
        if (time.stop >= 0)
            wanted.insert(time.stop);
    }
    // Stops can share a name, such as the two sides of a road, so one translation by name may fill
    // several.
    QHash<QString, QList<int>> byName;
    for (int stop : wanted)
        byName[m_stops[std::size_t(stop)].name].append(stop);
    // Translations given by record_id (per stop and language), which win over one given by the
    // name.
    QSet<int> byRecord;

    return withTable(
        QStringLiteral("translations.txt"), MaxOtherRows, true,
        [&](GtfsTable &table) {
            const int transId = table.column("trans_id");
            const int tableName = table.column("table_name");
            if (transId < 0 && tableName < 0) {
                table.fail(0,
                           QStringLiteral("見出しに trans_id の列も table_name の列もありません。"),
                           QStringLiteral("the heading row has neither a trans_id nor a "
                                          "table_name column."));
                return false;
            }
            std::vector<int> c;
            // The table_name column decides the layout, so a table with both headings is read as
            // the newer one.
            if (tableName < 0) {
                // The older layout: trans_id is the text itself, lang its language.
                if (!requireColumns(table, {"lang", "translation"}, c))
                    return false;
                while (table.next()) {
                    QString GtfsStop::*field = translationField(table.field(c[0]));
                    if (!field)
                        continue;
                    QString name;
                    QString reading;
                    if (!table.text(transId, name) || !table.text(c[1], reading))
                        return false;
                    for (int stop : byName.value(name)) {
                        // By name the first text wins and later rows only fill what is still
                        // empty.
                        if ((m_stops[std::size_t(stop)].*field).isEmpty())
                            m_stops[std::size_t(stop)].*field = reading;
                    }
                }
                return true;
            }
            if (!requireColumns(table, {"field_name", "language", "translation"}, c))
                return false;
            const int recordId = table.column("record_id");
            const int fieldValue = table.column("field_value");
            while (table.next()) {
                QString GtfsStop::*field = translationField(table.field(c[1]));
                // The table also translates other tables and fields; only names of stops are used.
                if (table.field(tableName).trimmed() != "stops" ||
                    table.field(c[0]).trimmed() != "stop_name" || !field)
                    continue;
                QString reading;
                if (!table.text(c[2], reading))
                    return false;
                const QByteArrayView record = table.field(recordId);
                // A row with a record_id is settled by the id alone. If that stop is unknown or
                // not visited, the row is dropped and its field_value is not tried.
                if (!record.isEmpty()) {
                    const int stop = m_stopIndex.value(record.toByteArray(), -1);
                    if (stop >= 0 && wanted.contains(stop)) {
                        // Overwrites what a row by name may have set earlier, so the order of the
                        // rows does not matter between the two kinds. Among rows for the same
                        // record, the last wins.
                        m_stops[std::size_t(stop)].*field = reading;
                        byRecord.insert(fieldKey(stop, field));
                    }
                    continue;
                }
                QString name;
                if (!table.text(fieldValue, name))
                    return false;
                for (int stop : byName.value(name)) {
                    // The set is needed besides the test for empty: a record whose translation is
                    // blank must stay blank and not be filled by name.
                    if (!byRecord.contains(fieldKey(stop, field)) &&
                        (m_stops[std::size_t(stop)].*field).isEmpty())
                        m_stops[std::size_t(stop)].*field = reading;
                }
            }
            return true;
        },
        &m_hasTranslations);
}

// Loads fares and the zone-pair rules that matter for one route. It starts by clearing the last
// result, so it can be called per route, after readStopTimes() has loaded the stops to cover.
std::optional<GtfsProblem> GtfsFeed::readFares(const QByteArray &routeId)
{
    m_fares.clear();
    m_routeRules.clear();
    m_generalRules.clear();
    m_conflictingRules.clear();
    QSet<QByteArray> zones;
    // Only zones of visited stops are collected, which lets most rules of a large feed be dropped
    // early.
    for (const GtfsStopTime &time : m_stopTimes) {
        if (time.stop >= 0)
            zones.insert(m_stops[std::size_t(time.stop)].zone);
    }
    bool attributes = false;
    bool rules = false;
    QHash<QByteArray, int> fareIndex;
    auto problem = withTable(
        QStringLiteral("fare_attributes.txt"), MaxOtherRows, true,
        [&](GtfsTable &table) {
            std::vector<int> c;
            if (!requireColumns(table, {"fare_id", "price"}, c))
                return false;
            const int currency = table.column("currency_type");
            const int icPrice = table.column("ic_price");
            while (table.next()) {
                GtfsFare fare;
                if (!requireId(table, c[0], "fare_id", fare.id) || !table.text(c[1], fare.price) ||
                    !table.text(currency, fare.currency))
                    return false;
                // The first row of a fare_id counts; later ones are ignored.
                if (fareIndex.contains(fare.id))
                    continue;
                fare.price = fare.price.trimmed().left(40);
                fare.currency = fare.currency.trimmed();
                // Becomes -1 when the price is not whole yen. The original text stays in
                // fare.price, and the currency is not consulted here.
                fare.yen = parseYen(table.field(c[1]));
                // A blank ic_price leaves the member at its default, which keeps "not given" apart
                // from a value that parseYen() refuses.
                if (icPrice >= 0 && !table.field(icPrice).trimmed().isEmpty())
                    fare.icYen = parseYen(table.field(icPrice));
                fare.line = table.line();
                fareIndex.insert(fare.id, int(m_fares.size()));
                m_fares.push_back(std::move(fare));
            }
            return true;
        },
        &attributes);
    if (problem)
        return problem;
    problem = withTable(
        QStringLiteral("fare_rules.txt"), MaxOtherRows, true,
        [&](GtfsTable &table) {
            std::vector<int> c;
            if (!requireColumns(table, {"fare_id"}, c))
                return false;
            const int route = table.column("route_id");
            const int origin = table.column("origin_id");
            const int destination = table.column("destination_id");
            while (table.next()) {
                const QByteArrayView ruleRoute = table.field(route).trimmed();
                const QByteArrayView from = table.field(origin).trimmed();
                const QByteArrayView to = table.field(destination).trimmed();
                // Fares by zone pairs only: rules for the whole route or by zones passed
                // through are not used.
                if ((!ruleRoute.isEmpty() && ruleRoute != routeId) || from.isEmpty() ||
                    to.isEmpty() || !zones.contains(from.toByteArray()) ||
                    !zones.contains(to.toByteArray()))
                    continue;
                const QByteArray fareId = table.field(c[0]).trimmed().toByteArray();
                const int fare = fareIndex.value(fareId, -1);
                // Checked after the filter above, so an unknown fare_id ends the read only when
                // its rule concerns this route and its zones.
                if (fare < 0) {
                    table.fail(c[0] + 1,
                               QStringLiteral("fare_id「%1」が fare_attributes.txt にありません。")
                                   .arg(QString::fromUtf8(fareId.left(40))),
                               QStringLiteral("the fare_id \"%1\" is not in fare_attributes.txt.")
                                   .arg(QString::fromUtf8(fareId.left(40))));
                    return false;
                }
                // Rules naming the route and rules for any route are kept apart, so that fare()
                // can prefer the former whatever their order in the file.
                QHash<QByteArray, int> &kept = ruleRoute.isEmpty() ? m_generalRules : m_routeRules;
                const QByteArray pair = key(from, to);
                const auto before = kept.constFind(pair);
                // The first rule for a pair stays. If A→B costs 210 and a later rule of the same
                // kind says 230, 210 is kept and "A→B" is noted as conflicting. A second rule at
                // the same price is passed over silently.
                if (before == kept.cend()) {
                    kept.insert(pair, fare);
                } else if (m_fares[std::size_t(before.value())].yen !=
                           m_fares[std::size_t(fare)].yen) {
                    m_conflictingRules.push_back(QString::fromUtf8(from) + QStringLiteral("→") +
                                                 QString::fromUtf8(to));
                }
            }
            return true;
        },
        &rules);
    // Neither table is of use without the other, so both must be in the feed.
    m_hasFareTables = attributes && rules;
    return problem;
}

// Finds the fare from one zone to another, or nullptr when a zone is empty or no rule matches. The
// direction counts: a rule for A→B does not answer B→A. The pointer leads into m_fares and is
// valid until readFares() is called again.
const GtfsFare *GtfsFeed::fare(const QByteArray &origin, const QByteArray &destination) const
{
    if (origin.isEmpty() || destination.isEmpty())
        return nullptr;
    const QByteArray pair = key(origin, destination);
    int found = m_routeRules.value(pair, -1);
    // The general rules are asked only when the route has none of its own for this pair.
    if (found < 0)
        found = m_generalRules.value(pair, -1);
    return found < 0 ? nullptr : &m_fares[std::size_t(found)];
}

} // namespace faruna
