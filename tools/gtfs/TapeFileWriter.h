#pragma once
// The announcement file of a route (<route>tp.csv): one entry a line, the words to speak in
// double quotes, the step flag and the sound flag; code page 932, lines ended by CR LF.

#include "GtfsTrip.h"

#include <QByteArray>
#include <vector>

namespace faruna {

// The file's bytes. The format has no escape for a double quote inside the words and no
// room for a line break, so quotes are left out and line breaks become spaces; callers hand
// words that code page 932 holds.
QByteArray encodeTapeFile(const std::vector<GtfsTapeLine> &lines);

} // namespace faruna
