/*
 * Lets the user pick one trip of a GTFS feed and turns it into stops, tape and warnings for the
 * editor. The dialog only lists patterns, each with one example trip, and remembers the feed path
 * and the trip ids. The conversion runs after it closes, from that path and the chosen id, so the
 * feed is opened again. If the first conversion is refused because something does not fit, the
 * user is asked, and a yes runs it once more with the cuts accepted.
 */
#include "GtfsImportDialog.h"

#include "GtfsPatterns.h"
#include "GtfsTrip.h"
#include "common/MessageBox.h"
#include "editor/RouteFiles.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace faruna {

namespace {

const QString Title = QStringLiteral("GTFS から読み込む");

// Joins file name, line and reason, for example "stops.txt 12行目：" followed by the reason. A line
// of zero or less means no line is known and is left out; with no place at all the reason stands
// alone.
QString said(const GtfsProblem &problem)
{
    QString place = problem.fileName;
    if (problem.error.line > 0)
        place += QStringLiteral(" %1行目").arg(problem.error.line);
    return place.isEmpty() ? problem.error.japanese
                           : place + QStringLiteral("：") + problem.error.japanese;
}

} // namespace

// The feed is opened anew on each call, so nothing is kept between calls. On failure error holds
// the reason; on success it is left as it was. Entries are appended to cuts without clearing it,
// and cuts may be null.
std::optional<ImportedRoute> importGtfsTrip(const QString &feed, const QByteArray &trip,
                                            bool takeWhatFits, QString &error, QStringList *cuts)
{
    ConvertError openFailure;
    const auto source = GtfsFeedSource::open(feed, openFailure);
    if (!source) {
        error = openFailure.japanese;
        return std::nullopt;
    }
    GtfsConversion conversion = convertTrip(*source, trip);
    if (conversion.failure) {
        error = said(*conversion.failure);
        return std::nullopt;
    }
    // Filled in before the refusal below, so a caller that gets nothing back can tell a trip that
    // does not fit (cuts has entries) from a feed or trip that failed outright (cuts stays empty).
    if (cuts) {
        for (const GtfsProblem &cut : conversion.cuts)
            cuts->append(said(cut));
    }
    // Only the first cut goes into error; the full list is in cuts.
    if (!conversion.cuts.empty() && !takeWhatFits) {
        error = QStringLiteral("表示器に収まらないものがあります：%1")
                    .arg(said(conversion.cuts.front()));
        return std::nullopt;
    }
    ImportedRoute imported;
    // The feed's readings, names in other languages and IC prices come with their stops.
    const std::vector<StopExtras> &extras = conversion.extras.stops;
    // Records and extras are matched by index. The extras may be the shorter list, and stops
    // beyond its end get empty ones.
    for (std::size_t i = 0; i < conversion.records.size(); ++i)
        imported.stops.push_back(
            {conversion.records[i], i < extras.size() ? extras[i] : StopExtras{}});
    imported.noTicket = conversion.extras.noTicket;
    imported.tape = std::move(conversion.tape);
    // Needs both the stops and the tape in place, so it must follow the loop and the move above.
    takeReadings(imported.stops, imported.tape);
    for (const GtfsProblem &warning : conversion.warnings)
        imported.warnings.push_back(said(warning));
    return imported;
}

// Builds the widgets and wires them up; no feed is read until a button or a caller runs loadFeed.
GtfsImportDialog::GtfsImportDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(Title);
    auto *layout = new QVBoxLayout(this);
    auto *feedRow = new QHBoxLayout;
    feedRow->addWidget(new QLabel(QStringLiteral("フィード："), this));
    feedEdit = new QLineEdit(this);
    feedEdit->setPlaceholderText(QStringLiteral("GTFS-JP の zip ファイルか、展開したフォルダー"));
    feedRow->addWidget(feedEdit, 1);
    folderButton = new QPushButton(QStringLiteral("フォルダー..."), this);
    zipButton = new QPushButton(QStringLiteral("zip..."), this);
    readButton = new QPushButton(QStringLiteral("読む"), this);
    feedRow->addWidget(folderButton);
    feedRow->addWidget(zipButton);
    feedRow->addWidget(readButton);
    layout->addLayout(feedRow);

    patternTable = new QTableWidget(0, 7, this);
    // The order of these seven headings must match the order of the cells built in loadFeed.
    patternTable->setHorizontalHeaderLabels({QStringLiteral("系統"), QStringLiteral("系統名"),
                                             QStringLiteral("行先"), QStringLiteral("始発"),
                                             QStringLiteral("終点"), QStringLiteral("停留所数"),
                                             QStringLiteral("便数")});
    patternTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    patternTable->setSelectionMode(QAbstractItemView::SingleSelection);
    patternTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    patternTable->verticalHeader()->hide();
    patternTable->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(patternTable);
    messageLine = new QLabel(this);
    layout->addWidget(messageLine);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    importButton = buttons->button(QDialogButtonBox::Ok);
    importButton->setText(QStringLiteral("この便を読み込む"));
    // Stays disabled until a selected row yields a trip; the selection handler below turns it on.
    importButton->setEnabled(false);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    resize(760, 420);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Cancelling the file dialog gives an empty path, which leaves the current listing untouched.
    connect(folderButton, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, Title);
        if (!folder.isEmpty())
            loadFeed(folder);
    });
    connect(zipButton, &QPushButton::clicked, this, [this] {
        const QString zip = QFileDialog::getOpenFileName(this, Title, QString(),
                                                         QStringLiteral("GTFS (*.zip *.ZIP)"));
        if (!zip.isEmpty())
            loadFeed(zip);
    });
    connect(readButton, &QPushButton::clicked, this, [this] { loadFeed(feedEdit->text()); });
    connect(patternTable, &QTableWidget::itemSelectionChanged, this,
            [this] { importButton->setEnabled(!chosenTrip().isEmpty()); });
    connect(patternTable, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!chosenTrip().isEmpty())
            accept();
    });
}

