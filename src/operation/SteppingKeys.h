#pragma once
// The stepping keys of the control panel: data back and forward, and the display-erase switch.

#include <QObject>
#include <QPushButton>
#include <array>

namespace faruna {

class SteppingKeys : public QObject
{
    Q_OBJECT

public:
    explicit SteppingKeys(QObject *parent) : QObject(parent) {}

    void createControls(QWidget *window);

    QPushButton *Check1 = nullptr; // "表示消去", push-button check box
    std::array<QPushButton *, 2> Command2{};
};

} // namespace faruna
