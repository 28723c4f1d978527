#pragma once
// The editor's page of fares: the ticket x stop grid and its fill helpers (a range to one
// fare, a row copied down, fares from a zone table) and the check for fares that fall. The same
// grid shows the IC-card fares on demand; a range and a row copied down work on them too.

#include "editor/CellTable.h"
#include "editor/FareFill.h"
#include "editor/FareGridModel.h"

#include <QPushButton>
#include <QWidget>
#include <functional>

namespace faruna {

class FarePage : public QWidget
{
    Q_OBJECT

public:
    FarePage(RouteEdits &edits, std::function<void(const QString &)> tell,
             QWidget *parent = nullptr);

    CellTable *table() const { return m_table; }
    FareGridModel *model() const { return m_model; }

    // The selected cells to one fare; a value out of range is refused with its message.
    std::optional<QString> fillSelection(const QString &fare);
    // Asks for the fare, then fills.
    void askAndFill();
    // In each selected block, the top row copied into the rows below.
    void copySelectionDown();
    // The zone table dialog, then the fares it makes.
    void askZoneTable();
    void applyZones(const std::vector<int> &zones, const std::vector<std::int16_t> &fares);
    // Tells where fares fall along the trip (a warning); returns the places.
    std::vector<FallingFare> checkFares();

    QPushButton *fillButton = nullptr;
    QPushButton *copyDownButton = nullptr;
    QPushButton *zoneButton = nullptr;
    QPushButton *checkButton = nullptr;
    // Checked: the grid shows and edits the IC-card fares.
    QPushButton *icButton = nullptr;

private:
    void createControls();
    void connectControls();
    std::vector<CellRange> selectedRanges() const;
    bool showsIc() const;

    RouteEdits &m_edits;
    std::function<void(const QString &)> m_tell;
    FareGridModel *m_model = nullptr;
    CellTable *m_table = nullptr;
    std::vector<int> m_zones;
    std::vector<std::int16_t> m_zoneFares;
};

} // namespace faruna
