// The route's extras (readings, names in English, Chinese and Korean, IC fares, 無券) as the
// editor carries them: attached to their stops through every edit, saved beside the .hy3 and read
// back by the extras reader, through the spreadsheet's columns as hy3conv has them, into a copy,
// and a damaged extras file left as it is unless the user says otherwise.

#include "EditorFixture.h"
#include "display/DisplayRig.h"
#include "editor/ConsoleRoute.h"
#include "editor/FarePage.h"
#include "editor/RouteEditor.h"
#include "editor/RouteFiles.h"
#include "editor/StopPage.h"
#include "lcd/LcdWindow.h"
#include "operation/FareCsv.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

// Extras that tell every stop apart: stop r reads "よみr", is "Stop r", "站r", "정류장r", and
// pays 100 * r + k by IC card with ticket k for k <= r (the first stop has no IC fares).
StopExtras extrasOf(int r)
{
    StopExtras extras;
    extras.reading = QStringLiteral("よみ%1").arg(r);
    extras.english = QStringLiteral("Stop %1").arg(r);
    extras.chinese = QStringLiteral("站%1").arg(r);
    extras.korean = QStringLiteral("정류장%1").arg(r);
    // The loop ends at r - 1: stop 4 gets 401, 402 and 403, stop 1 an empty list. Since r and k
    // can be read off each fare, a value that ends up at the wrong stop or ticket is recognised at
    // once.
    for (int k = 1; k < r; ++k)
        extras.icFares.push_back(std::int16_t(100 * r + k));
    return extras;
}

std::vector<EditorStop> stopsWithExtras(int n)
{
    std::vector<EditorStop> stops = test::numberedStops(n);
    // Stops are numbered from 1 and the vector from 0, so stop r sits at index r - 1.
    for (int r = 1; r <= n; ++r)
        stops[std::size_t(r - 1)].extras = extrasOf(r);
    return stops;
}

// Offers a temporary folder and the files of route 12 without opening a window. The window comes
// with the derived fixture further down.
class RouteExtrasEditTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    // Fares and tape share one folder here, so a route's files lie side by side.
    RouteLocation here(const QString &route) const { return {dir.path(), dir.path(), route}; }

    // Route 12 on disk with extras on every stop and 無券 on ticket 1.
    void writeRoute12(int stops)
    {
        // The files are built straight from the encoders, not through saveRoute. A test that loads
        // them therefore does not lean on the saving it is about to check.
        const std::vector<EditorStop> made = stopsWithExtras(stops);
        std::vector<FareRecord> records;
        RouteExtras extras;
        extras.noTicket = 1;
        for (const EditorStop &stop : made) {
            records.push_back(stop.record);
            extras.stops.push_back(stop.extras);
        }
        test::writeFile(path(QStringLiteral("12.hy3")), encodeHy3(records));
        test::writeFile(path(QStringLiteral("12.extras.json")), writeRouteExtras(extras));
    }

    QTemporaryDir dir;
};

