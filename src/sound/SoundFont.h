#pragma once
// The General MIDI sound font that MIDI files play through: the first of Debian's standard
// places that holds one. Tests point the search elsewhere.

#include <QString>
#include <QStringList>

namespace faruna {

// /usr/share/sounds/sf2/default-GM.sf2 (the system's chosen font), FluidR3_GM.sf2,
// TimGM6mb.sf2, in this order.
QStringList defaultSoundFontPlaces();

// The places searched; an empty list restores the default ones.
void setSoundFontPlaces(const QStringList &paths);
QStringList soundFontPlaces();

// Every searched place that holds a file starting like a sound font, in search order.
QStringList findSoundFonts();

} // namespace faruna
