// The editor window driven as a user drives it: typing into cells, filling a range, inserting
// and deleting rows, undo and redo, saving, and the question before unsaved work is closed.

#include "editor/RouteEditor.h"
#include "EditorFixture.h"
#include "editor/FarePage.h"
#include "editor/StopPage.h"
#include "editor/TapePage.h"
#include "operation/Hy3Writer.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

// Runs a real editor window on a temporary folder holding route 12 with four numbered stops. The
// message box, the speech and the route chooser are replaced by recorders and a preset answer, so
// no test waits for a person. The lambdas given to the editor capture this fixture; the editor is
// declared last and therefore destroyed first, while the members they refer to still exist.
class RouteEditorTest : public ::testing::Test
{
protected:
    RouteEditorTest()
    {
        test::writeFile(dir.filePath(QStringLiteral("12.hy3")),
                        test::Hy3Writer(4).numberedStops(4).bytes());
        EditorSetup setup;
        setup.fareFolder = dir.path();
        setup.tapeFolder = dir.path();
        // Hands out the address of a member, so the fixture keeps ownership and can read
        // afterwards what was said.
        setup.speech = [this] { return &speech; };
        // nextRoute is read when the editor asks, not when the setup is made, so a test sets it
        // just before the step that needs a route number.
        setup.chooseRoute = [this](QWidget *, const QString &) { return nextRoute; };
        editor = std::make_unique<RouteEditor>(std::move(setup));
        editor->show();
        // Key presses and QApplication::focusWidget() depend on an active window. Without these
        // calls a cell editor might open without ever getting the focus the tests look for.
        editor->activateWindow();
        QApplication::setActiveWindow(editor.get());
    }

    RouteDocument &route() { return editor->document(); }
    CellTable &stops() { return *editor->stopPage->table(); }
    CellTable &fares() { return *editor->farePage->table(); }
    CellTable &tape() { return *editor->tapePage->table(); }
    QModelIndex stopCell(int row, int column) { return stops().model()->index(row, column); }
    // Rows count from 0 but fares from 1, as in Fares(k): fareCell(3, 2) is the fourth stop's fare
    // for ticket 2, in model column 1.
    QModelIndex fareCell(int row, int fare) { return fares().model()->index(row, fare - 1); }
    // The order matters: setCurrentIndex makes a selection of its own, so the range is selected
    // after it. The other way round the range would shrink to the current cell.
    void select(CellTable &table, const QModelIndex &from, const QModelIndex &to)
    {
        table.setCurrentIndex(from);
        table.selectionModel()->select(QItemSelection(from, to),
                                       QItemSelectionModel::ClearAndSelect);
    }

    QTemporaryDir dir;
    test::MessageRecorder messages{MsgResult::No};
    test::RecordingSpeech speech;
    QString nextRoute;
    std::unique_ptr<RouteEditor> editor;
};