TEST_F(RouteExtrasEditTest, EachStopKeepsItsExtrasThroughInsertDeleteMoveAndUndo)
{
    writeRoute12(6);
    const LoadedRoute loaded = loadRoute(here(QStringLiteral("12")));
    ASSERT_FALSE(loaded.error);
    ASSERT_TRUE(loaded.warnings.empty());
    RouteDocument route;
    // The ticket marked 無券 is passed beside the stops, because it belongs to the route as a whole
    // and not to one stop.
    route.replace(loaded.stops, loaded.tape, loaded.noTicket);
    QUndoStack stack;
    RouteEdits edits(route, stack);
    EXPECT_EQ(route.extras().stops.size(), 6u);
    EXPECT_EQ(route.noTicket(), 1);

    ASSERT_FALSE(edits.insertStops(2, 1)); // 1 2 new 3 4 5 6
    ASSERT_FALSE(edits.setStopName(2, QStringLiteral("新町")));
    // The new stop starts without extras and gets just a reading. It must not pick up those of the
    // stops it was put between.
    ASSERT_FALSE(edits.setReading(2, QStringLiteral("しんまち")));
    edits.removeStops(0, 1); // 2 新町 3 4 5 6
    edits.moveStop(4, 0);    // 5 2 新町 3 4 6
    edits.moveStop(1, 3);    // 5 新町 3 2 4 6
    ASSERT_FALSE(edits.setForeignName(0, StopLanguage::English, QStringLiteral("Fifth")));
    stack.undo(); // 5 keeps "Stop 5"
    // FareKind::Ic sends the value to the IC fares and leaves the cash fares alone. Undo and redo
    // directly after it check that the step remembers which kind it changed.
    edits.setFares({{5, 3, 777}}, QStringLiteral("IC"), FareKind::Ic);
    stack.undo();
    stack.redo();            // stop 6 pays 777 by IC with ticket 3
    // Removing stop 2 and undoing it must bring back its extras along with its record, at the same
    // row.
    edits.removeStops(3, 1); // 5 新町 3 4 6
    stack.undo();            // 5 新町 3 2 4 6
    ASSERT_TRUE(saveRoute(route, here(QStringLiteral("12"))).saved);

    FareData fare;
    fare.SectionNo = 1;
    ASSERT_EQ(fare.loadRoute(dir.path(), QStringLiteral("12")).result,
              FareData::LoadResult::Loaded);
    // Both files are read back by the readers and not through the editor, since stops and extras
    // are matched by position: a shift in one file alone would show only here.
    const RouteExtrasRead read = readRouteExtrasFile(path(QStringLiteral("12.extras.json")));
    ASSERT_EQ(read.status, RouteExtrasRead::Status::Loaded) << read.error.toStdString();
    EXPECT_EQ(read.extras.noTicket, 1);
    const QStringList order{QStringLiteral("停留所5"), QStringLiteral("新町"),
                            QStringLiteral("停留所3"), QStringLiteral("停留所2"),
                            QStringLiteral("停留所4"), QStringLiteral("停留所6")};
    ASSERT_EQ(fare.DataCount, order.size());
    // Records count from 1 and the list of names from 0, hence order[r - 1].
    for (int r = 1; r <= fare.DataCount; ++r) {
        const QString name = fare.record(r)->StopName;
        ASSERT_EQ(name, order[r - 1]) << r;
        // The expected extras follow from the name, not from the place. The inserted stop has a
        // reading alone; for the rest, mid(3) drops the three characters of 停留所 and leaves the
        // original number, so 停留所5 gives extrasOf(5).
        StopExtras expected;
        if (name == QStringLiteral("新町"))
            expected.reading = QStringLiteral("しんまち");
        else
            expected = extrasOf(name.mid(3).toInt());
        // Index 2 of the IC fares is ticket 3. Stop 6 started with 603 there, and the redone edit
        // has made it 777.
        if (name == QStringLiteral("停留所6"))
            expected.icFares[2] = 777;
        // stop(r) may return a null pointer, so this is an ASSERT ahead of the line that
        // dereferences it.
        ASSERT_NE(read.extras.stop(r), nullptr) << r;
        EXPECT_EQ(*read.extras.stop(r), expected) << name.toStdString();
    }

    // Every step undone: the file is the one the route was opened with.
    while (stack.canUndo())
        stack.undo();
    // The stack still reaches back past the save above, so undoing to the start and saving again
    // must give the extras the route was opened with, including 無券 on ticket 1.
    ASSERT_TRUE(saveRoute(route, here(QStringLiteral("12"))).saved);
    RouteExtras original;
    original.noTicket = 1;
    for (int r = 1; r <= 6; ++r)
        original.stops.push_back(extrasOf(r));
    EXPECT_EQ(readRouteExtrasFile(path(QStringLiteral("12.extras.json"))).extras, original);
}

