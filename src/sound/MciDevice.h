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
    // Releases the sound's voice or synthesiser slot; nothing sounds afterwards.
    virtual void close() = 0;
    virtual double lengthMs() const = 0;
};

} // namespace faruna
