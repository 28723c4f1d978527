// The route list of a folder: every .hy3 on a line, damaged ones with the reason.

#include "editor/RouteCatalog.h"
#include "common/Cp932.h"
#include "operation/Hy3Writer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace faruna;

namespace {

// Looks a line up by its exact file name, case included. The pointer goes into the catalog's own
// vector, so it is good only while that catalog lives unchanged; nullptr means the file was not
// listed.
const RouteSummary *find(const RouteCatalog &catalog, const QString &fileName)
{
    for (const RouteSummary &route : catalog.routes) {
        if (route.fileName == fileName)
            return &route;
    }
    return nullptr;
}

TEST(RouteCatalog, RoutesByNumberWithTheirEndsAndTapes)
{
    QTemporaryDir fares;
    QTemporaryDir tapes;
    test::writeFile(QDir(fares.path()).filePath(QStringLiteral("12.hy3")),
                    test::Hy3Writer(3)
                        .record(QStringLiteral("みなと台駅前"), 1)
                        .record(QStringLiteral("本町"), 2)
                        .record(QStringLiteral("北山団地"), 0)
                        .bytes());
    // The upper-case extension must be listed too and kept as it is in fileName. Route 5 also
    // settles the sort: as text "12" would come before "5", by number it comes after.
    test::writeFile(QDir(fares.path()).filePath(QStringLiteral("5.HY3")),
                    test::Hy3Writer(2).numberedStops(2).bytes());
    test::writeFile(QDir(tapes.path()).filePath(QStringLiteral("12TP.csv")),
                    toCp932(QStringLiteral("\"次は\",1,0\r\n")));
    // A file of the tape's name in the fare folder, while the two folders differ. Route 5 has no
    // such file in either folder and must show hasTape as false.
    test::writeFile(QDir(fares.path()).filePath(QStringLiteral("12tp.csv")), "not here");

    const RouteCatalog catalog = listRoutes(fares.path(), tapes.path());
    ASSERT_EQ(catalog.routes.size(), 2u);
    const RouteSummary &five = catalog.routes[0];
    EXPECT_EQ(five.route, QStringLiteral("5"));
    EXPECT_EQ(five.fileName, QStringLiteral("5.HY3"));
    EXPECT_FALSE(five.hasTape);
    const RouteSummary &twelve = catalog.routes[1];
    EXPECT_EQ(twelve.route, QStringLiteral("12"));
    EXPECT_EQ(twelve.stops, 3);
    EXPECT_EQ(twelve.firstStop, QStringLiteral("みなと台駅前"));
    EXPECT_EQ(twelve.lastStop, QStringLiteral("北山団地"));
    EXPECT_TRUE(twelve.hasTape);
    EXPECT_TRUE(twelve.usable());
}

TEST(RouteCatalog, DamagedFilesAreListedWithTheReason)
{
    QTemporaryDir fares;
    const QDir dir(fares.path());
    const QByteArray good = test::Hy3Writer(2).numberedStops(2).bytes();
    test::writeFile(dir.filePath(QStringLiteral("1.hy3")), good);
    // One byte short of the intact file, which is enough to be reported as cut off.
    test::writeFile(dir.filePath(QStringLiteral("2.hy3")), good.left(good.size() - 1));
    test::writeFile(dir.filePath(QStringLiteral("3.hy3")), test::Hy3Writer(0).bytes());
    test::writeFile(dir.filePath(QStringLiteral("4.hy3")), test::Hy3Writer(-5).bytes());
    test::writeFile(dir.filePath(QStringLiteral("6.hy3")),
                    test::Hy3Writer(1).numberedStops(1).bytes());
    test::writeFile(dir.filePath(QStringLiteral("012.hy3")), good);
    test::writeFile(dir.filePath(QStringLiteral("north.hy3")), good);
    // A folder and a named pipe with route names. Opening a pipe for reading normally waits for a
    // writer, so the listing has to look at the kind of file before it opens one, or this test
    // would hang.
    ASSERT_TRUE(dir.mkdir(QStringLiteral("7.hy3")));
    ASSERT_EQ(mkfifo(dir.filePath(QStringLiteral("8.hy3")).toLocal8Bit().constData(), 0600), 0);

    const RouteCatalog catalog = listRoutes(fares.path(), fares.path());
    // Seven written files, the folder and the pipe make nine lines: an entry that cannot be used
    // is still listed.
    ASSERT_EQ(catalog.routes.size(), 9u);
    struct Expected
    {
        const char *file;
        const char16_t *says; // nullptr: usable
    };
    const Expected expected[] = {
        {"1.hy3", nullptr},
        {"2.hy3", u"途中で切れています"},
        {"3.hy3", u"0 件"},
        {"4.hy3", u"件数が -5"},
        {"6.hy3", u"1 件だけ"},
        {"7.hy3", u"通常のファイルではありません"},
        {"8.hy3", u"通常のファイルではありません"},
        {"012.hy3", u"系統番号"},
        {"north.hy3", u"系統番号"},
    };
    // Looked up by name, so the table does not depend on the order of the catalog. Each reason is
    // matched by a fragment, which leaves the rest of the wording free to change.
    for (const Expected &e : expected) {
        const RouteSummary *route = find(catalog, QString::fromLatin1(e.file));
        ASSERT_TRUE(route) << e.file;
        if (!e.says) {
            EXPECT_TRUE(route->usable()) << e.file << ": " << route->problem.toStdString();
        } else {
            EXPECT_FALSE(route->usable()) << e.file;
            EXPECT_TRUE(route->problem.contains(QString::fromUtf16(e.says)))
                << e.file << ": " << route->problem.toStdString();
        }
    }
    // Lines that cannot be keyed come after the routes.
    EXPECT_EQ(catalog.routes.front().fileName, QStringLiteral("1.hy3"));
    // A name such as 012 or north gives no route number, so route stays empty and the line sorts
    // behind the numbered ones, even behind numbered files that are damaged.
    EXPECT_TRUE(catalog.routes.back().route.isEmpty());
}

} // namespace
