#pragma once
// What faruna-record is asked to record, read from its command line.

#include <QString>
#include <QStringList>
#include <optional>

namespace faruna {

struct TripOptions
{
    QString folder; // the model's folder: its settings, as the program keeps them
    QString model = QStringLiteral("faruna"); // the model whose settings are used
    QString route;
    QString section = QStringLiteral("1");
    int everyMs = 8000; // between steps, or at least between announcements
    bool tape = false;
    double scale = 1.0;
    QString out;
    int framesPerSecond = 0; // 0: the format's own
};

extern const char *const TripUsage;

// The options, or nothing with the reason in `why` (empty for --help, which only asks for the
// usage).
std::optional<TripOptions> parseTripOptions(const QStringList &arguments, QString &why);

// A duration as "8s", "1.5s", "800ms" or "8" (seconds), in milliseconds; nothing when it is
// none or outside 0.1 s to one hour.
std::optional<int> parseDurationMs(const QString &text);

} // namespace faruna
