// The readings dictionary reader. What it takes stays within its limits, a dictionary read
// whole writes back the very bytes it was read from, its file reads back as the same pairs, an
// edit keeps every line that is not a pair's, and applying it to a text of the file's own bytes
// ends.

#include "FuzzSupport.h"
#include "sound/SpeechText.h"

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    QStringList problems;
    const Readings readings = Readings::parse(bytes, &problems);
    fuzz::check(readings.size() <= Readings::MaxEntries, "the pairs stay within the limit");
    fuzz::check(problems.size() <= Readings::MaxProblemLines + 1,
                "the problems listed are bounded");
    for (const auto &[written, reading] : readings.entries())
        fuzz::check(Readings::refusal(written, reading).isEmpty(),
                    "every pair taken is a good one");
    QStringList again;
    fuzz::check(Readings::parse(readings.toCsv(), &again) == readings,
                "a written dictionary reads back as the same pairs", fuzz::hex(bytes));
    if (!readings.isWhole()) {
        fuzz::check(again.isEmpty(), "a dictionary not read whole writes only its pairs");
    } else if (!bytes.isEmpty()) {
        // (An empty file is written as a new dictionary, with the heading.)
        fuzz::check(readings.toCsv() == bytes, "an unchanged dictionary writes back its bytes",
                    fuzz::hex(bytes));
    }
    // Without its first pair, every other pair and every line it could not take stay (a second
    // line of the removed 表記 may now be taken in its place, a heading line may now be first).
    if (readings.isWhole() && !readings.isEmpty()) {
        Readings edited = readings;
        edited.remove(readings.entries().front().first);
        QStringList after;
        const Readings back = Readings::parse(edited.toCsv(), &after);
        for (const auto &[written, reading] : edited.entries())
            fuzz::check(back.contains(written), "an edit loses no other pair", fuzz::hex(bytes));
        fuzz::check(back.size() <= edited.size() + 1 && after.size() + 2 >= problems.size(),
                    "an edit keeps the lines it could not take", fuzz::hex(bytes));
    }
    const QString spoken = speechInput(QString::fromUtf8(bytes), &readings);
    fuzz::check(spoken.toUtf8().size() <= MaxSpeechBytes, "the spoken text stays within its bound");
    return 0;
}
