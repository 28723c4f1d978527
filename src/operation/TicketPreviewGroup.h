#pragma once
// The ticket preview of the control panel: the ">>" switch that widens the window, the preview
// pane with its copy menu, and the list below it.

#include "operation/PictureBox.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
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

    // MnuHideCopy: the ticket on the clipboard as a picture.
    void copyTicket();
    // Opens or closes the preview: the window widens to show it.
    void Check4_Click();
    // The preview step of DispData for 1-based record n: the pane cleared and, with the preview
    // in use, the ticket of that stop drawn by the plug-in.
    void showTicketPreview(std::int16_t n);
    // The date the ticket prints, by the date option: today, the route-setting date or the
    // fixed date.
    QString dateText(const QDateTime &now) const;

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
