/*
 * Shows the routes found in the data folders as a table and hands the chosen one to the functions
 * in RouteListSetup for running, editing or copying. The dialog owns the catalog and
 * RouteListModel reads it by reference, so refresh replaces it only inside the model's reset. Each
 * change of the current row passes through selectionMoved, which sets the section range and the
 * buttons. Files that cannot be read stay in the list with their reason, but selectedRoute returns
 * empty text for them, which keeps them from being run, edited or copied.
 */
#include "RouteListDialog.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace faruna {

// The catalog as table rows.
class RouteListModel : public QAbstractTableModel
{
public:
    // The order here is the order on screen. Headings in headerData must follow it, and
    // ColumnCount must stay last.
    enum Column
    {
        Route,
        First,
        Last,
        Stops,
        Tape,
        State,
        ColumnCount
    };

    explicit RouteListModel(const RouteCatalog &catalog, QObject *parent)
        : QAbstractTableModel(parent), m_catalog(catalog)
    {
    }

    // The catalog must be changed inside change and nowhere else: the view is told before and
    // after, so it never uses row numbers of the old list on the new one. A reset also clears the
    // selection.
    void reset(const std::function<void()> &change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A table has no child rows, so a valid parent gets 0.
        return parent.isValid() ? 0 : int(m_catalog.routes.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const RouteSummary &route = m_catalog.routes[std::size_t(index.row())];
        if (role == Qt::ForegroundRole && !route.usable())
            return QColor(0xA0, 0x20, 0x20);
        if (role == Qt::TextAlignmentRole && (index.column() == Route || index.column() == Stops))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ToolTipRole)
            return route.usable() ? route.fileName : route.fileName + u'：' + route.problem;
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Route:
            // A file without a route number is shown by its file name, so that its row can still
            // be recognised.
            return route.route.isEmpty() ? route.fileName : route.route;
        case First:
            return route.firstStop;
        case Last:
            return route.lastStop;
        case Stops:
            // An empty QVariant leaves the cell blank where a 0 would look like a real count.
            return route.stops > 0 ? QVariant(route.stops) : QVariant();
        case Tape:
            return route.hasTape ? QStringLiteral("あり") : QStringLiteral("なし");
        case State:
            return route.usable() ? QString() : route.problem;
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char16_t *const Headings[ColumnCount] = {
            u"系統", u"始発", u"終点", u"停留所数", u"放送", u"読めない理由"};
        // The range check guards the array, as section comes from the caller.
        return section >= 0 && section < ColumnCount ? QString::fromUtf16(Headings[section])
                                                     : QVariant();
    }

private:
    const RouteCatalog &m_catalog;
};

// The order matters: connectControls needs the table's selection model, which exists once
// createControls has set the model, and refresh writes to the labels and buttons.
RouteListDialog::RouteListDialog(RouteListSetup setup, QWidget *parent)
    : QDialog(parent), m_setup(std::move(setup))
{
    setWindowTitle(QStringLiteral("系統一覧"));
    createControls();
    connectControls();
    refresh();
    resize(720, 420);
}

RouteListDialog::~RouteListDialog() = default;