TEST_F(RouteExtrasEditTest, ASpreadsheetCarriesEveryColumnBothWaysAsHy3convReadsIt)
{
    RouteDocument route;
    std::vector<EditorStop> stops = stopsWithExtras(4);
    // Gaps are part of the test: an empty cell in the sheet must come back as an absent value, and
    // must not shift the columns after it.
    stops[1].extras.chinese.clear(); // a stop may leave out a language
    stops[3].extras = {};            // and the last one everything
    route.replace(stops, {}, 2);
    const SaveOutcome exported = exportFareCsv(route, path(QStringLiteral("out.csv")));
    ASSERT_TRUE(exported.saved) << exported.message.toStdString();
    // An empty message means that nothing was left out of the sheet. The last export of this test
    // shows the opposite case.
    EXPECT_TRUE(exported.message.isEmpty()) << exported.message.toStdString();

    const QString text = QString::fromUtf8(test::readFile(path(QStringLiteral("out.csv"))));
    // The first line ends at CR LF, and its headings are compared as whole cells, so 運賃1 cannot
    // pass for IC運賃1.
    const QStringList headings = text.section(QStringLiteral("\r\n"), 0, 0).split(u',');
    for (const char16_t *heading :
         {u"読み", u"英語", u"中国語", u"韓国語", u"無券", u"IC運賃1", u"IC運賃2"})
        EXPECT_TRUE(headings.contains(QString::fromUtf16(heading))) << text.toStdString();

    // Read back by the editor...
    const LoadedRoute imported = importFareCsv(path(QStringLiteral("out.csv")));
    ASSERT_FALSE(imported.error) << imported.error->toStdString();
    // The sheet must give back equal stops, the two with gaps included, and the 無券 ticket although
    // that is a value of the route and not of a stop.
    EXPECT_EQ(imported.stops, stops);
    EXPECT_EQ(imported.noTicket, 2);
    // ...and by hy3conv, which writes the same extras file the editor saves.
    ASSERT_FALSE(convertFareFile(path(QStringLiteral("out.csv")), path(QStringLiteral("7.hy3"))));
    EXPECT_EQ(readRouteExtrasFile(path(QStringLiteral("7.extras.json"))).extras, route.extras());
    ASSERT_TRUE(saveRoute(route, here(QStringLiteral("8"))).saved);
    // First the content is compared through the reader, then the bytes, so that the converter and
    // the editor cannot drift apart even in how they write the same extras.
    EXPECT_EQ(test::readFile(path(QStringLiteral("8.extras.json"))),
              test::readFile(path(QStringLiteral("7.extras.json"))));

    // A 無券 ticket that no stop issues cannot stand in the sheet: the export says so.
    route.replace(stops, {}, 9);
    const SaveOutcome lost = exportFareCsv(route, path(QStringLiteral("lost.csv")));
    ASSERT_TRUE(lost.saved);
    EXPECT_TRUE(lost.message.contains(QStringLiteral("無券"))) << lost.message.toStdString();
}

TEST_F(RouteExtrasEditTest, AReadingFromTheAnnouncementsFillsOnlyAStopWithoutOneAndOnlyInKana)
{
    // The announcements belong to the stops from the second on: entry 0 goes with stops[1], entry
    // 2 with stops[3].
    std::vector<EditorStop> stops = test::numberedStops(4);
    stops[1].extras.reading = QStringLiteral("ふたつめ");
    const std::vector<TapeEntry> tape{
        {QStringLiteral("次は、ていりゅうじょに です。"), 1, 1}, // the stop has its own
        {QStringLiteral("次は、停留所3前です。"), 1, 1},         // another wording, not a reading
        {QStringLiteral("次は、テイリュウジョヨンです。"), 1, 1},
    };
    // Works in place on the stops. The words around the name, 次は、 and です。, are taken off and the
    // rest counts as a reading only if it is kana: 停留所3前 has kanji and a digit and is dropped,
    // テイリュウジョヨン is taken.
    takeReadings(stops, tape);
    EXPECT_EQ(stops[1].extras.reading, QStringLiteral("ふたつめ"));
    EXPECT_EQ(stops[2].extras.reading, QString());
    EXPECT_EQ(stops[3].extras.reading, QStringLiteral("テイリュウジョヨン"));
}

