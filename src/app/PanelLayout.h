#pragma once
// Where things sit on the fare display's face, in pixels from the panel's top-left corner.
// The window and the built-in panel picture are both laid out from these numbers.

#include "common/WindowShape.h"

#include <QRect>
#include <QRegion>
#include <QString>

namespace faruna {

constexpr int PanelWidth = 502;  // pixels, all client area
constexpr int PanelHeight = 292; // pixels
constexpr int FareSlots = 18;    // Degit(1)..Degit(18), six to a row
constexpr int SlotColumns = 6;
constexpr int SlotRows = 3;

constexpr QRect ChimeiRect{38, 18, 432, 56}; // the stop-name strip
constexpr QSize FareDigitSize{57, 29};       // three cells of 19 x 29
constexpr QSize SeiriLabelSize{52, 16};      // ticket-number label
constexpr int CornerEllipse = 3;             // the panel's rounded corners, pixels

// Fare slot 1..18: the digit window and the label above it.
QRect fareDigitRect(int slot);
QRect seiriLabelRect(int slot);

// The caption of the panel window's task-bar entry for a model.
QString panelCaption(const QString &modelName);

} // namespace faruna
