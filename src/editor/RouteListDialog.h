#pragma once
// 「系統一覧」: the routes of the fare data folder, one line each (route number, first and last
// stop, stop count, announcements), to set one on the console from a chosen section, or to edit,
// copy or make a route. A file that cannot be read is listed with the reason and cannot be set.

#include "editor/ConsoleRoute.h"
#include "editor/RouteCatalog.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace faruna {

class RouteListModel;

struct RouteListSetup
{
    // Read each time the list is filled: the options may have changed meanwhile.
    std::function<QString()> fareFolder;
    std::function<QString()> tapeFolder;
    // Sets the route on the console; the console's message when it refuses. Empty: no console.
    std::function<void(const QString &route, int section, RouteAnswer answer)> run;
    std::function<void(const QString &route)> edit;
    std::function<void()> makeNew;
    std::function<void(const QString &route)> copy;
};

class RouteListDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RouteListDialog(RouteListSetup setup, QWidget *parent = nullptr);
    ~RouteListDialog() override;

    // Reads the folder again.
    void refresh();
    const RouteCatalog &catalog() const { return m_catalog; }

    // The route on the selected line, when it can be set; empty otherwise.
    QString selectedRoute() const;
    bool selectRoute(const QString &route);
    // Sets the selected route from the chosen section; false when nothing usable is selected or
    // the console refuses.
    bool runSelected();

    QLabel *folderLabel = nullptr;
    QTableView *table = nullptr;
    QSpinBox *sectionSpin = nullptr;
    QPushButton *runButton = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *newButton = nullptr;
    QPushButton *copyButton = nullptr;
    QPushButton *refreshButton = nullptr;
    QPushButton *closeButton = nullptr;
    QLabel *messageLine = nullptr;

private:
    void createControls();
    void connectControls();
    void selectionMoved();
    const RouteSummary *selectedSummary() const;

    RouteListSetup m_setup;
    RouteCatalog m_catalog;
    RouteListModel *m_model = nullptr;
};

} // namespace faruna
