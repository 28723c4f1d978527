// A trip of an open-data feed taken into the editor by faruna-gtfs's own chooser and converter:
// saved, it is byte for byte what faruna-gtfs writes for the same trip.

#include "GtfsImportDialog.h"
#include "GtfsTool.h"
#include "editor/RouteFiles.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

QString demoFeed()
{
    return QStringLiteral(FARUNA_SOURCE_DIR "/samples/gtfs-demo");
}

// The tool and the editor each get a temporary folder of their own, so the files compared at the
// end come from two separate runs over the same feed and trip.
TEST(GtfsImport, ATripSavedIsWhatFarunaGtfsWrites)
{
    QTemporaryDir tool;
    ASSERT_EQ(runGtfsTool({demoFeed(), "--trip", "2_0715", "--route", "21", "--out", tool.path()})
                  .exitCode,
              0);

    QString error;
    const std::optional<ImportedRoute> imported =
        importGtfsTrip(demoFeed(), QByteArrayLiteral("2_0715"), false, error);
    ASSERT_TRUE(imported) << error.toStdString();
    // An ASSERT, because stops[1] is indexed just below and a shorter list would be read past its
    // end.
    ASSERT_EQ(imported->stops.size(), 7u);
    // The feed's kana readings and translated names come with their stops.
    EXPECT_FALSE(imported->stops[1].extras.reading.isEmpty());
    EXPECT_FALSE(imported->stops[1].extras.english.isEmpty());

    QTemporaryDir editor;
    RouteDocument route;
    route.replace(imported->stops, imported->tape, imported->noTicket);
    ASSERT_TRUE(saveRoute(route, {editor.path(), editor.path(), QStringLiteral("21")}).saved);
    for (const char *file : {"21.hy3", "21tp.csv", "21.extras.json"}) {
        EXPECT_EQ(test::readFile(editor.filePath(QString::fromLatin1(file))),
                  test::readFile(tool.filePath(QString::fromLatin1(file))))
            << file;
    }
}

TEST(GtfsImport, AFeedOrTripThatCannotBeUsedSaysWhy)
{
    QString error;
    EXPECT_FALSE(importGtfsTrip(demoFeed(), QByteArrayLiteral("9_9999"), false, error));
    EXPECT_TRUE(error.contains(QStringLiteral("9_9999"))) << error.toStdString();
    QTemporaryDir empty;
    // The temporary folder exists but "none" inside it was not created, so the path names a feed
    // folder that is missing altogether.
    EXPECT_FALSE(importGtfsTrip(empty.filePath(QStringLiteral("none")), "1", false, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(GtfsImport, TheDialogListsTheTripPatternsToChooseFrom)
{
    GtfsImportDialog dialog;
    EXPECT_FALSE(dialog.importButton->isEnabled());
    ASSERT_TRUE(dialog.loadFeed(demoFeed()));
    ASSERT_GE(dialog.patternTable->rowCount(), 2);
    // The row of the trip is not assumed. Each row is selected in turn and the flag is set on the
    // one whose chosenTrip() is 2_0715, by comparing the name in column 1.
    bool loop = false;
    for (int row = 0; row < dialog.patternTable->rowCount(); ++row) {
        dialog.patternTable->selectRow(row);
        if (dialog.chosenTrip() == "2_0715")
            loop = dialog.patternTable->item(row, 1)->text() == QStringLiteral("港めぐり循環");
    }
    EXPECT_TRUE(loop);
    EXPECT_TRUE(dialog.importButton->isEnabled());

    // Unlike the missing folder above, this one exists and holds no feed files. The failed load
    // must also clear the patterns of the demo feed, or a trip of the old feed could still be
    // chosen.
    QTemporaryDir empty;
    EXPECT_FALSE(dialog.loadFeed(empty.path()));
    EXPECT_EQ(dialog.patternTable->rowCount(), 0);
    EXPECT_FALSE(dialog.messageLine->text().isEmpty());
}

} // namespace
