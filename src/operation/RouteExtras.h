#pragma once
// What a route's LCD display shows beyond its .hy3: per stop the kana reading and the names in
// English, Chinese and Korean, and the IC-card fare per ticket; for the route, the ticket shown
// as 無券 (boarded without a ticket). One UTF-8 JSON file beside the .hy3, route number +
// ".extras.json" (12.hy3, 12.extras.json):
//
//   {"format": "faruna-route-extras", "version": 1, "noTicket": 1,
//    "stops": [{"reading": "ほんまち", "en": "Honmachi", "zh": "本町", "ko": "혼마치",
//               "ic": [150, 160]}, {}, ...]}
//
// stops[i] belongs to record i + 1 of the .hy3; a stop may leave out any field, and "ic"[k - 1]
// is what ticket k pays by IC card at that stop. The .hy3 itself stays as the display reads it.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace faruna {

enum class StopLanguage
{
    Japanese,
    English,
    Chinese,
    Korean,
};
constexpr int StopLanguageCount = 4;

struct StopExtras
{
    QString reading; // kana
    QString english;
    QString chinese; // Simplified
    QString korean;
    std::vector<std::int16_t> icFares; // icFares[k - 1]: ticket k

    // The name in language, empty when the data has none; Japanese is never here (it is the
    // .hy3's name).
    QString name(StopLanguage language) const;
    // IC fare of ticket k, 0 where the data has none.
    std::int16_t icFare(int ticket) const;
    bool empty() const;

    bool operator==(const StopExtras &) const = default;
};

struct RouteExtras
{
    static constexpr int MaxStops = 301;
    static constexpr int MaxTickets = 150;
    static constexpr int MaxTextLength = 200; // characters of one name or reading
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

    // The ticket shown as 無券, 0 for none.
    int noTicket = 0;
    std::vector<StopExtras> stops;

    // Extras of 1-based record n, nullptr where the file has none.
    const StopExtras *stop(int record) const;
    bool hasIcFares() const;
    // Whether any stop has a name in language.
    bool hasLanguage(StopLanguage language) const;
    bool empty() const;

    bool operator==(const RouteExtras &) const = default;
};

// Parses the file's bytes; on refusal nothing, with a Japanese reason in *error.
std::optional<RouteExtras> parseRouteExtras(const QByteArray &bytes, QString *error = nullptr);
// The file's bytes, UTF-8, one stop a line; empty stops are written as {} to keep the order.
QByteArray writeRouteExtras(const RouteExtras &extras);

// The extras file beside a route's fare data file: found by exact name first, then regardless
// of letter case; the exact name when there is none.
QString routeExtrasPath(const QString &hy3Path);

struct RouteExtrasRead
{
    enum class Status
    {
        Missing, // no such file: the route has no extras
        Loaded,
        Refused, // see error
    };
    Status status = Status::Missing;
    RouteExtras extras;
    QString error; // Japanese, naming the file
};
// Reads a file as a bounded regular file; a folder, FIFO or device is refused without blocking.
RouteExtrasRead readRouteExtrasFile(const QString &path);
// Writes through the writers' rule; false with a Japanese reason in *error.
bool saveRouteExtras(const QString &path, const RouteExtras &extras, QString *error = nullptr);

} // namespace faruna