TEST_F(RouteExtrasEditTest, AnExtrasFileIsWrittenOnlyForExtrasAndRemovedWhenTheyAreGone)
{
    RouteDocument route;
    route.replace(test::numberedStops(3), {});
    // No stop has extras and no 無券 ticket is given, so the save must not leave an extras file
    // behind.
    SaveOutcome outcome = saveRoute(route, here(QStringLiteral("5")));
    ASSERT_TRUE(outcome.saved);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("5.extras.json"))));

    std::vector<EditorStop> stops = test::numberedStops(3);
    stops[2].extras.english = QStringLiteral("Terminal");
    route.replace(stops, {});
    outcome = saveRoute(route, here(QStringLiteral("5")));
    ASSERT_TRUE(outcome.saved);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("5.extras.json")));
    // Only the third stop has extras. Finding its name at stop(3) shows that the two empty stops
    // before it keep their places in the file.
    EXPECT_EQ(readRouteExtrasFile(path(QStringLiteral("5.extras.json"))).extras.stop(3)->english,
              QStringLiteral("Terminal"));

    // The same route without extras again. A file left from the last save would give the stops
    // names the editor no longer holds, so the save removes it and says so.
    route.replace(test::numberedStops(3), {});
    outcome = saveRoute(route, here(QStringLiteral("5")));
    ASSERT_TRUE(outcome.saved);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("消しました")))
        << outcome.message.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("5.extras.json"))));
    // The .hy3 beside it is the route as saved.
    EXPECT_EQ(test::readFile(path(QStringLiteral("5.hy3"))), encodeHy3(route.records()));
}

// Adds the editor window to the route files of the base. The folder belongs to the base and
// outlives the editor, as do messages and speech, which are declared before it. The constructor
// opens no route: a test writes the files it needs first and then calls openRoute.
class ExtrasEditorTest : public RouteExtrasEditTest
{
protected:
    ExtrasEditorTest()
    {
        EditorSetup setup;
        setup.fareFolder = dir.path();
        setup.tapeFolder = dir.path();
        setup.speech = [this] { return &speech; };
        editor = std::make_unique<RouteEditor>(std::move(setup));
        editor->show();
        editor->activateWindow();
        QApplication::setActiveWindow(editor.get());
    }

    RouteDocument &route() { return editor->document(); }
    CellTable &stops() { return *editor->stopPage->table(); }
    CellTable &fares() { return *editor->farePage->table(); }

    test::MessageRecorder messages{MsgResult::No};
    test::RecordingSpeech speech;
    std::unique_ptr<RouteEditor> editor;
};