// Also ties the modified mark to the undo stack: going back to the state as opened clears it,
// without a save. The [*] in the title is Qt's placeholder for that mark.
TEST_F(RouteEditorTest, TypingANameIsOneStepThatUndoAndRedoTakeBackAndPutAgain)
{
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("路線データの編集 - 系統 12[*]"));
    EXPECT_FALSE(editor->isWindowModified());

    test::typeIntoCell(stops(), stopCell(1, StopTableModel::Name), QStringLiteral("本町一丁目"));
    EXPECT_EQ(route().stop(1).record.StopName, QStringLiteral("本町一丁目"));
    EXPECT_TRUE(editor->isWindowModified());
    // The fare grid names its rows after the stops.
    EXPECT_EQ(fares().model()->headerData(1, Qt::Vertical).toString(),
              QStringLiteral("2 本町一丁目"));

    editor->undoAction->trigger();
    EXPECT_EQ(route().stop(1).record.StopName, QStringLiteral("停留所2"));
    EXPECT_FALSE(editor->isWindowModified());
    editor->redoAction->trigger();
    EXPECT_EQ(route().stop(1).record.StopName, QStringLiteral("本町一丁目"));

    // The keys do the same.
    QTest::keyClick(&stops(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(route().stop(1).record.StopName, QStringLiteral("停留所2"));
    QTest::keyClick(&stops(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(route().stop(1).record.StopName, QStringLiteral("本町一丁目"));
}

// A refused value must leave the model, the undo stack and the modified mark alone, yet must not
// throw away what the user typed.
TEST_F(RouteEditorTest, AValueACellRefusesStaysTypedThereWithTheReason)
{
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    struct Case
    {
        CellTable *table;
        QModelIndex cell;
        QString typed;
        const char16_t *says;
    };
    // One case for each kind of refusal: a character that cannot be stored, an empty name, a fare
    // above 9999 and a ticket above 150. 𠮷 takes two UTF-16 units in a QString, so quoting it
    // whole in the message shows that the pair was not split.
    const Case cases[] = {
        {&stops(), stopCell(2, StopTableModel::Name), QStringLiteral("𠮷野家前"), u"「𠮷」"},
        {&stops(), stopCell(2, StopTableModel::Name), QString(), u"空です"},
        {&fares(), fareCell(3, 2), QStringLiteral("12000"), u"9999 まで"},
        {&stops(), stopCell(2, StopTableModel::TicketNo), QStringLiteral("200"), u"150 まで"},
    };
    for (const Case &c : cases) {
        // Taken anew for each case. The first two share a cell, and the second finds the old name
        // there because the first was refused.
        const QVariant before = c.cell.data(Qt::EditRole);
        test::typeIntoCell(*c.table, c.cell, c.typed);
        EXPECT_EQ(c.cell.data(Qt::EditRole), before) << c.typed.toStdString();
        EXPECT_TRUE(editor->message().contains(QString::fromUtf16(c.says)))
            << editor->message().toStdString();
        // The cell opens again with what was typed, to be mended.
        QCoreApplication::processEvents();
        // The reopened editor is looked for through the focus, after the pending events have run.
        // The cast gives null when something other than a line edit has it, which the next line
        // catches before the text is read.
        auto *reopened = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(reopened) << c.typed.toStdString();
        EXPECT_EQ(reopened->text(), c.typed);
        // Escape closes the editor without committing, so the next case does not start with the
        // refused text still open in a cell.
        QTest::keyClick(reopened, Qt::Key_Escape);
    }
    EXPECT_EQ(editor->undoStack().count(), 0);
    EXPECT_FALSE(editor->isWindowModified());
}

TEST_F(RouteEditorTest, ARangeFilledWithOneFareIsOneStep)
{
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    editor->tabs->setCurrentWidget(editor->farePage);
    // Rows 1 to 3 by fares 1 to 3: nine cells that leave row 0 and fare 4 outside, so the loop
    // below can see a fill that spills over an edge.
    select(fares(), fareCell(1, 1), fareCell(3, 3));
    // The answer is arranged before the click, since the dialog opens during it. The digits are
    // full-width, as a Japanese input method gives them, and must be stored as 230.
    test::whenModal<QInputDialog>([](QInputDialog *dialog) {
        dialog->setTextValue(QStringLiteral("２３０"));
        dialog->accept();
    });
    editor->farePage->fillButton->click();
    for (int row = 0; row < 4; ++row) {
        for (int k = 1; k <= 4; ++k) {
            const bool inside = row >= 1 && row <= 3 && k <= 3;
            // numberedStops gives row r the fare 10 * (r + 1) + k. Outside the range that value
            // must remain: row 0 keeps 11 for fare 1, and row 3 keeps 44 for fare 4.
            EXPECT_EQ(route().stop(row).record.Fares(k), inside ? 230 : 10 * (row + 1) + k);
        }
    }
    // Nine cells changed, one step: a single undo must bring them back, as 32 at row 2, fare 2
    // shows (10 * 3 + 2).
    EXPECT_EQ(editor->undoStack().count(), 1);
    editor->undoAction->trigger();
    EXPECT_EQ(route().stop(2).record.Fares(2), 32);

    // A fare out of range fills nothing.
    EXPECT_TRUE(editor->farePage->fillSelection(QStringLiteral("10000")));
    // The true result above is the refusal. The earlier selection of nine cells is still the
    // target, so an unchanged 32 shows that the range check comes before any cell is written.
    EXPECT_EQ(route().stop(2).record.Fares(2), 32);

    // Ctrl+D copies the top row of the selection down.
    select(fares(), fareCell(0, 1), fareCell(2, 2));
    // The window comes back to the front once the dialog has gone, as a window manager has it.
    QApplication::setActiveWindow(editor.get());
    // The dialog and the button click have moved the focus, so the table takes it back before the
    // key is sent.
    fares().setFocus();
    QTest::keyClick(&fares(), Qt::Key_D, Qt::ControlModifier);
    // The top row holds 11 and 12 for fares 1 and 2, and both go down to row 2. Fare 3 lies
    // outside the selection and keeps 10 * 3 + 3 = 33.
    EXPECT_EQ(route().stop(2).record.Fares(1), 11);
    EXPECT_EQ(route().stop(2).record.Fares(2), 12);
    EXPECT_EQ(route().stop(2).record.Fares(3), 33);
}

TEST_F(RouteEditorTest, RowsInsertedDeletedAndMovedWithUndo)
{
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    // Inserting goes before the current row: with the cursor on row 1 the new, unnamed stop
    // becomes row 1, the old row 1 moves to row 2, and the cursor stays on the new one.
    stops().setCurrentIndex(stopCell(1, StopTableModel::Name));
    editor->stopPage->insertButton->click();
    ASSERT_EQ(route().stopCount(), 5);
    EXPECT_EQ(route().stop(1).record.StopName, QString());
    EXPECT_EQ(stops().currentIndex().row(), 1);
    test::typeIntoCell(stops(), stopCell(1, StopTableModel::Name), QStringLiteral("新町"));

    // The rows are now 停留所1, 新町, 停留所2, 停留所3, 停留所4, so this removes the last two. One selected cell
    // in a row is enough for the button to take the whole row.
    select(stops(), stopCell(3, 0), stopCell(4, 0));
    editor->stopPage->deleteButton->click();
    EXPECT_EQ(route().stopCount(), 3);
    stops().setCurrentIndex(stopCell(0, 0));
    editor->stopPage->downButton->click();
    std::vector<QString> names;
    for (const EditorStop &stop : route().stops())
        names.push_back(stop.record.StopName);
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("新町"), QStringLiteral("停留所1"),
                                           QStringLiteral("停留所2")}));
    // The section number can go up to one less than the number of stops: 2 for the three left
    // here, and 3 again once the undo has restored four.
    EXPECT_EQ(editor->sectionSpin->maximum(), 2);

    // Typing, inserting, deleting and moving share one stack, so the loop walks back through
    // different kinds of step. Comparing whole stops, not just names, also catches fares or
    // tickets lost on the way.
    while (editor->undoStack().canUndo())
        editor->undoAction->trigger();
    EXPECT_EQ(route().stops(), test::numberedStops(4)) << "every step taken back";
    EXPECT_EQ(editor->sectionSpin->maximum(), 3);

    // Up to 301 stops; the 302nd is refused with the message of route setting.
    editor->edits().insertStops(4, FareTableSize - 4);
    // insertStops has filled the four stops up to exactly FareTableSize, so this click is the
    // first to go over. The count must stay and the reason must reach the message line.
    editor->stopPage->appendButton->click();
    EXPECT_EQ(route().stopCount(), FareTableSize);
    EXPECT_EQ(editor->message(), RouteMessage::tooManyRecords());
}

