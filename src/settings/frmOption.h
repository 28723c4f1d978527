#pragma once
// The options dialog of the display simulator. Its controls are the live store of every option:
// the rest of the system reads the control itself at the moment it needs the value.

#include "common/Color.h"
#include "operation/Failure.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <cstdint>
#include <optional>

namespace faruna {

class Form1;
class frmCtl;
class M_Degit;
class OptionFolderPage;
class OptionPanelPage;
class OptionDigitPage;
class OptionChimeiPage;
class OptionSoundPage;
class OptionTicketPage;
struct SettingsRecord;

class frmOption : public QDialog
{
    Q_OBJECT

public:
    explicit frmOption(Form1 &panel, QWidget *parent = nullptr);
    ~frmOption() override;

    // The control panel whose backlight switch SetProp follows; App sets it once both exist.
    void setControlPanel(frmCtl *ctl) { m_ctl = ctl; }
    frmCtl *controlPanel() const { return m_ctl; }

    // Carries the display options over to the panel window.
    void SetProp();

    // Copies the controls into blocks 1 to 6 of the settings record; reading has no side effects.
    void GetOptionInfo(SettingsRecord &record) const;
    // Copies blocks 1 to 6 into the controls, in the dialog's own order; a check box that changes
    // state or an option button that becomes selected runs its Click handler, as a user's click
    // would. A value its control cannot hold fails there; what was set before it stays.
    std::optional<Failure> SetOptionInfo(const SettingsRecord &record);

    // Loads a ticket plug-in into the ticket page: 0 for an empty path or an invalid plug-in,
    // 2 once loaded.
    std::int32_t SetPlgin(const QString &strFileName);

    // Fills Combo2 with the twelve ticket-number styles and selects the first.
    void AddComboItem();
    // The folder dialog; "" when cancelled. strDefPath is accepted and not used: the dialog
    // always starts at its own default.
    QString GetPathString(const QString &strDefPath);
    // The colour dialog for a colour button; a confirmed colour becomes its background.
    void GetBtnColor(QPushButton *objBtn);

    // A colour button's value is its background colour, 0x00BBGGRR.
    static OleColor buttonColor(const QPushButton *button);
    static void setButtonColor(QPushButton *button, OleColor color);
    // Whether setButtonColor has made the button a colour button.
    static bool hasButtonColor(const QPushButton *button);

    // Event handlers of the window itself; each page holds the handlers of its own controls.
    void Option1_Click(int Index);
    void Command4_Click();

    // The six pages, each holding its controls; the members below name the same controls.
    OptionFolderPage &folderPage() { return *m_folderPage; }
    OptionPanelPage &panelPage() { return *m_panelPage; }
    OptionDigitPage &digitPage() { return *m_digitPage; }
    OptionChimeiPage &chimeiPage() { return *m_chimeiPage; }
    OptionSoundPage &soundPage() { return *m_soundPage; }
    OptionTicketPage &ticketPage() { return *m_ticketPage; }

    // The custom-colour table of every colour dialog opened here; saved with the settings.
    std::array<OleColor, 17> CustColors{};

    // Left column and the six stacked pages.
    std::array<QPushButton *, 6> Option1{};
    QButtonGroup *Option1Group = nullptr;
    std::array<QGroupBox *, 6> Frame1{};
    QPushButton *Command4 = nullptr;

    // The controls of the pages, by their design names (set once the pages are built).
    // Page 0: data folders.
    std::array<QLabel *, 2> Label3{};
    std::array<QLineEdit *, 2> Text2{};
    std::array<QPushButton *, 2> Command3{};
    std::array<QPushButton *, 2> Command10{};

    // Page 1: panel and ticket numbers. Label4 uses the indexes 1 to 5, Label5 only 1.
    QCheckBox *Check1 = nullptr;
    QFrame *Frame3 = nullptr;
    QLabel *Label15 = nullptr;
    std::array<QLabel *, 6> Label4{};
    std::array<QPushButton *, 3> Command5{};
    QComboBox *Combo2 = nullptr;
    QCheckBox *Check2 = nullptr;
    QGroupBox *Frame4 = nullptr;
    std::array<QRadioButton *, 8> Option3{};
    std::array<QGroupBox *, 3> Frame6{};
    std::array<QLineEdit *, 3> txtSelectPanel{};
    std::array<QPushButton *, 3> Command6{};
    std::array<QLabel *, 2> Label5{};
    QLabel *Label12 = nullptr;

    // Page 2: digits and information digits.
    std::array<QGroupBox *, 2> Frame5{};
    std::array<QLabel *, 4> Label6{};
    std::array<QPushButton *, 3> Command8{};
    M_Degit *M_Degit1 = nullptr;
    std::array<QCheckBox *, 5> Check3{};
    std::array<QComboBox *, 5> Combo4{};
    QLabel *Label7 = nullptr;

    // Page 3: stop-name display.
    QGroupBox *Frame11 = nullptr;
    std::array<QLabel *, 3> Label8{};
    std::array<QPushButton *, 3> Command9{};
    QLabel *Label9 = nullptr;
    QComboBox *Combo3 = nullptr;
    QCheckBox *Check4 = nullptr;
    QGroupBox *Frame12 = nullptr;
    QLabel *Label17 = nullptr;
    QComboBox *Combo6 = nullptr;
    QLabel *Label16 = nullptr;
    QComboBox *Combo5 = nullptr;
    QCheckBox *Check5 = nullptr;

    // Page 4: sounds. txtSelectSound and cmdSelectSound have no index 2; Label1 uses the
    // indexes 0 to 5, 7 and 9 to 11.
    std::array<QLabel *, 12> Label1{};
    std::array<QLineEdit *, 11> txtSelectSound{};
    std::array<QPushButton *, 11> cmdSelectSound{};
    std::array<QPushButton *, 2> Option5{};
    QButtonGroup *Option5Group = nullptr;
    std::array<QGroupBox *, 2> Frame2{};
    QGroupBox *Frame8 = nullptr;
    QGroupBox *Frame9 = nullptr;
    std::array<QRadioButton *, 2> Option6{};
    std::array<QRadioButton *, 4> Option2{};
    std::array<QRadioButton *, 2> Option7{};
    QComboBox *Combo1 = nullptr;

    // Page 5: ticket preview.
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

    // There is no Cancel: Escape and the window manager's close leave the dialog open, so OK
    // (which applies) is the only way out.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void connectControls();
    void loadValues();
    // Copies the pages' control pointers into the members named after them.
    void adoptPageControls();
    // Index of the backlight button selected on the control panel: 0 OFF, 1 ON1, 2 ON2.
    int selectedBacklight() const;
    bool backlightSelected(int index) const;

    OptionFolderPage *m_folderPage = nullptr;
    OptionPanelPage *m_panelPage = nullptr;
    OptionDigitPage *m_digitPage = nullptr;
    OptionChimeiPage *m_chimeiPage = nullptr;
    OptionSoundPage *m_soundPage = nullptr;
    OptionTicketPage *m_ticketPage = nullptr;

    Form1 &m_panel;
    frmCtl *m_ctl = nullptr;
};

} // namespace faruna
