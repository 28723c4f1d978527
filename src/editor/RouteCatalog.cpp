#include "RouteCatalog.h"

#include "common/FileSystem.h"
#include "editor/RouteFiles.h"
#include "operation/FareCsv.h"

#include <QDir>
#include <QSet>
#include <algorithm>

namespace faruna {

namespace {

QDir folderOf(const QString &folder)
{
    return QDir(folder.isEmpty() ? QStringLiteral(".") : withSeparator(folder));
}

// The route number a file name stands for as route setting forms it: decimal without leading
// zeros, 1 to 99999. Anything else cannot be keyed.
QString routeOf(const QString &fileName)
{
    const QString base = fileName.left(fileName.size() - 4);
    const bool digits =
        !base.isEmpty() && base.size() <= 5 &&
        std::all_of(base.begin(), base.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits || base.front() == u'0')
        return {};
    return base;
}

void summarise(RouteSummary &summary, const QString &path)
{
    QString why;
    const std::optional<QByteArray> bytes = readBoundedFile(path, MaxHy3Bytes, why);
    if (!bytes) {
        summary.problem = why;
        return;
    }
    const FareRecords parsed = parseHy3Strict(*bytes);
    if (parsed.error) {
        summary.problem = parsed.error->japanese;
        return;
    }
    summary.stops = int(parsed.records.size());
    if (summary.stops == 0) {
        summary.problem = QStringLiteral("停留所が 0 件です。");
        return;
    }
    summary.firstStop = parsed.records.front().StopName;
    summary.lastStop = parsed.records.back().StopName;
    if (summary.stops < 2)
        summary.problem = QStringLiteral("停留所が 1 件だけのため、走らせる区間がありません。");
    if (summary.route.isEmpty())
        summary.problem = QStringLiteral("ファイル名が系統番号（先頭が 0 でない 5 桁までの数字）"
                                         "ではないため、選べません。");
}

} // namespace

RouteCatalog listRoutes(const QString &fareFolder, const QString &tapeFolder)
{
    RouteCatalog catalog;
    const QDir fares = folderOf(fareFolder);
    // Folders, FIFOs and devices of that name too: they are listed as what cannot be read.
    QStringList names = fares.entryList(
        {QStringLiteral("*.hy3")},
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    if (names.size() > MaxListedRoutes) {
        catalog.leftOut = int(names.size()) - MaxListedRoutes;
        names.resize(MaxListedRoutes);
    }

    QSet<QString> tapes;
    const QDir tapeDir = folderOf(tapeFolder);
    for (const QString &name :
         tapeDir.entryList({QStringLiteral("*tp.csv")}, QDir::Files | QDir::Hidden))
        tapes.insert(name.toLower());

    catalog.routes.reserve(std::size_t(names.size()));
    for (const QString &name : names) {
        RouteSummary summary;
        summary.fileName = name;
        summary.route = routeOf(name);
        summarise(summary, fares.filePath(name));
        if (!summary.route.isEmpty())
            summary.hasTape = tapes.contains(summary.route + QStringLiteral("tp.csv"));
        catalog.routes.push_back(std::move(summary));
    }
    std::stable_sort(catalog.routes.begin(), catalog.routes.end(),
                     [](const RouteSummary &a, const RouteSummary &b) {
                         const int left = a.route.isEmpty() ? INT_MAX : a.route.toInt();
                         const int right = b.route.isEmpty() ? INT_MAX : b.route.toInt();
                         return left < right;
                     });
    return catalog;
}

} // namespace faruna
