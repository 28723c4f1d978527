#pragma once
// A route's files as the editor reads and writes them, through the program's own formats: the
// fare data (.hy3: parseHy3Strict to read, encodeHy3 to write), the announcements ("tp.csv":
// readTapeFile, writeTapeFile), the extras beside the .hy3 ("12.extras.json":
// readRouteExtrasFile, saveRouteExtras) and the spreadsheet (parseFareCsv, writeFareCsv, whose
// extra columns carry the extras). A stop's reading lives in the extras; a route without them
// takes its readings from announcements of the standard form once, as they were kept before.

#include "editor/RouteDocument.h"

#include <QString>
#include <optional>
#include <vector>

namespace faruna {

// Where a route's two files are: fare data folder, broadcast data folder, route number text as
// the files are named ("12"). Empty folders mean the current folder, as in the options.
struct RouteLocation
{
    QString fareFolder;
    QString tapeFolder;
    QString route;

    QString hy3Path() const;
    QString tapePath() const;
    QString extrasPath() const;
};

struct LoadedRoute
{
    std::vector<EditorStop> stops;
    std::vector<TapeEntry> tape;
    int noTicket = 0;
    // The extras file beside the .hy3 is there but cannot be read: why (the reader's words).
    std::optional<QString> unreadExtras;
    // The route cannot be opened: why. Nothing else is meaningful then.
    std::optional<QString> error;
    // Opened all the same: an announcement or extras file that does not read, what a CSV skipped.
    std::vector<QString> warnings;
};

// The largest .hy3 the format allows: 301 stops with names of 65535 bytes.
constexpr qint64 MaxHy3Bytes = 2 + qint64(FareTableSize) * (Hy3RecordFixedBytes + 65535);

// The route's fare data and announcements; a missing announcement file is an empty tape.
LoadedRoute loadRoute(const RouteLocation &location);
// A .hy3 by path with its extras file, and the announcement file at tapePath (empty: none).
LoadedRoute loadHy3(const QString &path, const QString &tapePath);
// Stops from a spreadsheet in the hy3conv layout (UTF-8 or code page 932), with the extras of
// its extra columns; no tape.
LoadedRoute importFareCsv(const QString &path);

// Readings taken from announcements of the standard form, for stops that have none: each entry
// that steps the display names the stop it leads to; what it says is taken when it is kana and
// differs from the name.
void takeReadings(std::vector<EditorStop> &stops, const std::vector<TapeEntry> &tape);
// The announcement of arriving at a stop: 「次は、{読み or 名前}です。」.
QString announcementFor(const EditorStop &stop);
// One announcement per stop after the first, each stepping the display and ringing sound 1.
std::vector<TapeEntry> standardAnnouncements(const std::vector<EditorStop> &stops);

// Why a route cannot be saved as it is: the table and row to show, and the message.
struct SaveProblem
{
    enum class Table
    {
        Stops,
        Tape,
        Route
    };
    Table table = Table::Route;
    int row = -1;
    QString message;
};
std::optional<SaveProblem> checkForSave(const RouteDocument &document, const QString &route);

struct SaveOutcome
{
    bool saved = false;
    QString message; // why not, or what was left out
};

// An extras file beside the .hy3 that cannot be read holds what the editor never saw: it is
// replaced only when the user says so.
enum class UnreadExtras
{
    Keep,
    Replace,
};
// Why the extras file at the location cannot be read; nothing when it reads or is not there.
std::optional<QString> unreadExtrasAt(const RouteLocation &location);

// Writes the .hy3, the announcement file when the tape has entries, and the extras file when
// the route has extras; an extras file there is removed when the route has none left. Each file
// is replaced only once the new one is whole. Refuses (nothing written) what checkForSave
// refuses.
SaveOutcome saveRoute(const RouteDocument &document, const RouteLocation &location,
                      UnreadExtras unread = UnreadExtras::Keep);

// The stops as a spreadsheet, all 150 fare columns and the extras' columns, UTF-8.
SaveOutcome exportFareCsv(const RouteDocument &document, const QString &path);

// The whole file when it is a regular file of at most limit bytes; otherwise nothing, and error
// says why in Japanese.
std::optional<QByteArray> readBoundedFile(const QString &path, qint64 limit, QString &error);

// Writes bytes as the whole file at path, replacing it only once complete. Only a new file, a
// regular file or a link to one is written; anything else is refused with the reason.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace faruna
