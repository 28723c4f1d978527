#pragma once
// The artwork built into the program: the display's face and the program icon.

#include <QIcon>
#include <QImage>

namespace faruna {

// The built-in 502 x 292 panel picture (assets/panel.png, drawn by tools/panelart).
QImage builtinPanelPicture();

QIcon programIcon();

} // namespace faruna
