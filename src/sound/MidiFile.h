#pragma once
// What the sound channels need to know about a Standard MIDI File before the synthesiser plays
// it: whether it is one at all, where its last tick lies, how long it lasts, and which
// instrument each MIDI channel starts with (so its samples are loaded before the first note).

#include <QByteArray>
#include <array>
#include <optional>

namespace faruna {

struct MidiFileInfo
{
    // The first program of a MIDI channel and the bank selected when it came; -1 = none.
    struct Program
    {
        int bank = 0;
        int program = -1;
    };

    int format = 0;
    int trackCount = 0;    // MTrk chunks found
    int division = 0;      // ticks per quarter note
    int totalTicks = 0;    // the latest end of any track
    double durationMs = 0; // totalTicks through the tempo map
    int noteCount = 0;     // note-ons with velocity > 0
    std::array<Program, 16> firstProgram{};
};

// Scans the bytes of a MIDI file. Returns nothing for anything that is not a MIDI file with
// ticks-per-quarter timing and at least one track. A track cut short ends where the bytes end.
std::optional<MidiFileInfo> scanMidiFile(const QByteArray &bytes);

} // namespace faruna
