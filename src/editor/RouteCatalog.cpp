#include "RouteCatalog.h"

#include "common/FileSystem.h"
#include "editor/RouteFiles.h"
#include "operation/FareData.h"

#include <QBuffer>

#include <QDir>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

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

// Read as route setting reads it (FareData's reader), so the list says what the console will
// make of the file.
void summarise(RouteSummary &summary, const QString &path)
{
    QString why;
    const std::optional<QByteArray> bytes = readBoundedFile(path, MaxHy3Bytes, why);
    if (!bytes) {
        summary.problem = why;
        return;
    }
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    const int count = bytes->size() < 2 ? -1 : readHy3Count(buffer);
    if (count < 0 || count > FareTableSize) {
        summary.problem = count < 0 && bytes->size() < 2
                              ? QStringLiteral("運賃データとしては短すぎます。")
                              : QStringLiteral("先頭の件数が %1 です（0 ～ %2 のはずです）。")
                                    .arg(count)
                                    .arg(FareTableSize);
        return;
    }
    if (count == 0) {
        summary.problem = QStringLiteral("停留所が 0 件です。");
        return;
    }
    bool complete = false;
    const std::vector<FareRecord> records = readHy3Records(buffer, count, &complete);
    if (!complete) {
        summary.problem = QStringLiteral("件数は %1 ですが、記録が途中で切れています。").arg(count);
        return;
    }
    summary.stops = count;
    summary.firstStop = records.front().StopName;
    summary.lastStop = records.back().StopName;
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

    catalog.routes.resize(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        RouteSummary &summary = catalog.routes[std::size_t(i)];
        summary.fileName = names[i];
        summary.route = routeOf(names[i]);
        if (!summary.route.isEmpty())
            summary.hasTape = tapes.contains(summary.route + QStringLiteral("tp.csv"));
    }
    // Reading and checking every stop name of every file is most of the time; the files are
    // independent, so a few workers share them.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < catalog.routes.size(); i = next++)
            summarise(catalog.routes[i], fares.filePath(catalog.routes[i].fileName));
    };
    const unsigned helpers =
        catalog.routes.size() < 64 ? 0 : std::min(3u, std::thread::hardware_concurrency() / 2);
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < helpers; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread &worker : workers)
        worker.join();
    std::stable_sort(catalog.routes.begin(), catalog.routes.end(),
                     [](const RouteSummary &a, const RouteSummary &b) {
                         const int left = a.route.isEmpty() ? INT_MAX : a.route.toInt();
                         const int right = b.route.isEmpty() ? INT_MAX : b.route.toInt();
                         return left < right;
                     });
    return catalog;
}

} // namespace faruna
