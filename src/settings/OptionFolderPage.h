#pragma once
// Page 0 of the options dialog: the folders of the fare data and of the announcement data.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <array>

namespace faruna {

class frmOption;

class OptionFolderPage : public QObject
{
    Q_OBJECT

public:
    OptionFolderPage(frmOption &dialog, QGroupBox *page);

    void createControls();
    void connectControls();
    void loadValues();

    void Command3_Click(int Index);
    void Command10_Click(int Index);

    std::array<QLabel *, 2> Label3{};
    std::array<QLineEdit *, 2> Text2{};
    std::array<QPushButton *, 2> Command3{};
    std::array<QPushButton *, 2> Command10{};

private:
    frmOption &m_dialog;
    QGroupBox *m_page;
};

} // namespace faruna
