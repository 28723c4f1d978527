#pragma once
// Page 2 of the options dialog: the colours of the digital parts with a preview digit, and the
// information digits that show a count, the ticket number, the route or a fare column instead
// of a fare.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <array>

namespace faruna {

class frmOption;
class M_Degit;

class OptionDigitPage : public QObject
{
    Q_OBJECT

public:
    OptionDigitPage(frmOption &dialog, QGroupBox *page);

    void createControls();
    void connectControls();
    void loadValues();

    void Check3_Click(int Index);
    void Command8_Click(int Index);

    std::array<QGroupBox *, 2> Frame5{};
    std::array<QLabel *, 4> Label6{};
    std::array<QPushButton *, 3> Command8{};
    M_Degit *M_Degit1 = nullptr;
    std::array<QCheckBox *, 5> Check3{};
    std::array<QComboBox *, 5> Combo4{};
    QLabel *Label7 = nullptr;

private:
    frmOption &m_dialog;
    QGroupBox *m_page;
};

} // namespace faruna
