// The announcement file reader. What it accepts stays within its limits, and an accepted tape
// that can be written again reads back as the same announcements.

#include "FuzzSupport.h"
#include "sound/TapeFile.h"

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const TapeFileResult tape = parseTapeFile(bytes);
    if (!tape.ok()) {
        fuzz::check(!tape.failure->text().isEmpty(), "a refusal has a message");
        fuzz::check(tape.failure->line >= 0, "a refusal names no negative line");
        return 0;
    }
    fuzz::check(!tape.entries.empty() && int(tape.entries.size()) <= MaxTapeEntries,
                "an accepted tape has entries within the limit");
    const auto written = writeTapeFile(tape.entries);
    if (!written)
        return 0; // texts with quotes inside: the writer refuses what it could not give back
    const TapeFileResult again = parseTapeFile(*written);
    fuzz::check(again.ok(), "a written tape reads back",
                again.ok() ? QString() : again.failure->text());
    fuzz::check(again.entries == tape.entries, "a written tape holds the same announcements",
                fuzz::hex(bytes));
    return 0;
}
