#pragma once
// The panel's own routines: start-up values of the fare digits and options, and the
// ticket-number captions over the fare slots.

#include <cstdint>

namespace faruna {
class Form1;
class frmOption;
} // namespace faruna

namespace faruna::mdlModel {

// Value 0 (16-bit integer) into Degit(1)..Degit(18), in that order; Degit(0) is left alone.
void ClearFareDigits(Form1 &panel);

// The start-up overrides: labels on, ticket-number colours white / light green / light green,
// the built-in picture as background and in all three backlight holders, then SetProp.
void InitPanelDefaults(Form1 &panel, frmOption &options);

// Writes the captions of lblSeiriNum(1)..lblSeiriNum(18) for a numbering style (0..11) and the
// leading-zero flag (non-zero: one-digit numbers get a leading 0). A failure shows the error box
// titled "エラー！"; captions written before it stay.
void SeirikenNumSet(Form1 &panel, std::int16_t style, std::int16_t leadingZero);

} // namespace faruna::mdlModel