// Clears the old listing before opening the new feed, so after a failure no trips or feed path of
// the previous one remain. A feed that lists no patterns still counts as read and returns true.
bool GtfsImportDialog::loadFeed(const QString &path)
{
    feedEdit->setText(path);
    patternTable->setRowCount(0);
    m_trips.clear();
    m_feed.clear();
    ConvertError openFailure;
    const auto source = GtfsFeedSource::open(path, openFailure);
    if (!source) {
        messageLine->setText(openFailure.japanese);
        return false;
    }
    const GtfsListing listing = listPatterns(*source);
    if (listing.failure) {
        messageLine->setText(said(*listing.failure));
        return false;
    }
    // Set only once the listing has succeeded. feedPath() returns this and not the text of the
    // edit field, which the user may change afterwards, so the trip ids are always used with the
    // feed they came from.
    m_feed = path;
    for (const GtfsPattern &pattern : listing.patterns) {
        const int row = patternTable->rowCount();
        patternTable->insertRow(row);
        // A route without a short name is shown by its id, so the first column still identifies
        // it.
        const QStringList cells{pattern.shortName.isEmpty() ? QString::fromUtf8(pattern.routeId)
                                                            : pattern.shortName,
                                pattern.longName,
                                pattern.headsign,
                                pattern.firstStop,
                                pattern.lastStop,
                                QString::number(pattern.stops),
                                QString::number(pattern.trips)};
        for (int column = 0; column < cells.size(); ++column)
            patternTable->setItem(row, column, new QTableWidgetItem(cells[column]));
        // Pushed once per inserted row, so the index in m_trips equals the table row; chosenTrip
        // relies on this, and sorting the table would break it.
        m_trips.push_back(pattern.exampleTrip);
    }
    messageLine->setText(QStringLiteral("運行パターン %1 件。読み込む便を選んでください。")
                             .arg(listing.patterns.size()));
    // Must come after m_trips is filled: the selection signal calls chosenTrip, which looks the
    // row up there to decide whether importing is possible.
    if (!m_trips.empty())
        patternTable->selectRow(0);
    return true;
}

// The current row is -1 when there is none, so the sign is tested before the cast to an unsigned
// index.
QByteArray GtfsImportDialog::chosenTrip() const
{
    const int row = patternTable->currentRow();
    return row >= 0 && std::size_t(row) < m_trips.size() ? m_trips[std::size_t(row)] : QByteArray();
}

// Returns nothing both when the user cancels and when the import fails; only a failure shows a
// message.
std::optional<ImportedRoute> chooseGtfsTrip(QWidget *owner)
{
    GtfsImportDialog dialog(owner);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenTrip().isEmpty())
        return std::nullopt;
    QString error;
    QStringList cuts;
    std::optional<ImportedRoute> imported =
        importGtfsTrip(dialog.feedPath(), dialog.chosenTrip(), false, error, &cuts);
    // Cuts are present only if the conversion itself worked, so this is the one failure the user
    // can choose to accept. Other failures fall through to the message at the end.
    if (!imported && !cuts.isEmpty()) {
        // At most eight cuts are listed, to keep the message box a readable size.
        const QString question =
            QStringLiteral(
                "この便は表示器に収まりません。\r\n%1\r\n\r\n収まる分だけ読み込みますか？")
                .arg(cuts.mid(0, 8).join(QStringLiteral("\r\n")));
        if (showMessage(owner, question, Title, MsgButtons::YesNo, MsgIcon::Question) !=
            MsgResult::Yes)
            return std::nullopt;
        // Converts again from the start with cuts allowed. They have already been shown, so no
        // list is passed this time.
        imported = importGtfsTrip(dialog.feedPath(), dialog.chosenTrip(), true, error);
    }
    if (!imported)
        showMessage(owner, QStringLiteral("GTFS から読み込めませんでした。\r\n") + error, Title,
                    MsgButtons::Ok, MsgIcon::Exclamation);
    return imported;
}

} // namespace faruna
