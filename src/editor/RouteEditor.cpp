/*
 * Runs the window for editing one route and ties its document, undo stack and table pages to files
 * on disk. Opening, copying or starting a route settles unsaved work first, then loads, and a
 * shared routine installs the result and clears the undo history. Imports instead go through the
 * edits object as changes to the open route. The stack's clean state is what counts as saved, so
 * code that makes a route need saving resets it. The number last loaded or saved decides whether a
 * save asks before replacing a file.
 */
#include "RouteEditor.h"

#include "common/FileSystem.h"
#include "common/MessageBox.h"
#include "editor/FarePage.h"
#include "editor/RouteRules.h"
#include "editor/StopPage.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace faruna {

namespace {

const QString Title = QStringLiteral("路線データの編集");

// The values are tab indexes and must match the order of the addTab calls in createControls.
enum Page
{
    StopsTab,
    FaresTab,
    TapeTab
};

QString defaultChooseFile(QWidget *owner, const QString &title, const QString &filter, bool save)
{
    return save ? QFileDialog::getSaveFileName(owner, title, QString(), filter)
                : QFileDialog::getOpenFileName(owner, title, QString(), filter);
}

QString defaultChooseRoute(QWidget *owner, const QString &suggested)
{
    QInputDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("名前を付けて保存"));
    dialog.setLabelText(QStringLiteral("系統番号（1 ～ 99999）："));
    dialog.setTextValue(suggested);
    dialog.setOkButtonText(QStringLiteral("保存"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue().trimmed() : QString();
}

} // namespace

RouteEditor::RouteEditor(EditorSetup setup, QWidget *parent)
    : QMainWindow(parent), m_setup(std::move(setup)), m_document(std::make_unique<RouteDocument>())
{
    if (!m_setup.chooseFile)
        m_setup.chooseFile = defaultChooseFile;
    if (!m_setup.chooseRoute)
        m_setup.chooseRoute = defaultChooseRoute;
    // The order counts: the spin box in createControls takes its first value from the document,
    // the pages need the edits object, and the title and section range need the finished controls.
    m_document->setSoundColumn(m_setup.soundColumn);
    m_stack = new QUndoStack(this);
    m_edits = std::make_unique<RouteEdits>(*m_document, *m_stack);
    createControls();
    createMenus();
    connectControls();
    updateTitle();
    updateSectionRange();
    resize(960, 640);
}

// Members are destroyed before the base class deletes its children. Left to the base class, the
// tables would still be alive after the document had gone, and a signal from the stack could reach
// a window already half destroyed.
RouteEditor::~RouteEditor()
{
    // The stack tells of its end, and the tables read the document until they go: both are
    // let go of before the document.
    m_stack->disconnect(this);
    delete takeCentralWidget();
}

void RouteEditor::createControls()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("系統番号："), central));
    routeEdit = new QLineEdit(central);
    routeEdit->setMaxLength(5);
    // Takes up to five digits, and an empty field passes as well, since a new route has no number
    // yet. Whether the number will do is judged by checkForSave.
    routeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this));
    routeEdit->setFixedWidth(80);
    routeEdit->setAccessibleName(QStringLiteral("系統番号"));
    top->addWidget(routeEdit);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("区間："), central));
    sectionSpin = new QSpinBox(central);
    sectionSpin->setRange(1, 1);
    sectionSpin->setAccessibleName(QStringLiteral("区間"));
    sectionSpin->setToolTip(QStringLiteral("走り始める停留所の番号（区間）"));
    top->addWidget(sectionSpin);
    runButton = new QPushButton(QStringLiteral("この系統で走る"), central);
    runButton->setToolTip(QStringLiteral("保存してから、操作盤にこの系統と区間を設定します"));
    runButton->setVisible(bool(m_setup.run));
    top->addWidget(runButton);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("サウンドの列：運賃"), central));
    soundColumnSpin = new QSpinBox(central);
    soundColumnSpin->setRange(1, FareCount);
    soundColumnSpin->setValue(m_document->soundColumn());
    soundColumnSpin->setToolTip(
        QStringLiteral("送り・戻しのサウンドを選ぶ列（設定の「運賃データの…列目」と同じ番号）"));
    top->addWidget(soundColumnSpin);
    layout->addLayout(top);

    const auto tellHere = [this](const QString &text) { tell(text); };
    tabs = new QTabWidget(central);
    stopPage = new StopPage(*m_edits, tellHere, tabs);
    farePage = new FarePage(*m_edits, tellHere, tabs);
    tapePage = new TapePage(*m_edits, tellHere, m_setup.speech, tabs);
    tabs->addTab(stopPage, QStringLiteral("停留所"));
    tabs->addTab(farePage, QStringLiteral("運賃"));
    tabs->addTab(tapePage, QStringLiteral("放送"));
    layout->addWidget(tabs);
    setCentralWidget(central);

    messageLine = new QLabel(this);
    messageLine->setAccessibleName(QStringLiteral("メッセージ"));
    messageLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(messageLine, 1);
}

