/*
 * Turns one trip of a GTFS feed into a route's fare records, announcement entries, readings and
 * extras, together with the problems met on the way. convertTrip reads the feed table by table,
 * sorts and filters the trip's stops, numbers the tickets, fits the texts to code page 932, then
 * fills the fares by zone pair and builds the announcements. The later stages all index the same
 * list of kept stops, so that list must be final before tickets are counted. A failure ends the
 * conversion at once, while cuts and warnings collect as it goes on with what fits.
 */
#include "GtfsTrip.h"

#include "common/Cp932.h"

#include <QSet>
#include <algorithm>

namespace faruna {

namespace {

// Warnings name this many examples and then say how many there are.
constexpr int ExamplesShown = 5;

// Decodes at most the first 40 bytes, so a long id appears shortened in a message. Lookups in the
// feed take the full bytes instead.
QString utf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes.left(40));
}

// Four digits are the least, not the most: 0x41 gives U+0041 and 0x20BB7 gives U+20BB7.
QString hexOf(char32_t code)
{
    return QStringLiteral("U+%1").arg(qulonglong(code), 4, 16, QLatin1Char('0')).toUpper();
}

// With seven items the first five are joined and "…" follows; with five or fewer nothing is added.
// The callers put the full count in the message themselves.
QString examples(const QStringList &items)
{
    QStringList shown = items.mid(0, ExamplesShown);
    if (items.size() > ExamplesShown)
        shown.append(QStringLiteral("…"));
    return shown.join(QStringLiteral(", "));
}

// A text for code page 932: characters it lacks become the look-alike Windows text uses, or
// are left out. first is the first such character (0 when the text fits).
QString fitCp932(const QString &text, char32_t &first)
{
    // Cleared on every call, so a caller may pass the same variable for several texts without an
    // earlier find showing through.
    first = 0;
    if (isCp932Encodable(text))
        return text;
    QString fitted;
    for (qsizetype i = 0; i < text.size();) {
        // A character outside the basic plane takes two UTF-16 units and must be tested and
        // replaced as a whole. U+20BB7, for example, advances i by 2. A high surrogate at the very
        // end of the text counts as one unit, which keeps the read inside the string.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length;
        if (isCp932Encodable(character)) {
            fitted += character;
            continue;
        }
        const char32_t code = length == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                          : character.at(0).unicode();
        // Only the first misfit is handed back, since a problem message quotes one character, but
        // the loop goes on to fit the rest of the text.
        if (!first)
            first = code;
        // A look-alike of 0 means there is none, and the character is then dropped.
        if (const char32_t alike = cp932LookAlike(code))
            fitted += QString::fromUcs4(&alike, 1);
    }
    return fitted;
}

// A line of 0 is passed for problems that concern a whole file or have no row to point to.
GtfsProblem problem(const QString &file, int line, QString japanese, QString english)
{
    return {file, {line, 0, std::move(japanese), std::move(english)}};
}

// The problem of a name or reading that code page 932 cannot hold, with the look-alike that
// hy3conv suggests for the character.
GtfsProblem unencodable(const GtfsStop &stop, bool reading, const QString &text, char32_t code)
{
    const QString character = QString::fromUcs4(&code, 1);
    // The same lookup as in fitCp932, so the message foretells what a forced conversion does:
    // replace the character if there is a look-alike, leave it out otherwise.
    const char32_t alike = cp932LookAlike(code);
    QString doJa = QStringLiteral(" (--force ではこの文字を除きます)");
    QString doEn = QStringLiteral(" (--force leaves the character out)");
    if (alike) {
        const QString use = QString::fromUcs4(&alike, 1);
        doJa = QStringLiteral("代わりに「%1」(%2) を使ってください (--force では置き換えます)。")
                   .arg(use, hexOf(alike));
        doEn = QStringLiteral(" Use \"%1\" (%2) instead (--force replaces it).")
                   .arg(use, hexOf(alike));
    }
    const QString whatJa = reading ? QStringLiteral("読み") : QStringLiteral("停留所名");
    const QString whatEn = reading ? QStringLiteral("reading") : QStringLiteral("stop name");
    // A reading is reported against translations.txt without a line, a name against the row of the
    // stop. The texts go into one arg() call, which fills all places in a single pass, so a "%1"
    // inside a stop name stays plain text.
    return problem(reading ? QStringLiteral("translations.txt") : QStringLiteral("stops.txt"),
                   reading ? 0 : stop.line,
                   QStringLiteral("停留所 %1 の%2「%3」の文字「%4」(%5) はシフトJIS (コードページ"
                                  "932) で表せません。")
                           .arg(utf8(stop.id), whatJa, text, character, hexOf(code)) +
                       doJa,
                   QStringLiteral("the %1 \"%2\" of the stop %3 holds the character \"%4\" (%5), "
                                  "which Shift-JIS (code page 932) cannot encode.")
                           .arg(whatEn, text, utf8(stop.id), character, hexOf(code)) +
                       doEn);
}