TEST_F(RouteEditorTest, AnnouncementRowsInsertedDeletedAndMovedWithUndo)
{
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    editor->tapePage->makeButton->click();
    const std::vector<TapeEntry> made = route().tape();
    // Four stops give three announcements: the first stop, where the trip starts, has none. The
    // indexes into made below rely on this size, hence the ASSERT.
    ASSERT_EQ(made.size(), 3u);
    // The index after making is the floor for the undo loop at the end. Undoing until nothing is
    // left would take back the making as well and leave an empty tape to compare.
    const int afterMaking = editor->undoStack().index();
    // Reads the document at each call instead of keeping a copy, so the same helper serves after
    // every change.
    const auto texts = [this] {
        std::vector<QString> all;
        for (const TapeEntry &entry : route().tape())
            all.push_back(entry.text);
        return all;
    };
    // A plain QModelIndex does not follow inserted or moved rows. It is used before the first
    // change, and later positions are asked from the model again.
    const QModelIndex stepOfSecond = tape().model()->index(1, TapeTableModel::Step);

    // Before the current row, with the cursor on the new row's words.
    tape().setCurrentIndex(stepOfSecond);
    editor->tapePage->insertButton->click();
    // The cursor stood on the second entry, so the blank one lands between made[0] and made[1].
    // The cursor also changes column, from the step flag to the text, ready for typing.
    EXPECT_EQ(texts(), (std::vector<QString>{made[0].text, QString(), made[1].text, made[2].text}));
    EXPECT_EQ(tape().currentIndex(), tape().model()->index(1, TapeTableModel::Text));

    // Up to the top, where a further move does nothing and takes no undo step.
    editor->tapePage->upButton->click();
    EXPECT_EQ(texts(), (std::vector<QString>{QString(), made[0].text, made[1].text, made[2].text}));
    EXPECT_EQ(tape().currentIndex().row(), 0);
    // Comparing the index before and after shows that a move past the top pushes no empty step,
    // which the user would otherwise have to undo for nothing.
    const int atTop = editor->undoStack().index();
    editor->tapePage->upButton->click();
    EXPECT_EQ(editor->undoStack().index(), atTop);
    EXPECT_EQ(route().tape()[0].text, QString());

    // A selection of rows goes in one step.
    select(tape(), tape().model()->index(2, 0), tape().model()->index(3, 0));
    // Rows 2 and 3 hold made[1] and made[2]. A single undo must return both, so the count goes
    // from 2 back to 4.
    editor->tapePage->deleteButton->click();
    EXPECT_EQ(texts(), (std::vector<QString>{QString(), made[0].text}));
    editor->undoAction->trigger();
    EXPECT_EQ(route().entryCount(), 4);

    editor->tapePage->appendButton->click();
    EXPECT_EQ(route().entryCount(), 5);
    EXPECT_EQ(tape().currentIndex(), tape().model()->index(4, TapeTableModel::Text));

    // Stops at the index noted after making, so the comparison is with the freshly made tape.
    while (editor->undoStack().index() > afterMaking)
        editor->undoAction->trigger();
    EXPECT_EQ(route().tape(), made) << "every step taken back";
}

