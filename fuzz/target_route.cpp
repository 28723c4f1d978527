// Route loading as the console does it: a route's .hy3 file in its folder, read for a section.
// A refusal must leave the route state as it was; a load must set it from the file.

#include "FuzzSupport.h"
#include "operation/FareData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

namespace {

// The state a refused load must keep.
FareData &previous()
{
    static FareData data = [] {
        FareData d;
        d.FareTable[0].StopName = QStringLiteral("前の停留所");
        d.FareTable[0].TicketNo = 7;
        d.FareTable[300].setFares(150, 1234);
        d.DataCount = 2;
        d.DataPos = 1;
        d.SectionNo = 1;
        return d;
    }();
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    fuzz::check(folder.isValid(), "a temporary folder");
    if (size < 2)
        return 0;
    // The first two bytes choose the section (the console offers 1..300), the rest is the file.
    const std::int16_t section = std::int16_t(1 + qFromLittleEndian<std::uint16_t>(data) % 300);
    const QByteArray bytes = fuzz::bytesOf(data + 2, size - 2);
    QFile file(folder.filePath(QStringLiteral("12.hy3")));
    fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "writing the route file");
    file.write(bytes);
    file.close();

    auto fare = std::make_unique<FareData>(previous());
    fare->SectionNo = section;
    const FareData::LoadOutcome outcome = fare->loadRoute(folder.path(), QStringLiteral("12"));
    if (outcome.result != FareData::LoadResult::Loaded) {
        fuzz::check(!outcome.message().isEmpty(), "a refusal has a message");
        fuzz::check(fare->FareTable == previous().FareTable &&
                        fare->DataCount == previous().DataCount &&
                        fare->DataPos == previous().DataPos,
                    "a refused load changes nothing");
        return 0;
    }
    const std::uint16_t count =
        bytes.size() >= 2 ? qFromLittleEndian<std::uint16_t>(bytes.data()) : 0;
    fuzz::check(count >= 1 && count <= FareTableSize, "a loaded route's count fits the table");
    fuzz::check(fare->DataCount == count, "the route holds the file's count");
    fuzz::check(section < count && fare->DataPos == section - 1,
                "the section is a stop of the route, and the display starts there");
    for (int r = count + 1; r <= FareTableSize; ++r)
        fuzz::check(*fare->record(r) == FareRecord{}, "entries beyond the count are empty");
    return 0;
}