// helper points to a FarePage method with no arguments and no result. The grid is brought forward
// first, so the user sees the selection that is about to change.
void RouteEditor::runFareHelper(void (FarePage::*helper)())
{
    tabs->setCurrentIndex(FaresTab);
    (farePage->*helper)();
}

void RouteEditor::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    newAction = file->addAction(QStringLiteral("新規作成(&N)"));
    newAction->setShortcut(QKeySequence::New);
    openAction = file->addAction(QStringLiteral("開く(&O)..."));
    openAction->setShortcut(QKeySequence::Open);
    saveAction = file->addAction(QStringLiteral("保存(&S)"));
    saveAction->setShortcut(QKeySequence::Save);
    saveAsAction = file->addAction(QStringLiteral("名前を付けて保存(&A)..."));
    file->addSeparator();
    importCsvAction = file->addAction(QStringLiteral("CSV から読み込む..."));
    importGtfsAction = file->addAction(QStringLiteral("GTFS から読み込む..."));
    importGtfsAction->setEnabled(bool(m_setup.gtfs));
    if (!m_setup.gtfs)
        importGtfsAction->setToolTip(
            QStringLiteral("GTFS の読み込みは faruna-editor から使えます"));
    exportCsvAction = file->addAction(QStringLiteral("CSV に書き出す..."));
    file->addSeparator();
    closeAction = file->addAction(QStringLiteral("閉じる(&C)"));
    closeAction->setShortcut(QKeySequence::Close);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    undoAction = m_stack->createUndoAction(this, QStringLiteral("元に戻す"));
    undoAction->setShortcut(QKeySequence::Undo);
    redoAction = m_stack->createRedoAction(this, QStringLiteral("やり直し"));
    // Ctrl+Y as spreadsheets have it, beside the desktop's own key (which may be the same).
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // Ctrl+Y goes in front because the first shortcut is the primary one, which a menu shows. It
    // is not added twice when the platform's list already has it.
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys.prepend(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redoAction->setShortcuts(redoKeys);
    edit->addAction(undoAction);
    edit->addAction(redoAction);
    edit->addSeparator();
    QAction *insert = edit->addAction(QStringLiteral("行の挿入"));
    insert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    QAction *remove = edit->addAction(QStringLiteral("行の削除"));
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // On the fares tab this goes to the stop page: a row of the grid is a stop, so stops are what
    // is inserted.
    connect(insert, &QAction::triggered, this, [this] {
        if (tabs->currentIndex() == TapeTab)
            tapePage->insertRow();
        else
            stopPage->insertRow();
    });
    connect(remove, &QAction::triggered, this, [this] {
        if (tabs->currentIndex() == TapeTab)
            tapePage->deleteRows();
        else
            stopPage->deleteRows();
    });

    // The fill helpers work on the fare grid's selection, so they bring the grid to the front.
    QMenu *fares = menuBar()->addMenu(QStringLiteral("運賃(&R)"));
    connect(fares->addAction(QStringLiteral("範囲を同じ運賃に...")), &QAction::triggered, this,
            [this] { runFareHelper(&FarePage::askAndFill); });
    QAction *copyDown = fares->addAction(QStringLiteral("上の行を下へコピー"));
    copyDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(copyDown, &QAction::triggered, this,
            [this] { runFareHelper(&FarePage::copySelectionDown); });
    connect(fares->addAction(QStringLiteral("ゾーン運賃表から作る...")), &QAction::triggered, this,
            [this] { runFareHelper(&FarePage::askZoneTable); });
    // checkFares returns the places it found, so its type does not fit runFareHelper and the tab
    // is switched here.
    connect(fares->addAction(QStringLiteral("運賃の確認")), &QAction::triggered, this, [this] {
        tabs->setCurrentIndex(FaresTab);
        farePage->checkFares();
    });
}

