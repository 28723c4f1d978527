// The .hy3 readers: the display's lenient one (a short file gives empty stops) and the
// converter's strict one. Where the strict reader accepts a file, both must read the same
// stops, and writing them again must read back unchanged.

#include "FuzzSupport.h"
#include "operation/FareCsv.h"
#include "operation/FareData.h"

#include <QBuffer>

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);

    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    const int count = readHy3Count(device);
    // The display reads a file only when its count fits the table.
    bool complete = false;
    const std::vector<FareRecord> lenient = count > 0 && count <= FareTableSize
                                                ? readHy3Records(device, count, &complete)
                                                : std::vector<FareRecord>{};
    fuzz::check(lenient.size() == std::size_t(count > 0 && count <= FareTableSize ? count : 0),
                "the lenient reader returns as many stops as the count");

    const FareRecords strict = parseHy3Strict(bytes);
    if (strict.error) {
        fuzz::check(!strict.error->japanese.isEmpty() && !strict.error->english.isEmpty(),
                    "a refusal says why in both languages");
        return 0;
    }
    fuzz::check(int(strict.records.size()) == count, "the strict reader reads count stops");
    fuzz::check(count == 0 || complete, "a file the strict reader accepts is complete");
    fuzz::check(count == 0 || lenient == strict.records, "both readers read the same stops",
                fuzz::hex(bytes));

    const QByteArray again = encodeHy3(strict.records);
    const FareRecords reread = parseHy3Strict(again);
    fuzz::check(!reread.error, "a written file reads back",
                reread.error ? reread.error->english : QString());
    fuzz::check(reread.records == strict.records, "a written file reads back unchanged",
                fuzz::hex(bytes));
    return 0;
}
