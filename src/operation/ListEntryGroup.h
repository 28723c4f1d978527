#pragma once
// The digit-list entry panel of the control panel (Frame1(0)): five route digits, three
// section digits and the reset button that sets the route.

#include "operation/DigitList.h"
#include "operation/PictureBox.h"

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <array>

namespace faruna {

class ListEntryGroup : public QObject
{
    Q_OBJECT

public:
    explicit ListEntryGroup(QObject *parent) : QObject(parent) {}

    void createControls(QWidget *panel);

    // The digits the lists show, left to right; a list without a selection adds nothing.
    QString route() const;
    QString section() const;

    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    std::array<DigitList *, 5> List2{};
    PictureBox *Picture1 = nullptr;
    std::array<DigitList *, 3> List3{};
    QPushButton *Command1 = nullptr; // Command1(0)
};

} // namespace faruna
