#pragma once
// Page 4 of the options dialog: the console's sounds (route setting, reset, data forward and
// back, before an announcement). txtSelectSound and cmdSelectSound have no index 2; Label1 uses
// the indexes 0 to 5, 7 and 9 to 11.

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace faruna {

class frmOption;

class OptionSoundPage : public QObject
{
    Q_OBJECT

public:
    OptionSoundPage(frmOption &dialog, QGroupBox *page);

    void createControls();
    void connectControls();
    void loadValues();

    void Option5_Click(int Index);
    void cmdSelectSound_Click(int Index);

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

private:
    frmOption &m_dialog;
    QGroupBox *m_page;
};

} // namespace faruna
