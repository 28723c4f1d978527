#pragma once
// The keypad entry panel of the control panel (Frame1(1)): ten digit keys, the keys that choose
// whether the route or the section is keyed, the two readouts and the reset button.

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <array>
#include <cstdint>

namespace faruna {

class KeypadGroup : public QObject
{
    Q_OBJECT

public:
    static constexpr int RouteKey = 10;
    static constexpr int SectionKey = 11;
    static constexpr qsizetype RouteDigits = 5;
    static constexpr qsizetype SectionDigits = 3;

    explicit KeypadGroup(QObject *parent) : QObject(parent) {}

    void createControls(QWidget *panel);
    // Shapes the keys as rounded tiles; needs the window's first showing.
    void maskKeys();

    // One key press: a digit goes to the readout being keyed, while it has room.
    void press(int Index);
    // -1 while the keys enter the route, 0 while they enter the section.
    std::int16_t keypadMode() const { return m_keypadMode; }

    QString route() const { return Label2[0]->text(); }
    QString section() const { return Label2[2]->text(); }

    QLabel *Label9 = nullptr;
    std::array<QLabel *, 3> Label2{}; // route readout, "-", section readout
    std::array<QPushButton *, 12> CommandButton1{};
    QPushButton *Command1 = nullptr; // Command1(1)

private:
    std::int16_t m_keypadMode = 0;
};

} // namespace faruna