void RouteEditor::connectControls()
{
    connect(newAction, &QAction::triggered, this, &RouteEditor::newRoute);
    connect(openAction, &QAction::triggered, this, [this] {
        const QString path = chooseFile(QStringLiteral("路線データを開く"),
                                        QStringLiteral("運賃データ (*.hy3 *.HY3)"), false);
        if (!path.isEmpty())
            openFile(path);
    });
    connect(saveAction, &QAction::triggered, this, &RouteEditor::save);
    connect(saveAsAction, &QAction::triggered, this, &RouteEditor::saveAs);
    connect(importCsvAction, &QAction::triggered, this, [this] {
        const QString path = chooseFile(QStringLiteral("CSV から読み込む"),
                                        QStringLiteral("CSV (*.csv *.CSV)"), false);
        if (!path.isEmpty())
            importCsv(path);
    });
    connect(importGtfsAction, &QAction::triggered, this, &RouteEditor::importGtfs);
    connect(exportCsvAction, &QAction::triggered, this, [this] {
        const QString path =
            chooseFile(QStringLiteral("CSV に書き出す"), QStringLiteral("CSV (*.csv)"), true);
        // A name without a suffix gets .csv, so fares becomes fares.csv while fares.txt is kept.
        if (!path.isEmpty())
            exportCsv(QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".csv") : path);
    });
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    connect(runButton, &QPushButton::clicked, this, &RouteEditor::runOnConsole);
    connect(soundColumnSpin, &QSpinBox::valueChanged, m_document.get(),
            &RouteDocument::setSoundColumn);
    connect(m_stack, &QUndoStack::cleanChanged, this, [this] { updateTitle(); });
    connect(routeEdit, &QLineEdit::textChanged, this, [this] { updateTitle(); });
    // These signals mark a change in the number of stops; a move leaves it alone and is not
    // listed. They share one signature, which lets a single list hold them.
    for (auto signal :
         {&RouteDocument::stopsInserted, &RouteDocument::stopsRemoved, &RouteDocument::stopsReset})
        connect(m_document.get(), signal, this, [this] { updateSectionRange(); });
}

// Held back until openRoute or newRoute takes them: the route being edited may still be saved to
// its present folders, for instance when settleUnsaved asks.
void RouteEditor::setFolders(const QString &fareFolder, const QString &tapeFolder)
{
    m_nextFolders = std::make_pair(fareFolder, tapeFolder);
}

void RouteEditor::takeNextFolders()
{
    if (!m_nextFolders)
        return;
    m_setup.fareFolder = m_nextFolders->first;
    m_setup.tapeFolder = m_nextFolders->second;
    m_nextFolders.reset();
}

// Goes through the spin box, whose valueChanged passes the number to the document, so the two stay
// in step. The box limits it to 1 to FareCount.
void RouteEditor::setSoundColumn(int fare)
{
    soundColumnSpin->setValue(fare);
}

bool RouteEditor::isModified() const
{
    return !m_stack->isClean();
}

QString RouteEditor::message() const
{
    return messageLine->text();
}

void RouteEditor::tell(const QString &text)
{
    messageLine->setText(text);
}

void RouteEditor::updateTitle()
{
    const QString route = routeEdit->text().trimmed();
    const QString name =
        route.isEmpty() ? QStringLiteral("新しい系統") : QStringLiteral("系統 %1").arg(route);
    setWindowTitle(QStringLiteral("%1 - %2[*]").arg(Title, name));
    setWindowModified(isModified());
}

// A section starts at a stop and needs a next one: 30 stops allow 1 to 29. With two stops or fewer
// the maximum is 1, as the box's range starts there.
void RouteEditor::updateSectionRange()
{
    // Route setting accepts sections below the stop count: the last stop starts no trip.
    sectionSpin->setMaximum(std::max(1, m_document->stopCount() - 1));
}

