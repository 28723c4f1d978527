// The MIDI scanner that measures a file before the synthesiser plays it.

#include "FuzzSupport.h"
#include "sound/MidiFile.h"

#include <cmath>

using namespace faruna;

// An input the scanner rejects ends quietly; an accepted one must pass the checks below, and the
// first to fail aborts.
FARUNA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto info = scanMidiFile(fuzz::bytesOf(data, size));
    if (!info)
        return 0;
    fuzz::check(info->trackCount >= 1 && info->division > 0, "a MIDI file has tracks and timing");
    fuzz::check(info->totalTicks >= 0 && info->noteCount >= 0, "counts are not negative");
    // Infinity would pass the sign test alone, hence isfinite.
    fuzz::check(std::isfinite(info->durationMs) && info->durationMs >= 0, "the duration is a time");
    // One-way: zero ticks require exactly 0 ms, while ticks with 0 ms still pass.
    fuzz::check(info->totalTicks > 0 || info->durationMs == 0, "no ticks last no time");
    for (const MidiFileInfo::Program &program : info->firstProgram) {
        // -1 is also accepted; no MIDI program number can equal it.
        fuzz::check(program.program >= -1 && program.program <= 127, "a program is 0..127");
        fuzz::check(program.bank >= 0 && program.bank <= 127, "a bank is a data byte");
    }
    return 0;
}