TEST_F(RouteEditorTest, SavingWritesTheRouteAndAnEmptyNameIsShownInsteadOfSaved)
{
    editor->newRoute();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("路線データの編集 - 新しい系統[*]"));
    // A new route starts with two unnamed stops. Only the first is named before the first save, so
    // the refusal has to come from the second.
    ASSERT_EQ(route().stopCount(), 2);
    editor->routeEdit->setText(QStringLiteral("30"));
    test::typeIntoCell(stops(), stopCell(0, StopTableModel::Name), QStringLiteral("駅前"));

    EXPECT_FALSE(editor->save());
    // The message counts rows from 1 while the table counts from 0: 2行目 and current row 1 are the
    // same stop. The refused save must write no file and keep the changes marked as unsaved.
    EXPECT_TRUE(editor->message().startsWith(QStringLiteral("2行目：")))
        << editor->message().toStdString();
    EXPECT_EQ(stops().currentIndex().row(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("30.hy3"))));
    EXPECT_TRUE(editor->isWindowModified());

    test::typeIntoCell(stops(), stopCell(1, StopTableModel::Name), QStringLiteral("団地"));
    editor->tapePage->makeButton->click();
    ASSERT_TRUE(editor->save());
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("路線データの編集 - 系統 30[*]"));
    FareData fare;
    // The section is set before loading, as in the other tests that read a saved route back
    // through FareData. This checks the file by the loader of the operation side, not by the
    // editor's own view of it.
    fare.SectionNo = 1;
    ASSERT_EQ(fare.loadRoute(dir.path(), QStringLiteral("30")).result,
              FareData::LoadResult::Loaded);
    EXPECT_EQ(fare.record(2)->StopName, QStringLiteral("団地"));
    // Two stops make one announcement, for the stop after the first. The two numbers behind the
    // text are the step flag and the sound flag, both 1 as made.
    EXPECT_EQ(readTapeFile(dir.filePath(QStringLiteral("30tp.csv"))).entries,
              (std::vector<TapeEntry>{{QStringLiteral("次は、団地です。"), 1, 1}}));

    // Saved under another number that exists: asked first, and No keeps the file.
    nextRoute = QStringLiteral("12");
    const QByteArray twelve = test::readFile(dir.filePath(QStringLiteral("12.hy3")));
    // The chooser answers 12, which exists, and the recorder's preset No declines the overwriting.
    // The bytes of 12.hy3 must be the same, and the editor must still belong to route 30 so that a
    // later save does not go to 12.
    EXPECT_FALSE(editor->saveAs());
    EXPECT_EQ(test::readFile(dir.filePath(QStringLiteral("12.hy3"))), twelve);
    EXPECT_EQ(editor->routeEdit->text(), QStringLiteral("30"));
}

