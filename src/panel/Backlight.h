#pragma once
// The backlit front panel: each backlight state (OFF, ON1, ON2) shows its own panel picture
// behind the display and gives the ticket-number labels their own text colour.

#include "common/Color.h"

#include <QString>

namespace faruna {

class Form1;
class frmOption;

// The backlight switch's handler body: picture and label colour of state index (0 OFF,
// 1 ON1, 2 ON2) as the options name them. A user picture that cannot be read shows the error
// box and leaves the background as it was; the labels are recoloured in any case.
void ApplyBacklight(int index, Form1 &panel, frmOption &options);

// Text colour of the ticket-number labels lblSeiriNum(1)..(18); lblSeiriNum(0) keeps its own.
void setSeiriNumColor(Form1 &panel, OleColor color);

// The error box's text for a failure code of the picture layer (53 not found, 481 not a
// picture, ...): the code in decimal followed by the reason, when the code has one.
QString backlightErrorText(int code);

} // namespace faruna
