#pragma once
// What the editor accepts in a cell, and the Japanese message for what it refuses: names as the
// .hy3 must hold them (code page 932, a 16-bit byte count), fares the windows can show,
// announcements the tape file can carry. Each check returns the message, or nothing when the
// value is good.

#include <QString>
#include <cstdint>
#include <optional>

namespace faruna::RouteRules {

constexpr int MinFare = -1; // -1 shows as 0 under the digits' zero modes
constexpr int MaxFare = 9999;
constexpr int MaxTicketNo = 150; // a ticket names a fare column
constexpr int MaxSoundFlag = 3;
constexpr int MaxNameBytes = 65535;

std::optional<QString> stopNameProblem(const QString &name);
std::optional<QString> readingProblem(const QString &reading);
// A name in English, Chinese or Korean, as the route's extras file holds it.
std::optional<QString> foreignNameProblem(const QString &name);
std::optional<QString> announcementProblem(const QString &text);

// A whole number typed in a cell: digits of either width, an optional sign, blanks around.
std::optional<int> parseWhole(const QString &text);

// Each reads the typed text into value when it is good.
std::optional<QString> fareProblem(const QString &text, std::int16_t &value);
// An IC-card fare: 0 (none) to MaxFare.
std::optional<QString> icFareProblem(const QString &text, std::int16_t &value);
std::optional<QString> ticketNoProblem(const QString &text, std::int16_t &value);
std::optional<QString> soundFlagProblem(const QString &text, std::int16_t &value);

// A route number as the console keys it: 1 to 5 digits, not 0; leading zeros drop out.
std::optional<QString> routeNumberProblem(const QString &route);
// The route number as its files are named ("00012" -> "12").
QString routeFileName(const QString &route);

// The message for a stop beyond the 301 a route holds, as route setting gives it.
QString tooManyStops();

} // namespace faruna::RouteRules