TEST_F(RouteEditorTest, AFolderThatCannotBeWrittenLosesNothingInTheEditor)
{
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    test::typeIntoCell(stops(), stopCell(0, StopTableModel::Name), QStringLiteral("始発"));
    // The folder goes away under the editor.
    ASSERT_TRUE(dir.remove());
    // The whole folder is gone, so there is nowhere to write to. The failure must leave the edit,
    // the modified mark and the undo history in place, so that the user can still save elsewhere.
    EXPECT_FALSE(editor->save());
    EXPECT_TRUE(editor->message().contains(QStringLiteral("書き込めません")))
        << editor->message().toStdString();
    EXPECT_EQ(route().stop(0).record.StopName, QStringLiteral("始発"));
    EXPECT_TRUE(editor->isWindowModified());
    EXPECT_TRUE(editor->undoStack().canUndo());
}

TEST_F(RouteEditorTest, ClosingUnsavedWorkAsksFirst)
{
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    test::typeIntoCell(stops(), stopCell(0, StopTableModel::Name), QStringLiteral("始発"));

    // Cancel has to stop the close itself: close() returns false and the window stays visible,
    // with the change still in it.
    messages.setAnswer(MsgResult::Cancel);
    EXPECT_FALSE(editor->close());
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages().back().text, QStringLiteral("系統 12 の変更を保存しますか？"));
    EXPECT_EQ(messages.messages().back().buttons, MsgButtons::YesNoCancel);

    // The same change is still unsaved, so the second close asks again. Yes must write the file
    // before the window goes, which the loader checks below.
    messages.setAnswer(MsgResult::Yes);
    EXPECT_TRUE(editor->close());
    FareData fare;
    fare.SectionNo = 1;
    ASSERT_EQ(fare.loadRoute(dir.path(), QStringLiteral("12")).result,
              FareData::LoadResult::Loaded);
    EXPECT_EQ(fare.record(1)->StopName, QStringLiteral("始発"));

    // Nothing unsaved: no question.
    editor->show();
    EXPECT_TRUE(editor->close());
    // Two questions in total, one answered with Cancel and one with Yes. The third close adds none
    // because the save has cleared the modified state.
    EXPECT_EQ(messages.messages().size(), 2u);
}

