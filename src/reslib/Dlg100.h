#pragma once
// The resource library's digit settings dialog: zero mode, shift and fill zeros of a segment
// digit window, with a live preview digit.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QButtonGroup;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace faruna {

// Opens the dialog modal to owner. Returns 1 when the user confirmed, with the choice in the three
// integers; 0 when cancelled, the three integers left as they came.
int Call_dlg100(QWidget *owner, std::int16_t Keta, std::int16_t &ZeroMode, std::int16_t &Shift,
                std::int16_t &FillZero);

// Tests install a responder that answers in place of the dialog; an empty one restores it.
using Dlg100Responder = std::function<int(QWidget *owner, std::int16_t Keta, std::int16_t &ZeroMode,
                                          std::int16_t &Shift, std::int16_t &FillZero)>;
void setDlg100Responder(Dlg100Responder responder);

} // namespace faruna