QString RouteEditor::chooseFile(const QString &title, const QString &filter, bool save)
{
    return m_setup.chooseFile(this, title, filter, save);
}

// True means the caller may go on and replace or close the route. Yes counts as settled only if
// the save succeeds; a refused or failed save gives false, as Cancel does, so the edits are not
// lost.
bool RouteEditor::settleUnsaved()
{
    if (!isModified())
        return true;
    const QString route = routeEdit->text().trimmed();
    const QString question = route.isEmpty()
                                 ? QStringLiteral("新しい系統の変更を保存しますか？")
                                 : QStringLiteral("系統 %1 の変更を保存しますか？").arg(route);
    switch (showMessage(this, question, Title, MsgButtons::YesNoCancel, MsgIcon::Question)) {
    case MsgResult::Yes:
        return save();
    case MsgResult::No:
        return true;
    default:
        return false;
    }
}

// Installs a loaded route without an undo step. The document is replaced first and the stack
// cleared after it, because the old commands refer to rows and values of the route that has gone.
// A cleared stack counts as clean, so the route starts unmodified.
void RouteEditor::take(LoadedRoute loaded, const QString &route, const RouteLocation &location)
{
    m_setup.fareFolder = location.fareFolder;
    m_setup.tapeFolder = location.tapeFolder;
    m_document->replace(std::move(loaded.stops), std::move(loaded.tape), loaded.noTicket);
    m_stack->clear();
    m_savedRoute = route;
    // Remembered for copyRoute, which has to say that these extras were not copied.
    m_unreadExtras = loaded.unreadExtras.value_or(QString());
    routeEdit->setText(route);
    sectionSpin->setValue(1);
    // Setting the same number again raises no textChanged, so the title is refreshed here as well.
    updateTitle();
    tell(loaded.warnings.empty() ? QString() : loaded.warnings.front());
    if (!loaded.warnings.empty()) {
        QStringList all(loaded.warnings.begin(), loaded.warnings.end());
        showMessage(this, all.join(QStringLiteral("\r\n")), Title, MsgButtons::Ok,
                    MsgIcon::Exclamation);
    }
}