TEST_F(RouteEditorTest, AnnouncementsFromTheStopNamesAndTriedOutByTheAnnouncer)
{
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    // This stop gets a reading, the others do not. The announcement made for it must use the
    // reading, while its neighbours fall back on the stop name.
    test::typeIntoCell(stops(), stopCell(2, StopTableModel::Reading), QStringLiteral("ていさん"));
    editor->tabs->setCurrentWidget(editor->tapePage);
    editor->tapePage->makeButton->click();
    ASSERT_EQ(route().entryCount(), 3);
    // Entry i announces stop i + 1, because the first stop has no entry: entry 1 belongs to the
    // stop at row 2, the one with the reading.
    EXPECT_EQ(route().tape()[1].text, QStringLiteral("次は、ていさんです。"));

    // The speak button says the entry the cursor is on, so the cursor is placed first. An exact
    // match of the whole list also shows that nothing else was spoken.
    tape().setCurrentIndex(tape().model()->index(1, TapeTableModel::Text));
    editor->tapePage->speakButton->click();
    EXPECT_EQ(speech.said, (std::vector<QString>{QStringLiteral("次は、ていさんです。")}));
    editor->tapePage->stopButton->click();
    EXPECT_EQ(speech.stops, 1);

    // The step flag as a box; the sound number typed.
    tape().model()->setData(tape().model()->index(0, TapeTableModel::Step), Qt::Unchecked,
                            Qt::CheckStateRole);
    test::typeIntoCell(tape(), tape().model()->index(0, TapeTableModel::Sound),
                       QStringLiteral("3"));
    // Unchecking the box has set the step flag to 0 and typing has set the sound flag to 3. The 4
    // typed next is refused and the 3 stays.
    EXPECT_EQ(route().tape()[0], (TapeEntry{QStringLiteral("次は、停留所2です。"), 0, 3}));
    test::typeIntoCell(tape(), tape().model()->index(0, TapeTableModel::Sound),
                       QStringLiteral("4"));
    EXPECT_EQ(route().tape()[0].soundFlag, 3);

    // Three undos take back the sound number, the step flag and the making of the tape. Had the
    // refused 4 taken a step, the tape would not be empty yet. The reading typed earlier remains
    // on the stack.
    editor->undoAction->trigger();
    editor->undoAction->trigger();
    editor->undoAction->trigger();
    EXPECT_TRUE(route().tape().empty());
}

TEST_F(RouteEditorTest, ARouteThatCannotBeReadOpensNothing)
{
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    // Three bytes are too few for a whole route.
    test::writeFile(dir.filePath(QStringLiteral("13.hy3")), QByteArray("\x05\x00\x01", 3));
    EXPECT_FALSE(editor->openRoute(QStringLiteral("13")));
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_TRUE(messages.messages().back().text.contains(QStringLiteral("13.hy3")));
    // The new route must be read completely before the open one is replaced. Otherwise a damaged
    // file would cost the user the route on screen.
    EXPECT_EQ(route().stops(), test::numberedStops(4)) << "the route before stays open";
    EXPECT_EQ(editor->routeEdit->text(), QStringLiteral("12"));
}

TEST_F(RouteEditorTest, ASpreadsheetImportIsOneStepAndTheTapeStays)
{
    ASSERT_TRUE(editor->openRoute(QStringLiteral("12")));
    editor->tapePage->makeButton->click();
    const std::vector<TapeEntry> tapeBefore = route().tape();
    // The smallest useful sheet: a name, a ticket and one fare column, with plain line feeds and
    // in UTF-8. Its two stops replace the four of the open route.
    test::writeFile(dir.filePath(QStringLiteral("in.csv")),
                    QStringLiteral("停留所名,整理券番号,運賃1\n東,1,0\n西,0,180\n").toUtf8());
    ASSERT_TRUE(editor->importCsv(dir.filePath(QStringLiteral("in.csv"))));
    ASSERT_EQ(route().stopCount(), 2);
    EXPECT_EQ(route().stop(1).record.Fares(1), 180);
    // The sheet holds no announcements, so the tape made for four stops is kept even though two
    // stops remain. One undo then returns the four stops.
    EXPECT_EQ(route().tape(), tapeBefore);
    editor->undoAction->trigger();
    EXPECT_EQ(route().stopCount(), 4);

    test::writeFile(dir.filePath(QStringLiteral("bad.csv")), QByteArray("名前\n東\n"));
    EXPECT_FALSE(editor->importCsv(dir.filePath(QStringLiteral("bad.csv"))));
    // The heading row lacks the column for the stop name. The message must name the missing
    // column, and the route stays as the undo left it.
    EXPECT_TRUE(editor->message().contains(QStringLiteral("停留所名")))
        << editor->message().toStdString();
    EXPECT_EQ(route().stopCount(), 4);
}

} // namespace