TEST_F(ExtrasEditorTest, TheTablesEditTheReadingForeignNamesNoTicketAndIcFares)
{
    writeRoute12(4);
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    EXPECT_EQ(stops().model()->index(2, StopTableModel::Reading).data().toString(),
              QStringLiteral("よみ3"));
    // The names in other languages are columns shown on demand.
    EXPECT_TRUE(stops().isColumnHidden(StopTableModel::English));
    editor->stopPage->languagesButton->click();
    EXPECT_FALSE(stops().isColumnHidden(StopTableModel::Korean));

    test::typeIntoCell(stops(), stops().model()->index(1, StopTableModel::English),
                       QStringLiteral("Honmachi"));
    test::typeIntoCell(stops(), stops().model()->index(1, StopTableModel::Reading),
                       QStringLiteral("ほんまち"));
    EXPECT_EQ(route().stop(1).extras.english, QStringLiteral("Honmachi"));
    EXPECT_EQ(route().stop(1).extras.reading, QStringLiteral("ほんまち"));

    // 無券 follows the ticket the checked stop issues; one ticket a route.
    const QModelIndex third = stops().model()->index(2, StopTableModel::NoTicket);
    ASSERT_TRUE(stops().model()->setData(third, Qt::Checked, Qt::CheckStateRole));
    // Row 2 issues ticket 3, and it is that ticket which is stored. Since the route has one such
    // ticket, the box of row 0 clears by itself, and a single undo restores ticket 1.
    EXPECT_EQ(route().noTicket(), 3);
    EXPECT_EQ(stops().model()->index(0, StopTableModel::NoTicket).data(Qt::CheckStateRole),
              Qt::Unchecked);
    editor->undoAction->trigger();
    EXPECT_EQ(route().noTicket(), 1);

    // The fare grid's IC view edits the IC fares; the cash fares stay.
    const std::int16_t cash = route().stop(3).record.Fares(2);
    editor->farePage->icButton->click();
    // Row 3, column 1 is stop 4 with ticket 2, so the IC view shows 100 * 4 + 2 = 402.
    EXPECT_EQ(fares().model()->index(3, 1).data().toInt(), 402);
    test::typeIntoCell(fares(), fares().model()->index(3, 1), QStringLiteral("450"));
    EXPECT_EQ(route().stop(3).extras.icFare(2), 450);
    EXPECT_EQ(route().stop(3).record.Fares(2), cash);
    test::typeIntoCell(fares(), fares().model()->index(3, 1), QStringLiteral("-1"));
    EXPECT_EQ(route().stop(3).extras.icFare(2), 450); // no negative IC fare
    fares().setCurrentIndex(fares().model()->index(1, 0));
    fares().selectionModel()->select(
        QItemSelection(fares().model()->index(1, 0), fares().model()->index(3, 0)),
        QItemSelectionModel::ClearAndSelect);
    // The selection covers rows 1 to 3 of ticket 1 while the IC view is on. The top value, 201 of
    // stop 2, replaces 401 at stop 4, and the cash fare there stays as it was.
    editor->farePage->copySelectionDown();
    EXPECT_EQ(route().stop(3).extras.icFare(1), 201);
    EXPECT_EQ(route().stop(3).record.Fares(1), test::numberedStops(4)[3].record.Fares(1));

    ASSERT_TRUE(editor->save()) << editor->message().toStdString();
    const RouteExtras saved = readRouteExtrasFile(path(QStringLiteral("12.extras.json"))).extras;
    EXPECT_EQ(saved.stop(2)->english, QStringLiteral("Honmachi"));
    EXPECT_EQ(saved.stop(2)->reading, QStringLiteral("ほんまち"));
    // One value from each path: 201 copied down, 450 typed, and 403 untouched. The -1 was refused
    // and is not in the file.
    EXPECT_EQ(saved.stop(4)->icFares, (std::vector<std::int16_t>{201, 450, 403}));
    EXPECT_EQ(saved.noTicket, 1);
}

TEST_F(ExtrasEditorTest, ACopyTakesTheExtrasAlong)
{
    writeRoute12(5);
    ASSERT_TRUE(editor->copyRoute(QStringLiteral("12")));
    // The copy needs a number of its own before it is saved, so that its files go beside those of
    // route 12 and not over them.
    editor->routeEdit->setText(QStringLiteral("13"));
    ASSERT_TRUE(editor->save()) << editor->message().toStdString();
    const RouteExtrasRead copied = readRouteExtrasFile(path(QStringLiteral("13.extras.json")));
    ASSERT_EQ(copied.status, RouteExtrasRead::Status::Loaded);
    EXPECT_EQ(copied.extras, readRouteExtrasFile(path(QStringLiteral("12.extras.json"))).extras);
    EXPECT_EQ(copied.extras.noTicket, 1);
    EXPECT_EQ(copied.extras.stop(5)->korean, QStringLiteral("정류장5"));
}

