#pragma once
// A MIDI file opened as "sequencer": one slot of the shared MIDI synthesiser.

#include "MciDevice.h"
#include "MidiFile.h"

#include <QString>
#include <memory>

namespace faruna {

class SequencerDevice : public MciDevice
{
public:
    enum class Failure
    {
        None,
        BadFile,       // unreadable, not a MIDI file, or more tracks than the player takes
        NoSynthesiser, // no sound font, or the mixer is closed
        NoFreeSlot,
    };

    static std::unique_ptr<SequencerDevice> open(const QString &path, Failure &failure);

    void play() override;
    void stop() override;
    bool isPlaying() const override;
    bool holdsWait() const override;
    void close() override;
    double lengthMs() const override { return m_lengthMs; }

private:
    SequencerDevice(int slot, double lengthMs);

    int m_slot;
    double m_lengthMs;
};

} // namespace faruna
