// The converter from fare data back to a spreadsheet: every .hy3 file it accepts must give a
// CSV that converts back into the same file (.hy3 -> CSV -> .hy3 byte-equal, the names as the
// code page writes them).

#include "FuzzSupport.h"
#include "operation/FareCsv.h"

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const FareRecords parsed = parseHy3Strict(bytes);
    if (parsed.error)
        return 0;
    // The CSV reader refuses NUL anywhere, so the converter refuses a .hy3 name holding one
    // before it writes the CSV; such names are left out of the round trip here.
    for (const FareRecord &record : parsed.records) {
        if (record.StopName.contains(QChar(u'\0')))
            return 0;
    }
    const QByteArray hy3 = encodeHy3(parsed.records);

    const QByteArray csv = writeFareCsv(parsed.records);
    const FareRecords back = parseFareCsv(csv);
    fuzz::check(!back.error, "the CSV made from a .hy3 file converts back",
                back.error ? back.error->english : QString());
    fuzz::check(back.records == parsed.records, "the CSV holds the file's stops", fuzz::hex(bytes));
    fuzz::check(!checkForHy3(back.records), "the stops can be written as .hy3 again");
    fuzz::check(encodeHy3(back.records) == hy3, ".hy3 -> CSV -> .hy3 is byte-equal",
                fuzz::hex(bytes));
    return 0;
}
