// The route extras reader (the LCD display's data beside the .hy3). What it accepts stays
// within its limits, and what it writes reads back as the same extras; a refusal has a reason.

#include "FuzzSupport.h"
#include "operation/RouteExtras.h"

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    QString why;
    const std::optional<RouteExtras> extras = parseRouteExtras(bytes, &why);
    if (!extras) {
        fuzz::check(!why.isEmpty(), "a refusal has a reason");
        return 0;
    }
    fuzz::check(int(extras->stops.size()) <= RouteExtras::MaxStops, "stops within the limit");
    fuzz::check(extras->noTicket >= 0 && extras->noTicket <= RouteExtras::MaxTickets,
                "the 無券 ticket within the tickets");
    for (const StopExtras &stop : extras->stops) {
        fuzz::check(int(stop.icFares.size()) <= RouteExtras::MaxTickets, "IC fares within limit");
        for (int l = 0; l < StopLanguageCount; ++l)
            fuzz::check(stop.name(StopLanguage(l)).size() <= RouteExtras::MaxTextLength,
                        "names within the limit");
    }
    const QByteArray written = writeRouteExtras(*extras);
    QString again;
    const std::optional<RouteExtras> reread = parseRouteExtras(written, &again);
    fuzz::check(reread.has_value(), "written extras read back", again);
    fuzz::check(reread && *reread == *extras, "written extras hold the same data",
                fuzz::hex(bytes));
    return 0;
}
