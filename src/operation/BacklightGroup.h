#pragma once
// The backlight switch of the control panel: OFF, ON1, ON2, one of them always down.

#include <QButtonGroup>
#include <QGroupBox>
#include <QObject>
#include <QPushButton>
#include <array>

namespace faruna {

class BacklightGroup : public QObject
{
    Q_OBJECT

public:
    explicit BacklightGroup(QObject *parent) : QObject(parent) {}

    void createControls(QWidget *window);

    QGroupBox *Frame2 = nullptr;
    std::array<QPushButton *, 3> Option4{}; // backlight OFF, ON1, ON2
    QButtonGroup *Option4Group = nullptr;
};

} // namespace faruna
