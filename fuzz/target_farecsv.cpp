// The converter from a spreadsheet to fare data: whatever CSV it accepts must make a .hy3 file
// that reads back as the same stops, and CSV -> .hy3 -> CSV -> .hy3 must give the same bytes.

#include "FuzzSupport.h"
#include "operation/FareCsv.h"

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray csv = fuzz::bytesOf(data, size);
    const FareRecords parsed = parseFareCsv(csv);
    if (parsed.error) {
        fuzz::check(!parsed.error->japanese.isEmpty() && !parsed.error->english.isEmpty(),
                    "a refusal says why in both languages");
        fuzz::check(parsed.error->line >= 0 && parsed.error->column >= 0,
                    "a refusal names no negative place");
        return 0;
    }
    const auto unfit = checkForHy3(parsed.records);
    fuzz::check(!unfit, "accepted rows can be written as .hy3", unfit ? unfit->english : QString());

    const QByteArray hy3 = encodeHy3(parsed.records);
    const FareRecords reread = parseHy3Strict(hy3);
    fuzz::check(!reread.error, "the written .hy3 reads back",
                reread.error ? reread.error->english : QString());
    fuzz::check(reread.records == parsed.records, "the written .hy3 holds the CSV's stops",
                fuzz::hex(csv));

    const QByteArray csvAgain = writeFareCsv(reread.records);
    const FareRecords parsedAgain = parseFareCsv(csvAgain);
    fuzz::check(!parsedAgain.error, "the converter reads the CSV it writes",
                parsedAgain.error ? parsedAgain.error->english : QString());
    fuzz::check(encodeHy3(parsedAgain.records) == hy3, "CSV -> .hy3 -> CSV -> .hy3 is byte-equal",
                fuzz::hex(csv));
    return 0;
}
