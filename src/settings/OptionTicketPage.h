#pragma once
// Page 5 of the options dialog: the ticket preview, its plug-in and the date printed on tickets.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <cstdint>

namespace faruna {

class frmOption;

class OptionTicketPage : public QObject
{
    Q_OBJECT

public:
    OptionTicketPage(frmOption &dialog, QGroupBox *page);

    void createControls();
    void connectControls();
    void loadValues();

    // Loads what a ticket plug-in supports into the page, the preview pane's size and, when it
    // switches companies, the control panel's company list. 0 for an empty path or an invalid
    // plug-in (nothing changed), 2 once loaded.
    std::int32_t SetPlgin(const QString &strFileName);

    void chkUseSeiriPrev_Click();
    void Command1_Click();
    void Command11_Click();
    void Command7_Click();

    QCheckBox *chkUseSeiriPrev = nullptr;
    QGroupBox *Frame10 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtSeiriPlgDir = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command11 = nullptr;
    QLabel *Label11 = nullptr;
    QListWidget *List1 = nullptr;
    QLabel *Label13 = nullptr;
    QPlainTextEdit *txtPlginComment = nullptr;
    QGroupBox *Frame7 = nullptr;
    std::array<QRadioButton *, 3> Option4{};
    QLabel *Label14 = nullptr;
    QLabel *Label10 = nullptr;
    QPushButton *Command7 = nullptr;

private:
    frmOption &m_dialog;
    QGroupBox *m_page;
};

} // namespace faruna