QString zoneText(const QByteArray &zone)
{
    return utf8(zone);
}

} // namespace

// Callers look at failure first: when it is set, records and tape are still empty. Otherwise there
// are n records, with n from 2 to FareTableSize, and n - 1 tape entries. Cuts do not stop the work
// here; refusing to write because of them is left to the caller.
GtfsConversion convertTrip(const GtfsFeedSource &source, const QByteArray &tripId)
{
    GtfsConversion out;
    GtfsFeed feed(source);
    if (auto failed = feed.readStops()) {
        out.failure = failed;
        return out;
    }
    if (auto failed = feed.readTrips()) {
        out.failure = failed;
        return out;
    }
    // The index is into feed.trips(), and the same index tells readStopTimes which trip's rows to
    // read.
    const int tripIndex = feed.findTrip(tripId);
    if (tripIndex < 0) {
        out.failure = problem(
            QStringLiteral("trips.txt"), 0,
            QStringLiteral("便「%1」がありません。--list で便を確かめてください。")
                .arg(utf8(tripId)),
            QStringLiteral("there is no trip \"%1\"; --list shows the trips.").arg(utf8(tripId)));
        return out;
    }
    const GtfsTrip &trip = feed.trips()[std::size_t(tripIndex)];
    if (auto failed = feed.readStopTimes(tripIndex)) {
        out.failure = failed;
        return out;
    }

    // The trip's stops in stop_sequence order.
    std::vector<GtfsStopTime> times = feed.stopTimes();
    // The rows need not come in travel order. Sorting also brings equal stop_sequence numbers side
    // by side, which the duplicate check below relies on, and the stable sort keeps such rows in
    // the order they came.
    std::stable_sort(times.begin(), times.end(), [](const GtfsStopTime &a, const GtfsStopTime &b) {
        return a.sequence < b.sequence;
    });
    // Two stops with one number leave the travel order undecided, so this is a failure and not a
    // cut. The check runs before unknown stops are removed, so their rows count too.
    for (std::size_t i = 1; i < times.size(); ++i) {
        if (times[i].sequence == times[i - 1].sequence) {
            out.failure = problem(
                QStringLiteral("stop_times.txt"), times[i].line,
                QStringLiteral("便「%1」の stop_sequence %2 が %3行目と重なっています。")
                    .arg(utf8(tripId))
                    .arg(times[i].sequence)
                    .arg(times[i - 1].line),
                QStringLiteral("the trip \"%1\" has the stop_sequence %2 on line %3 as well.")
                    .arg(utf8(tripId))
                    .arg(times[i].sequence)
                    .arg(times[i - 1].line));
            return out;
        }
    }
    std::vector<GtfsStopTime> kept;
    for (const GtfsStopTime &time : times) {
        // A negative index marks a stop_id that stops.txt lacks: -1 is entry 0 of
        // missingStopIds(), -2 is entry 1. Only rows with a real index go on, so the code below
        // can index feed.stops() unchecked.
        if (time.stop >= 0) {
            kept.push_back(time);
            continue;
        }
        const QString id = utf8(feed.missingStopIds()[std::size_t(-1 - time.stop)]);
        out.cuts.push_back(problem(
            QStringLiteral("stop_times.txt"), time.line,
            QStringLiteral("stop_id「%1」が stops.txt にありません (--force ではこの停留所を除き"
                           "ます)。")
                .arg(id),
            QStringLiteral("the stop_id \"%1\" is not in stops.txt (--force leaves this stop "
                           "out).")
                .arg(id)));
    }
    // Tested after the unknown stops are gone, so they take no place. kept[FareTableSize] is the
    // first stop that does not fit; it is read for the message before resize drops it.
    if (kept.size() > std::size_t(FareTableSize)) {
        const GtfsStop &first = feed.stops()[std::size_t(kept[FareTableSize].stop)];
        out.cuts.push_back(problem(
            QStringLiteral("stop_times.txt"), kept[FareTableSize].line,
            QStringLiteral("便「%1」の停留所は %2 か所です。1系統は最大 %3 か所です (--force では "
                           "%4 か所目の「%5」から後を除きます)。")
                .arg(utf8(tripId))
                .arg(kept.size())
                .arg(FareTableSize)
                .arg(FareTableSize + 1)
                .arg(first.name),
            QStringLiteral("the trip \"%1\" has %2 stops; a route holds at most %3 (--force "
                           "leaves out stop %4, \"%5\", and those after it).")
                .arg(utf8(tripId))
                .arg(kept.size())
                .arg(FareTableSize)
                .arg(FareTableSize + 1)
                .arg(first.name)));
        kept.resize(FareTableSize);
    }
    // A single stop has nothing to announce and no fare to show.
    if (kept.size() < 2) {
        out.failure = problem(
            QStringLiteral("stop_times.txt"), 0,
            QStringLiteral("便「%1」の停留所が %2 か所しかありません。運賃表示には2か所以上が"
                           "必要です。")
                .arg(utf8(tripId))
                .arg(kept.size()),
            QStringLiteral("the trip \"%1\" has %2 usable stops; a route needs at least 2.")
                .arg(utf8(tripId))
                .arg(kept.size()));
        // Forcing cannot help here, so the cuts, whose texts say what --force would do, are taken
        // back and the failure stands alone.
        out.cuts.clear();
        return out;
    }

    // Translations and fares are read only once the stop list is known to be usable; a trip
    // refused above never touches these tables.
    if (auto failed = feed.readTranslations()) {
        out.failure = failed;
        return out;
    }
    if (auto failed = feed.readFares(trip.routeId)) {
        out.failure = failed;
        return out;
    }

    const int count = int(kept.size());
    // Ticket k is issued at the k-th stop where boarding is allowed.
    std::vector<int> ticket(std::size_t(count), 0);
    // Boarding allowed at stops 0, 2 and 3 but not at 1 gives ticket = 1, 0, 2, 3. A 0 means that
    // no ticket is issued there, and the fare loop skips such stops.
    int issued = 0;
    for (int s = 0; s < count; ++s) {
        if (!kept[std::size_t(s)].boarding)
            continue;
        ++issued;
        // Past the limit the stop stays in the route with ticket 0, so it adds no fares. issued
        // keeps counting all the same, which makes the branch for MaxTickets + 1 run once and
        // report a single cut.
        if (issued <= MaxTickets) {
            ticket[std::size_t(s)] = issued;
        } else if (issued == MaxTickets + 1) {
            const GtfsStop &stop = feed.stops()[std::size_t(kept[std::size_t(s)].stop)];
            // issued already includes this stop, so only the stops after it are added to reach the
            // trip's full number of tickets.
            int total = issued;
            for (int rest = s + 1; rest < count; ++rest)
                total += kept[std::size_t(rest)].boarding ? 1 : 0;
            out.cuts.push_back(problem(
                QStringLiteral("stop_times.txt"), kept[std::size_t(s)].line,
                QStringLiteral("便「%1」で発行する整理券は %2 枚です。最大 %3 枚です (--force では "
                               "停留所 %4「%5」から後は整理券を発行しません)。")
                    .arg(utf8(tripId))
                    .arg(total)
                    .arg(MaxTickets)
                    .arg(utf8(stop.id), stop.name),
                QStringLiteral("the trip \"%1\" issues %2 tickets; at most %3 fit (--force "
                               "issues none from the stop %4, \"%5\", on).")
                    .arg(utf8(tripId))
                    .arg(total)
                    .arg(MaxTickets)
                    .arg(utf8(stop.id), stop.name)));
        }
    }

    // Names and readings as code page 932 holds them; each stop is named once.
    std::vector<QString> shown(kept.size());
    // Entry 0 stays empty, because the announcements start at stop 1.
    std::vector<QString> spoken(kept.size());
    QSet<int> namesChecked;
    QSet<int> readingsChecked;
    // Holds the stops that are announced by their written name, for the warning at the end.
    QStringList unread;
    QSet<QString> readingNames;
    for (int s = 0; s < count; ++s) {
        const int index = kept[std::size_t(s)].stop;
        const GtfsStop &stop = feed.stops()[std::size_t(index)];
        // Keyed by name and not by stop: two stops with the same name, such as the two sides of a
        // road, give one dictionary entry, and the first reading met wins. The name and reading go
        // in as the feed has them, before any fitting.
        if (!stop.reading.isEmpty() && !readingNames.contains(stop.name)) {
            readingNames.insert(stop.name);
            out.readings.emplace_back(stop.name, stop.reading);
        }
        char32_t bad = 0;
        shown[std::size_t(s)] = fitCp932(stop.name, bad);
        // A loop trip can call at the same stop twice. The text is fitted for both calls, but the
        // problem is reported once per stop index.
        if (bad && !namesChecked.contains(index))
            out.cuts.push_back(unencodable(stop, false, stop.name, bad));
        namesChecked.insert(index);
        if (s == 0)
            continue; // the first stop is shown, never announced
        // Must be asked before the insert below. The first stop of the trip never gets here at s =
        // 0, so if the trip returns to it later, its reading is checked then.
        const bool firstSpoken = !readingsChecked.contains(index);
        readingsChecked.insert(index);
        if (stop.reading.isEmpty()) {
            // The written name is taken in its fitted form. Its misfit has been reported above, so
            // no second cut is needed.
            spoken[std::size_t(s)] = shown[std::size_t(s)];
            if (firstSpoken)
                unread.append(QStringLiteral("%1 (%2)").arg(stop.name, utf8(stop.id)));
            continue;
        }
        spoken[std::size_t(s)] = fitCp932(stop.reading, bad);
        if (bad && firstSpoken)
            out.cuts.push_back(unencodable(stop, true, stop.reading, bad));
    }

    // Fare k at stop s: from the zone of ticket k's stop to the zone of s, for tickets issued
    // before s (the record of s is shown as the bus comes to s; the ticket of s is not
    // issued yet).
    QStringList missingPairs;
    QSet<QByteArray> missingSeen;
    QStringList zoneless;
    QSet<const GtfsFare *> badFares;
    out.records.resize(std::size_t(count));
    out.extras.stops.resize(std::size_t(count));
    for (int s = 0; s < count; ++s) {
        const GtfsStop &to = feed.stops()[std::size_t(kept[std::size_t(s)].stop)];
        FareRecord &record = out.records[std::size_t(s)];
        StopExtras &extra = out.extras.stops[std::size_t(s)];
        // Runs the same cleaning over four texts, pairing each member of the stop with its member
        // in the extras.
        for (const auto &[from, into] : {std::pair{&GtfsStop::reading, &StopExtras::reading},
                                         std::pair{&GtfsStop::english, &StopExtras::english},
                                         std::pair{&GtfsStop::chinese, &StopExtras::chinese},
                                         std::pair{&GtfsStop::korean, &StopExtras::korean}}) {
            // Taken from the feed's text and not from the fitted one, so characters outside code
            // page 932 survive here. simplified() turns tabs and line breaks into single spaces
            // first; removing control characters before it would join the words around them.
            QString text = (to.*from).simplified().left(RouteExtras::MaxTextLength);
            text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
            extra.*into = text;
        }
        record.StopName = shown[std::size_t(s)];
        record.TicketNo = std::int16_t(ticket[std::size_t(s)]);
        if (to.zone.isEmpty() && !zoneless.contains(utf8(to.id)))
            zoneless.append(utf8(to.id));
        // With tickets 1 and 2 issued at stops 0 and 2, the record of stop 2 gets fare 1 only and
        // that of stop 3 gets fares 1 and 2. The record of stop 0 gets none.
        for (int j = 0; j < s; ++j) {
            const int k = ticket[std::size_t(j)];
            if (k == 0)
                continue;
            const GtfsStop &from = feed.stops()[std::size_t(kept[std::size_t(j)].stop)];
            if (from.zone.isEmpty() || to.zone.isEmpty())
                continue; // named among the stops without a zone
            const GtfsFare *fare = feed.fare(from.zone, to.zone);
            if (!fare) {
                // The zero byte keeps pairs apart that would otherwise run together: zones 1 and
                // 12 against 11 and 2 would both read 112.
                const QByteArray pair = from.zone + '\0' + to.zone;
                if (!missingSeen.contains(pair)) {
                    missingSeen.insert(pair);
                    missingPairs.append(zoneText(from.zone) + QStringLiteral("→") +
                                        zoneText(to.zone));
                }
                continue;
            }
            // A negative yen marks a price that is no whole number of yen. The currency is
            // compared without regard to case, so "jpy" passes.
            if (fare->yen < 0 ||
                fare->currency.compare(QLatin1String("JPY"), Qt::CaseInsensitive) != 0) {
                // One fare can serve many zone pairs, so it is reported once, by its address. The
                // check against MaxFare shares this set.
                if (!badFares.contains(fare)) {
                    badFares.insert(fare);
                    out.cuts.push_back(problem(
                        QStringLiteral("fare_attributes.txt"), fare->line,
                        QStringLiteral(
                            "fare_id「%1」の運賃「%2」(通貨「%3」) は円の整数ではありません "
                            "(--force ではこの運賃を 0 にします)。")
                            .arg(utf8(fare->id), fare->price, fare->currency),
                        QStringLiteral(
                            "the price \"%2\" (currency \"%3\") of the fare_id \"%1\" is "
                            "not a whole number of yen (--force makes this fare 0).")
                            .arg(utf8(fare->id), fare->price, fare->currency)));
                }
                continue;
            }
            if (fare->yen > MaxFare) {
                if (!badFares.contains(fare)) {
                    badFares.insert(fare);
                    out.cuts.push_back(problem(
                        QStringLiteral("fare_attributes.txt"), fare->line,
                        QStringLiteral(
                            "fare_id「%1」の運賃 %2 円は表示できる最大の %3 を超えています "
                            "(--force ではこの運賃を 0 にします)。")
                            .arg(utf8(fare->id))
                            .arg(fare->yen)
                            .arg(MaxFare),
                        QStringLiteral("the price %2 of the fare_id \"%1\" is above %3, the most "
                                       "the data holds (--force makes this fare 0).")
                            .arg(utf8(fare->id))
                            .arg(fare->yen)
                            .arg(MaxFare)));
                }
                continue;
            }
            // The checks above leave yen between 0 and MaxFare, 32767, so the cast to 16 bits
            // loses nothing.
            record.setFares(k, std::int16_t(fare->yen));
            // An IC fare that is zero, negative or too large is passed over without a cut; the
            // ordinary fare is kept.
            if (fare->icYen > 0 && fare->icYen <= MaxFare) {
                // The list grows only as far as needed, with 0 in the gaps: if ticket 3 is the
                // first with an IC fare, the list becomes 0, 0, fare. Ticket k sits at index k -
                // 1.
                if (int(extra.icFares.size()) < k)
                    extra.icFares.resize(std::size_t(k), 0);
                extra.icFares[std::size_t(k) - 1] = std::int16_t(fare->icYen);
            }
        }
    }
    // Drops the one entry per stop made above when none of them holds anything.
    if (out.extras.empty())
        out.extras = {};

    // Entry k announces stop k + 1 and steps the display there, after sound 1. The file has
    // no escape for a double quote and no room for a line break: a quote is not spoken anyway,
    // and a line break is a pause like a space.
    for (int s = 1; s < count; ++s) {
        // For stops A, B and C this makes two entries, for B and for C, and only C is called the
        // terminus (終点).
        QString name = spoken[std::size_t(s)];
        name.remove(u'"');
        name.replace(u'\r', u' ');
        name.replace(u'\n', u' ');
        const QString words = s == count - 1 ? QStringLiteral("次は、終点、%1です。").arg(name)
                                             : QStringLiteral("次は、%1です。").arg(name);
        out.tape.push_back({words, 1, 1});
    }

    const auto warn = [&](const QString &file, QString japanese, QString english) {
        out.warnings.push_back(problem(file, 0, std::move(japanese), std::move(english)));
    };
    // Without both tables every pair lacks a fare, so one general warning replaces the list of
    // pairs, and the warning about stops without a zone is held back too.
    if (!feed.hasFareTables()) {
        warn(
            QString(),
            QStringLiteral("フィードに fare_attributes.txt と fare_rules.txt がそろっていないため、"
                           "運賃はすべて 0 です。"),
            QStringLiteral("the feed lacks fare_attributes.txt or fare_rules.txt: every fare is "
                           "0."));
    } else if (!missingPairs.isEmpty()) {
        warn(QStringLiteral("fare_rules.txt"),
             QStringLiteral(
                 "運賃の規則がない乗車区間 (ゾーンの組) が %1 組あり、その運賃は 0 です: %2")
                 .arg(missingPairs.size())
                 .arg(examples(missingPairs)),
             QStringLiteral("%1 zone pairs have no fare rule; their fares are 0: %2")
                 .arg(missingPairs.size())
                 .arg(examples(missingPairs)));
    }
    if (!zoneless.isEmpty() && feed.hasFareTables()) {
        warn(QStringLiteral("stops.txt"),
             QStringLiteral(
                 "zone_id のない停留所が %1 か所あり、そこまでとそこからの運賃は 0 です: %2")
                 .arg(zoneless.size())
                 .arg(examples(zoneless)),
             QStringLiteral("%1 stops have no zone_id; fares to and from them are 0: %2")
                 .arg(zoneless.size())
                 .arg(examples(zoneless)));
    }
    // These come from the feed as a whole reading of the route's fare rules, so a pair may be
    // named even if this trip does not use it.
    if (!feed.conflictingRules().empty()) {
        QStringList pairs;
        for (const QString &pair : feed.conflictingRules())
            pairs.append(pair);
        warn(QStringLiteral("fare_rules.txt"),
             QStringLiteral("同じ乗車区間に運賃の違う規則が %1 件あり、先の規則を使いました: %2")
                 .arg(pairs.size())
                 .arg(examples(pairs)),
             QStringLiteral("%1 zone pairs have rules with different fares; the first rule is "
                            "used: %2")
                 .arg(pairs.size())
                 .arg(examples(pairs)));
    }
    if (!unread.isEmpty()) {
        warn(QStringLiteral("translations.txt"),
             QStringLiteral(
                 "ja-Hrkt の読みがない停留所が %1 か所あり、停留所名のまま読み上げます: %2")
                 .arg(unread.size())
                 .arg(examples(unread)),
             QStringLiteral("%1 stops have no ja-Hrkt reading and are spoken as written: %2")
                 .arg(unread.size())
                 .arg(examples(unread)));
    }
    return out;
}

} // namespace faruna
