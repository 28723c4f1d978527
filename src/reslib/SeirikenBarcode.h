#pragma once
// The bar code of a numbered ticket: a row of bars, each tall (1) or short (0), that carries the
// route and the boarding stop so that a fare machine can read the ticket back.
//
// Bars from left to right: a tall start bar; the route field; in the paired scheme one direction
// bar; the stop field; a parity bar that makes the number of tall bars between the start bar and
// it even; short bars up to the last one; a tall end bar. Fields are binary, most significant bar
// first, as wide as their highest value needs.

#include "reslib/SeirikenPlugin.h"

#include <vector>

namespace faruna {

// Bars the route field takes (the direction bar not counted).
int barcodeRouteBars(const PlgInfo &info);
// Bars the stop field takes.
int barcodeStopBars(const PlgInfo &info);
// Bars the code needs at least: start, fields, parity and end.
int barcodeNeededBars(const PlgInfo &info);

// The bars (true = tall) for a route number and a 1-based stop index; info.bars of them.
// Serial scheme: the route field holds the route number. Paired scheme: routes 2k - 1 (outbound)
// and 2k (inbound) share the route field k, and the direction bar is tall for the inbound one.
// A route outside 1..maxRoute and a stop outside firstStop..lastStop are sent as 0.
std::vector<bool> SeirikenBarcodeBars(const PlgInfo &info, std::int32_t route, std::int32_t stop);

} // namespace faruna