void RouteListDialog::createControls()
{
    auto *layout = new QVBoxLayout(this);
    folderLabel = new QLabel(this);
    folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(folderLabel);

    m_model = new RouteListModel(m_catalog, this);
    table = new QTableView(this);
    table->setModel(m_model);
    table->setAccessibleName(QStringLiteral("系統一覧"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView *header = table->horizontalHeader();
    header->resizeSection(RouteListModel::Route, 64);
    header->resizeSection(RouteListModel::First, 160);
    header->resizeSection(RouteListModel::Last, 160);
    header->resizeSection(RouteListModel::Stops, 72);
    header->resizeSection(RouteListModel::Tape, 48);
    // The last column holds the reason a file cannot be read, the longest text, so it takes the
    // width left over and is given no size above.
    header->setStretchLastSection(true);
    layout->addWidget(table);

    auto *run = new QHBoxLayout;
    run->addWidget(new QLabel(QStringLiteral("区間："), this));
    sectionSpin = new QSpinBox(this);
    // Only section 1 until selectionMoved knows how many stops the route has.
    sectionSpin->setRange(1, 1);
    sectionSpin->setAccessibleName(QStringLiteral("区間"));
    run->addWidget(sectionSpin);
    runButton = new QPushButton(QStringLiteral("この系統で走る"), this);
    runButton->setDefault(true);
    // Without a run function the dialog serves for editing only, and a double click then edits.
    runButton->setVisible(bool(m_setup.run));
    run->addWidget(runButton);
    run->addStretch();
    editButton = new QPushButton(QStringLiteral("編集..."), this);
    newButton = new QPushButton(QStringLiteral("新規作成..."), this);
    copyButton = new QPushButton(QStringLiteral("コピーして作成..."), this);
    refreshButton = new QPushButton(QStringLiteral("再読み込み"), this);
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    for (QPushButton *button : {editButton, newButton, copyButton, refreshButton, closeButton})
        run->addWidget(button);
    layout->addLayout(run);

    messageLine = new QLabel(this);
    layout->addWidget(messageLine);
}

// Each function in the setup may be empty, so it is tested before it is called. Edit and copy also
// need a usable route, which a non-empty selectedRoute stands for.
void RouteListDialog::connectControls()
{
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RouteListDialog::selectionMoved);
    connect(table, &QTableView::doubleClicked, this, [this] {
        // runSelected makes its own check for an unusable row, so none is needed here.
        if (m_setup.run)
            runSelected();
        else if (m_setup.edit && !selectedRoute().isEmpty())
            m_setup.edit(selectedRoute());
    });
    connect(runButton, &QPushButton::clicked, this, &RouteListDialog::runSelected);
    connect(editButton, &QPushButton::clicked, this, [this] {
        if (m_setup.edit && !selectedRoute().isEmpty())
            m_setup.edit(selectedRoute());
    });
    connect(newButton, &QPushButton::clicked, this, [this] {
        if (m_setup.makeNew)
            m_setup.makeNew();
    });
    connect(copyButton, &QPushButton::clicked, this, [this] {
        if (m_setup.copy && !selectedRoute().isEmpty())
            m_setup.copy(selectedRoute());
    });
    connect(refreshButton, &QPushButton::clicked, this, &RouteListDialog::refresh);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

// Also the refresh button's slot. It lists the folders again and tries to keep the user on the
// same route.
void RouteListDialog::refresh()
{
    // Taken before the reset, which clears the selection. It is kept as a route number and not as
    // a row, because rows can shift when files come or go.
    const QString previous = selectedRoute();
    // The folders are asked for at each refresh, so a change of folder shows up without reopening
    // the dialog.
    const QString fares = m_setup.fareFolder ? m_setup.fareFolder() : QString();
    const QString tapes = m_setup.tapeFolder ? m_setup.tapeFolder() : QString();
    m_model->reset([&] { m_catalog = listRoutes(fares, tapes); });
    // An empty folder means the current one; it is shown as a full path so the user can see which
    // that is.
    const QString shown = QDir::toNativeSeparators(
        QDir(fares.isEmpty() ? QStringLiteral(".") : fares).absolutePath());
    folderLabel->setText(QStringLiteral("運賃データのフォルダー：%1").arg(shown));
    int readable = 0;
    for (const RouteSummary &route : m_catalog.routes)
        readable += route.usable() ? 1 : 0;
    QString text = QStringLiteral("%1 系統").arg(readable);
    // With 5 files of which 4 are readable the line says 4 系統 and 1 file that cannot be chosen.
    if (readable < int(m_catalog.routes.size()))
        text +=
            QStringLiteral("、選べないファイル %1 件").arg(int(m_catalog.routes.size()) - readable);
    if (m_catalog.leftOut > 0)
        text += QStringLiteral("、多すぎて読まなかったファイル %1 件").arg(m_catalog.leftOut);
    // Written before a row is selected, because selectionMoved replaces it with the reason when
    // that row's file is unusable.
    messageLine->setText(text + QStringLiteral("。"));
    // When the earlier route is gone, or there was none, the first row is taken.
    if (!selectRoute(previous) && m_model->rowCount() > 0)
        table->selectRow(0);
    // Called outright because an empty catalog selects no row, and the buttons must still be
    // disabled then.
    selectionMoved();
}

// The pointer leads into m_catalog and is no longer valid once refresh has replaced the catalog,
// so use it at once and do not store it. It is null when there is no current row.
const RouteSummary *RouteListDialog::selectedSummary() const
{
    const QModelIndex current = table->selectionModel()->currentIndex();
    if (!current.isValid() || current.row() >= int(m_catalog.routes.size()))
        return nullptr;
    return &m_catalog.routes[std::size_t(current.row())];
}

// Empty for no row and for an unusable one alike, so callers need a single test.
QString RouteListDialog::selectedRoute() const
{
    const RouteSummary *route = selectedSummary();
    return route && route->usable() ? route->route : QString();
}

// Selects the first row with that route number. False means the selection was not touched.
bool RouteListDialog::selectRoute(const QString &route)
{
    if (route.isEmpty())
        return false;
    for (std::size_t i = 0; i < m_catalog.routes.size(); ++i) {
        if (m_catalog.routes[i].route == route) {
            table->selectRow(int(i));
            return true;
        }
    }
    return false;
}

void RouteListDialog::selectionMoved()
{
    const RouteSummary *route = selectedSummary();
    const bool usable = route && route->usable();
    // A section runs between two neighbouring stops, so 10 stops give sections 1 to 9. A route of
    // one stop still gets 1, which keeps the range valid. Lowering the maximum also pulls down a
    // larger value left from the route before: 15 becomes 9.
    sectionSpin->setMaximum(usable ? std::max(1, route->stops - 1) : 1);
    runButton->setEnabled(usable);
    editButton->setEnabled(usable);
    copyButton->setEnabled(usable);
    if (route && !route->usable())
        messageLine->setText(route->fileName + QStringLiteral("：") + route->problem);
}

// True means that the request was handed to the run function, not that it was accepted; the answer
// comes later through the callback.
bool RouteListDialog::runSelected()
{
    const QString route = selectedRoute();
    if (route.isEmpty() || !m_setup.run)
        return false;
    const int section = sectionSpin->value();
    // Set before the call, since run may answer at once and this text would then overwrite the
    // answer.
    messageLine->setText(
        QStringLiteral("系統 %1 を区間 %2 から設定しています。").arg(route).arg(section));
    // The answer can arrive after the dialog is gone, so the callback holds a QPointer, which
    // turns null, and not this. Route and section are copied so that the text names what was asked
    // for even if the selection has moved since.
    m_setup.run(route, section,
                [list = QPointer<RouteListDialog>(this), route,
                 section](const std::optional<QString> &refused) {
                    if (!list)
                        return;
                    list->messageLine->setText(
                        refused ? *refused
                                : QStringLiteral("系統 %1 を区間 %2 から設定しました。")
                                      .arg(route)
                                      .arg(section));
                });
    return true;
}

} // namespace faruna
