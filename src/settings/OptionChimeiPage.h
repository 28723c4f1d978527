#pragma once
// Page 3 of the options dialog: colours and fonts of the stop-name strip and of its "次は".

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <array>

namespace faruna {

class frmOption;

class OptionChimeiPage : public QObject
{
    Q_OBJECT

public:
    OptionChimeiPage(frmOption &dialog, QGroupBox *page);

    void createControls();
    void connectControls();
    void loadValues();

    void Command9_Click(int Index);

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

private:
    frmOption &m_dialog;
    QGroupBox *m_page;
};

} // namespace faruna
