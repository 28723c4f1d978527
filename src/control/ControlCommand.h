#pragma once
// The commands of the control interface's API (POST /api/v1/<name> with a JSON object), read
// and checked before anything runs: a command either comes out whole, with every value in
// range, or not at all with the reason. No server and no widget here.

#include "control/ControlError.h"
#include "display/DisplayConsole.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace faruna {

struct ControlCommand
{
    enum class Kind
    {
        Route,
        Step,
        Erase,
        Backlight,
        LateNight,
        Tape,
        Scroll,
        Stop, // the passengers' stop button (降車ボタン); no fields
    };

    Kind kind = Kind::Route;
    QString route;   // Route: 1..5 digits
    QString section; // Route: 1..3 digits
    StepDirection direction = StepDirection::Forward;
    bool on = false;   // Erase, LateNight
    int backlight = 0; // 0 OFF, 1 ON1, 2 ON2
    TapeAction tape = TapeAction::Next;
    std::optional<int> speed;   // Scroll: 1..2000
    std::optional<int> pauseMs; // Scroll: 0..3000

    bool operator==(const ControlCommand &) const = default;
};

// The names after /api/v1/ that take a command.
QStringList commandNames();

// Reads the command `name` from its body. An empty body counts as {} (a command with no
// required fields then fails on the missing one).
std::variant<ControlCommand, ControlError> parseCommand(QStringView name, QByteArrayView body);

} // namespace faruna
