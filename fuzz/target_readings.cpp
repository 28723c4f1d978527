// The readings dictionary reader. What it takes stays within its limits, its file reads back as
// the same pairs, and applying it to a text of the file's own bytes ends.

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
    fuzz::check(again.isEmpty(), "a written dictionary has no bad lines");
    const QString spoken = speechInput(QString::fromUtf8(bytes), &readings);
    fuzz::check(spoken.toUtf8().size() <= MaxSpeechBytes, "the spoken text stays within its bound");
    return 0;
}