TEST_F(ExtrasEditorTest, ADamagedExtrasFileIsLeftAsItIsUnlessTheUserAgrees)
{
    writeRoute12(3);
    // Well-formed JSON of the right format and version, with one IC fare below zero. The file is
    // thus refused for a value the reader checks, not for its syntax.
    const QByteArray damaged =
        "{\"format\": \"faruna-route-extras\", \"version\": 1, \"stops\": [{\"ic\": [-5]}]}";
    test::writeFile(path(QStringLiteral("12.extras.json")), damaged);
    // The route still opens, because its .hy3 is sound. The extras are left out as a whole and the
    // user is told, instead of some being taken over.
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    // The reader's reason, in the box and on the message line.
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_TRUE(messages.messages().back().text.contains(QStringLiteral("IC 運賃は 0～32767")))
        << messages.messages().back().text.toStdString();
    EXPECT_TRUE(editor->message().contains(QStringLiteral("12.extras.json")))
        << editor->message().toStdString();
    EXPECT_TRUE(route().extras().empty());

    // A fare changed, no extras in the editor: saved without a question, the file left alone.
    const std::size_t asked = messages.messages().size();
    ASSERT_FALSE(editor->edits().setStopName(0, QStringLiteral("始発")));
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(messages.messages().size(), asked);
    EXPECT_EQ(test::readFile(path(QStringLiteral("12.extras.json"))), damaged);

    // With a reading typed, the save asks; "No" saves the rest and leaves the file.
    ASSERT_FALSE(editor->edits().setReading(1, QStringLiteral("にばんめ")));
    // The editor now holds extras of its own and saving them would overwrite the unread file,
    // which is why it has to ask.
    messages.setAnswer(MsgResult::No);
    ASSERT_TRUE(editor->save());
    ASSERT_EQ(messages.messages().size(), asked + 1);
    EXPECT_EQ(messages.messages().back().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(test::readFile(path(QStringLiteral("12.extras.json"))), damaged);
    EXPECT_TRUE(editor->message().contains(QStringLiteral("そのまま")))
        << editor->message().toStdString();
    // No refers to the extras file alone: the new name of the first stop is in the saved .hy3, and
    // save() reports success.
    EXPECT_EQ(loadRoute(here(QStringLiteral("12"))).stops[0].record.StopName,
              QStringLiteral("始発"));

    // "Yes" replaces it with what the editor holds.
    ASSERT_FALSE(editor->edits().setReading(2, QStringLiteral("さんばんめ")));
    // After a No the extras file is still unread, so the next save has to ask again. Yes then
    // writes everything the editor holds, the reading kept back last time included.
    messages.setAnswer(MsgResult::Yes);
    ASSERT_TRUE(editor->save());
    const RouteExtrasRead replaced = readRouteExtrasFile(path(QStringLiteral("12.extras.json")));
    ASSERT_EQ(replaced.status, RouteExtrasRead::Status::Loaded);
    EXPECT_EQ(replaced.extras, route().extras());
    EXPECT_EQ(replaced.extras.stop(3)->reading, QStringLiteral("さんばんめ"));
}

TEST_F(RouteExtrasEditTest, ExtrasForMoreStopsThanTheRouteHasOpenWithAWarning)
{
    // Writes both files for five stops. The .hy3 is then replaced by one of three, so the extras
    // file has two entries too many.
    writeRoute12(5);
    std::vector<FareRecord> three;
    for (const EditorStop &stop : test::numberedStops(3))
        three.push_back(stop.record);
    test::writeFile(path(QStringLiteral("12.hy3")), encodeHy3(three));
    const LoadedRoute loaded = loadRoute(here(QStringLiteral("12")));
    ASSERT_FALSE(loaded.error);
    ASSERT_EQ(loaded.stops.size(), 3u);
    // Extras are matched from the front, so the third stop keeps its own and the entries for stops
    // 4 and 5 have no stop to go to. The warning names the five found in the file.
    EXPECT_EQ(loaded.stops[2].extras, extrasOf(3));
    ASSERT_EQ(loaded.warnings.size(), 1u);
    EXPECT_TRUE(loaded.warnings[0].contains(QStringLiteral("5 件")))
        << loaded.warnings[0].toStdString();
    // The file was read properly, it is just too long. It must not count as unread, which is the
    // state of a damaged file.
    EXPECT_FALSE(loaded.unreadExtras);
}

TEST_F(ExtrasEditorTest, AFolderInTheExtrasFilesPlaceFailsTheSaveWithNothingWritten)
{
    writeRoute12(3);
    // The file has to go first, since a folder of the same name cannot be made while it is there.
    QFile::remove(path(QStringLiteral("12.extras.json")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("12.extras.json")));
    const QByteArray hy3 = test::readFile(path(QStringLiteral("12.hy3")));
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    EXPECT_TRUE(editor->message().contains(QStringLiteral("通常のファイルではありません")))
        << editor->message().toStdString();

    ASSERT_FALSE(editor->edits().setReading(0, QStringLiteral("しはつ")));
    // Even with the user's consent a folder cannot be replaced by a file. The save has to fail as
    // a whole.
    messages.setAnswer(MsgResult::Yes);
    EXPECT_FALSE(editor->save());
    // The .hy3 must be byte for byte as before: writing it and then failing on the extras would
    // leave a route whose two files do not match. The reading stays in the editor, marked as
    // unsaved.
    EXPECT_EQ(test::readFile(path(QStringLiteral("12.hy3"))), hy3);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("12.extras.json"))).isDir());
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(route().stop(0).extras.reading, QStringLiteral("しはつ"));
}

