#pragma once
// The device's four sound channels. Each channel holds at most one open sound; a new sound on a
// channel replaces the one playing there, sounds on different channels play side by side.

#include <QString>
#include <cstdint>

namespace faruna::mdlSndAPI {

// The prefix of the channel aliases: the program's file name without extension. Set once at
// start, so two models running side by side never touch each other's sounds.
void setProgramName(const QString &name);
QString programName();

// Plays a .wav or .mid file on channel "S1".."S4". wait != 0 blocks until the sound has ended,
// then pauses `pause` ms. A missing file or empty path does nothing.
void PlaySoundFile(const QString &path, const QString &channel, std::int16_t wait,
                   std::int16_t pause);

// Closes all four channels.
void CloseAllSounds();

} // namespace faruna::mdlSndAPI
