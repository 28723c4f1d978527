#pragma once
// The artwork built into the program: the display's face and the program icon.

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace faruna {

// The built-in 502 x 292 panel picture (assets/panel.png, drawn by tools/panelart).
QImage builtinPanelPicture();

QIcon programIcon();

// Qt's Fusion group-box frame as the Qt the program is built against has it (98 x 38, with its
// transparency), for AppStyle.
QPixmap groupBoxFramePicture();

} // namespace faruna