bool RouteEditor::openRoute(const QString &route)
{
    if (!settleUnsaved())
        return false;
    // Taken after the question, so that a save chosen there still goes to the folders in use until
    // now.
    takeNextFolders();
    const RouteLocation location{m_setup.fareFolder, m_setup.tapeFolder,
                                 RouteRules::routeFileName(route)};
    // Loaded into a separate object: on an error the function returns before take, and the
    // document and its undo history stay as they are.
    LoadedRoute loaded = loadRoute(location);
    if (loaded.error) {
        tell(*loaded.error);
        showMessage(this, *loaded.error, Title, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    take(std::move(loaded), location.route, location);
    return true;
}

bool RouteEditor::openFile(const QString &path)
{
    if (!settleUnsaved())
        return false;
    // The file's own folder takes over, so folders waiting from setFolders are dropped.
    m_nextFolders.reset();
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString base = info.completeBaseName();
    // The name need not be a route number. 12.hy3 is opened as a numbered route, with its tape
    // looked for in the same folder; a name such as test.hy3 leaves the route number and the tape
    // path empty, and the user has to give a number before saving.
    const bool numbered = !RouteRules::routeNumberProblem(base);
    const RouteLocation location{folder, folder,
                                 numbered ? RouteRules::routeFileName(base) : QString()};
    LoadedRoute loaded = loadHy3(path, numbered ? location.tapePath() : QString());
    if (loaded.error) {
        tell(*loaded.error);
        showMessage(this, *loaded.error, Title, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    take(std::move(loaded), location.route, location);
    return true;
}

void RouteEditor::newRoute()
{
    if (!settleUnsaved())
        return;
    takeNextFolders();
    take(LoadedRoute{}, QString(),
         RouteLocation{m_setup.fareFolder, m_setup.tapeFolder, QString()});
    // Put in after take and then cleared from the stack, so undo cannot remove the starting rows
    // and closing an untouched new route asks nothing.
    m_edits->insertStops(0, 2);
    m_stack->clear();
    m_stack->setClean();
    updateTitle();
}

// Opens the route as usual, then forgets its number: with m_savedRoute empty, saving under a
// number that already exists asks before replacing it, the original's included.
bool RouteEditor::copyRoute(const QString &route)
{
    if (!openRoute(route))
        return false;
    m_savedRoute.clear();
    routeEdit->clear();
    QString text =
        QStringLiteral("系統 %1 を写しました。新しい系統番号を入れて保存してください。").arg(route);
    if (!m_unreadExtras.isEmpty())
        text += QStringLiteral(" 追加データは読めなかったため写していません。");
    tell(text);
    // A copy is unsaved work until it has a number of its own.
    m_stack->resetClean();
    updateTitle();
    return true;
}

// table holds a SaveProblem::Table as an int. A problem with the number goes to its field; the
// tape has its own tab, and the rest are shown on the stops tab. A row outside the table, such as
// -1, brings up the tab without moving the current cell.
void RouteEditor::showProblem(int table, int row, const QString &message)
{
    tell(message);
    if (table == int(SaveProblem::Table::Route)) {
        routeEdit->setFocus();
        return;
    }
    CellTable *view =
        table == int(SaveProblem::Table::Tape) ? tapePage->table() : stopPage->table();
    tabs->setCurrentIndex(table == int(SaveProblem::Table::Tape) ? TapeTab : StopsTab);
    if (row >= 0 && row < view->model()->rowCount()) {
        const QModelIndex cell = view->model()->index(row, 0);
        view->setCurrentIndex(cell);
        view->scrollTo(cell);
    }
}

bool RouteEditor::save()
{
    const QString typed = routeEdit->text().trimmed();
    if (auto problem = checkForSave(*m_document, typed)) {
        showProblem(int(problem->table), problem->row, problem->message);
        showMessage(this, problem->message, Title, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    const RouteLocation location{m_setup.fareFolder, m_setup.tapeFolder,
                                 RouteRules::routeFileName(typed)};
    // Saving an unchanged route under its own number writes nothing and emits no saved signal.
    // With another number the save goes on even though nothing was edited.
    if (location.route == m_savedRoute && !isModified())
        return true;
    // The route's own file is replaced without asking; the question is for a number that belongs
    // to another file. For a new or copied route the saved number is empty, so an existing file is
    // asked about.
    if (location.route != m_savedRoute && FileExists(location.hy3Path())) {
        const QString question =
            QStringLiteral("系統 %1 はすでにあります。置き換えますか？").arg(location.route);
        if (showMessage(this, question, Title, MsgButtons::YesNo, MsgIcon::Question) !=
            MsgResult::Yes)
            return false;
    }
    // An extras file that cannot be read holds what this editor never showed.
    UnreadExtras unread = UnreadExtras::Keep;
    // Asked only when the document has extras to write. Without them the unreadable file is kept
    // and no question appears.
    if (const auto why = unreadExtrasAt(location); why && !m_document->extras().empty()) {
        const QString question =
            *why + QStringLiteral("\r\n\r\nこのファイルを、編集中の読み・外国語の名前・IC 運賃"
                                  "で置き換えますか？「いいえ」ならこのファイルはそのままで、"
                                  "それ以外を保存します。");
        switch (showMessage(this, question, Title, MsgButtons::YesNoCancel, MsgIcon::Question)) {
        case MsgResult::Yes:
            unread = UnreadExtras::Replace;
            break;
        case MsgResult::No:
            break;
        default:
            return false;
        }
    }
    const SaveOutcome outcome = saveRoute(*m_document, location, unread);
    if (!outcome.saved) {
        const QString text =
            QStringLiteral("保存できませんでした。編集中の内容はそのまま残っています。\r\n") +
            outcome.message;
        tell(outcome.message);
        showMessage(this, text, Title, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // The number and the clean state are updated only after saveRoute reports success, so a failed
    // save leaves the edits counted as unsaved.
    m_savedRoute = location.route;
    if (unread == UnreadExtras::Replace)
        m_unreadExtras.clear();
    routeEdit->setText(location.route);
    m_stack->setClean();
    updateTitle();
    tell(outcome.message.isEmpty()
             ? QStringLiteral("系統 %1 を保存しました。").arg(location.route)
             : QStringLiteral("系統 %1 を保存しました。%2").arg(location.route, outcome.message));
    emit saved(location.route);
    return true;
}

bool RouteEditor::saveAs()
{
    const QString route = m_setup.chooseRoute(this, routeEdit->text());
    if (route.isEmpty())
        return false;
    if (auto problem = RouteRules::routeNumberProblem(route)) {
        tell(*problem);
        showMessage(this, *problem, Title, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    const QString previous = routeEdit->text();
    // save reads the number from the field, so the chosen one is put there first, and the former
    // text comes back if the save is refused or fails.
    routeEdit->setText(RouteRules::routeFileName(route));
    // Saved under a new number even when nothing changed since the last save.
    if (RouteRules::routeFileName(route) != m_savedRoute)
        m_stack->resetClean();
    if (!save()) {
        routeEdit->setText(previous);
        return false;
    }
    return true;
}

// No question about unsaved work: the import is a named edit to the open route, which keeps its
// number, and it can be undone.
bool RouteEditor::importCsv(const QString &path)
{
    LoadedRoute loaded = importFareCsv(path);
    if (loaded.error) {
        tell(*loaded.error);
        showMessage(this, *loaded.error, Title, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // The spreadsheet holds no announcements: the tape stays as it is.
    if (auto refused = m_edits->replaceRoute(std::move(loaded.stops), m_document->tape(),
                                             loaded.noTicket, QStringLiteral("CSV から読み込む"))) {
        tell(*refused);
        return false;
    }
    QString text = QStringLiteral("%1 から停留所 %2 件を読み込みました。")
                       .arg(QFileInfo(path).fileName())
                       .arg(m_document->stopCount());
    if (!loaded.warnings.empty())
        text += QStringLiteral(" 注意 %1 件：%2")
                    .arg(loaded.warnings.size())
                    .arg(loaded.warnings.front());
    tell(text);
    return true;
}

bool RouteEditor::exportCsv(const QString &path)
{
    // Writing a CSV leaves the undo stack and the saved number alone, so a route exported but not
    // saved still counts as unsaved.
    const SaveOutcome outcome = exportFareCsv(*m_document, path);
    if (!outcome.saved) {
        tell(outcome.message);
        showMessage(this, QStringLiteral("CSV に書き出せませんでした。\r\n") + outcome.message,
                    Title, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    const QString written = QStringLiteral("%1 に書き出しました。").arg(QFileInfo(path).fileName());
    tell(outcome.message.isEmpty() ? written : written + outcome.message);
    return true;
}

bool RouteEditor::importGtfs()
{
    if (!m_setup.gtfs)
        return false;
    std::optional<ImportedRoute> imported = m_setup.gtfs(this);
    if (!imported)
        return false;
    // A feed brings announcements of its own, so the tape is replaced together with the stops, in
    // the same edit.
    if (auto refused =
            m_edits->replaceRoute(std::move(imported->stops), std::move(imported->tape),
                                  imported->noTicket, QStringLiteral("GTFS から読み込む"))) {
        tell(*refused);
        return false;
    }
    QString text = QStringLiteral("GTFS から停留所 %1 件、放送 %2 件を読み込みました。")
                       .arg(m_document->stopCount())
                       .arg(m_document->entryCount());
    if (!imported->warnings.empty())
        text += QStringLiteral(" 注意：%1").arg(imported->warnings.front());
    tell(text);
    return true;
}

bool RouteEditor::runOnConsole()
{
    // The console is given the saved number, so a save that fails or is cancelled stops the run
    // here.
    if (!m_setup.run || !save())
        return false;
    const QString route = m_savedRoute;
    const int section = sectionSpin->value();
    // The answer may come after the window has been deleted, so the editor is held through a
    // QPointer and tested. Route and section are copied, because the saved number and the spin box
    // may have changed by then.
    m_setup.run(route, section,
                [editor = QPointer<RouteEditor>(this), route,
                 section](const std::optional<QString> &refused) {
                    if (!editor)
                        return;
                    editor->tell(refused ? *refused
                                         : QStringLiteral("系統 %1 を区間 %2 から走らせています。")
                                               .arg(route)
                                               .arg(section));
                });
    return true;
}

// Ignoring the event keeps the window open, which is how a close is refused in Qt.
void RouteEditor::closeEvent(QCloseEvent *event)
{
    if (!settleUnsaved()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace faruna
