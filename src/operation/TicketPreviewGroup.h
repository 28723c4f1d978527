#pragma once
// The ticket preview of the control panel: the ">>" switch that widens the window, the preview
// pane with its copy menu, and the list below it.

#include "operation/PictureBox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <cstdint>

namespace faruna {

class frmCtl;

class TicketPreviewGroup : public QObject
{
    Q_OBJECT

public:
    explicit TicketPreviewGroup(frmCtl &window);

    void createControls();
    void connectControls();

    // Opens or closes the preview: the window widens to show it.
    void Check4_Click();
    // The preview step of DispData for 1-based record n.
    void showTicketPreview(std::int16_t n);

    QPushButton *Check4 = nullptr; // ">>" preview
    QLabel *Label4 = nullptr;
    PictureBox *picSeirikenPrev = nullptr;
    QComboBox *Combo1 = nullptr;
    QMenu *MnuHide = nullptr;
    QAction *MnuHideCopy = nullptr;

private:
    frmCtl &m_window;
};

} // namespace faruna
