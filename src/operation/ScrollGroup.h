#pragma once
// The stop-name scroll settings of the control panel (Frame6): speed and pause bars with their
// readouts, and the late-night fare switch below them.

#include "operation/RangeScrollBar.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <array>

namespace faruna {

class ScrollGroup : public QObject
{
    Q_OBJECT

public:
    explicit ScrollGroup(QObject *parent) : QObject(parent) {}

    void createControls(QWidget *window);

    QFrame *Frame6 = nullptr;
    std::array<QLabel *, 2> Label3{};
    std::array<QLabel *, 2> Label1{};
    std::array<RangeScrollBar *, 2> HScroll1{};
    QCheckBox *Check2 = nullptr; // "深夜料金"
};

} // namespace faruna
