#pragma once
// One open device of the multimedia command layer: a sound file under its alias, ready to play.

namespace faruna {

class MciDevice
{
public:
    virtual ~MciDevice() = default;

    // Plays from the beginning, also when already playing.
    virtual void play() = 0;
    // Silences at once.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // What a synchronous play waits for: the sound's end, or for a MIDI file the end of its
    // events and a short part of the release that follows.
    virtual bool holdsWait() const { return isPlaying(); }
    // Releases the sound's voice or synthesiser slot; nothing sounds afterwards.
    virtual void close() = 0;
    virtual double lengthMs() const = 0;
};

} // namespace faruna
