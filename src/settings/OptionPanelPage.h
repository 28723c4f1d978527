#pragma once
// Page 1 of the options dialog: the ticket-number labels of the panel and the panel pictures.
// Label4 uses the indexes 1 to 5, Label5 only 1.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace faruna {

class frmOption;

class OptionPanelPage : public QObject
{
    Q_OBJECT

public:
    OptionPanelPage(frmOption &dialog, QGroupBox *page);

    void createControls();
    void connectControls();
    void loadValues();

    // Fills Combo2 with the twelve ticket-number styles and selects the first.
    void AddComboItem();

    void Check1_Click();
    void Option3_Click(int Index);
    void Command5_Click(int Index);
    void Command6_Click(int Index);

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

private:
    frmOption &m_dialog;
    QGroupBox *m_page;
};

} // namespace faruna