// Follows a reading from the editor through the console to the passenger display, with the real
// controller and LCD window joined by the run callback.
TEST(EditorToLcd, AReadingTypedInTheEditorShowsOverTheNameOnTheLcdOnceRun)
{
    test::DisplayRig rig;
    // A clock moved by hand, so what the window shows does not depend on how long the test takes.
    ManualScrollClock clock;
    LcdWindow lcd{rig.model};
    lcd.setClock(&clock);
    lcd.setController(rig.controller.get());
    test::RecordingSpeech speech;
    EditorSetup setup;
    setup.fareFolder = rig.dir.path();
    setup.tapeFolder = rig.dir.path();
    setup.speech = [&speech] { return &speech; };
    // Stands in for the wiring of the program: the editor passes the route, the section and a
    // callback for the answer, which is moved on to the console. The rig and the speech are
    // captured by reference and are declared before the editor, so they outlive it.
    setup.run = [&rig](const QString &route, int section, RouteAnswer answer) {
        setRouteOnConsole(*rig.controller, route, section, std::move(answer));
    };
    RouteEditor editor(std::move(setup));
    ASSERT_TRUE(editor.openRoute(QStringLiteral("123")));
    // Row 1 is the second stop. The test does not call save() itself; it goes straight on to run
    // the route.
    ASSERT_FALSE(editor.edits().setReading(1, QStringLiteral("ほんまち")));

    ASSERT_TRUE(editor.runOnConsole()) << editor.message().toStdString();
    QCoreApplication::processEvents();
    // One step forward brings the second stop to the display. The events are processed before and
    // after it, so that queued updates have arrived when the content is read.
    rig.controller->step(StepDirection::Forward);
    QCoreApplication::processEvents();
    const lcd::Content content = lcd.content();
    EXPECT_EQ(content.name, QStringLiteral("本町"));
    EXPECT_EQ(content.reading, QStringLiteral("ほんまち"));
}

} // namespace
