#pragma once
// What the fare display shows at one moment, as plain values: the route in service, the stop on
// display with its fares and name, the ticket numbers over the fare slots, and the switches that
// change the picture (display erase, backlight, late-night fare), with the announcement tape.

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <vector>

namespace faruna {

constexpr int DisplayFareSlots = 18;

// How a segment digit window formats its value (its zero mode, fill, shift and digit count).
struct DigitFormatting
{
    int zeroMode = 0;
    int fillZero = 0;
    int shift = 0;
    int keta = 3;

    bool operator==(const DigitFormatting &) const = default;
};

// One fare window: the value it was given and the characters it lights, right-aligned to its
// last cell as the window formats them ("" when dark).
struct FareSlotState
{
    QVariant value;
    QString shown;

    bool operator==(const FareSlotState &) const = default;
};

struct TapeState
{
    bool available = false;    // the tape buttons can be used
    std::int32_t position = 0; // 1-based entry last announced, 0 before the first
    std::int32_t count = 0;    // entries of the route's tape

    bool operator==(const TapeState &) const = default;
};

struct DisplayState
{
    // The route in service: its number exactly as entered, the section the trip started at and
    // the stops of its fare data. Empty and 0 before the first route setting.
    QString route;
    std::int16_t section = 0;
    std::int16_t recordCount = 0;
    // The 1-based record on display; 0 before the first route setting.
    std::int16_t record = 0;
    // For views that show more than the panel (the LCD display): the route's stop names in
    // record order, the highest ticket number it issues, and the fare data file it was read from
    // (data beyond the .hy3 lies beside it). Changed with the route.
    QStringList routeStops;
    std::int16_t ticketCount = 0;
    QString routeDataFile;

    // Fare slots 1..18 at index 0..17.
    std::array<FareSlotState, DisplayFareSlots> fares{};
    std::array<QString, DisplayFareSlots> ticketLabels{};
    // What every ticket 1..ticketCount pays at the stop on display (ticketFares[k - 1]), put
    // there with the fare windows: doubled when late-night fare was on then (ticketFaresDoubled),
    // as the windows were. Empty before the first stop. Changed with the fares.
    std::vector<std::int32_t> ticketFares;
    bool ticketFaresDoubled = false;
    bool ticketLabelsShown = true;

    // The name on the stop-name strip and whether "次は" stands before it.
    QString stopName;
    bool tsugiwa = false;

    // Every segment lit for the three seconds of a route setting, "系統選別中" on the strip.
    bool lampTest = false;
    bool erased = false;
    int backlight = 0; // 0 OFF, 1 ON1, 2 ON2
    bool lateNight = false;
    TapeState tape;
    // The lamp 「とまります」: a passenger has asked to get off at the next stop. Lit by the stop
    // button (DisplayController::requestStop), latched until the bus reaches the stop: the next
    // data forward, a route setting or the display erase puts it out.
    bool stopRequested = false;

    // Counts the committed updates; each one that changes anything adds one.
    quint64 sequence = 0;

    // The strip's text as it reads, prefix included.
    QString stopNameShown() const
    {
        return tsugiwa && !stopName.isEmpty() ? QStringLiteral("次は") + stopName : stopName;
    }

    bool operator==(const DisplayState &) const = default;
};

// The parts of the state an update changed.
enum class DisplayField
{
    Route = 0x001, // route, section, recordCount, routeStops, ticketCount, routeDataFile
    Record = 0x002,
    Fares = 0x004,        // fares, ticketFares, ticketFaresDoubled
    TicketLabels = 0x008, // captions and whether they show
    StopName = 0x010,     // name and prefix
    LampTest = 0x020,
    Erase = 0x040,
    Backlight = 0x080,
    LateNight = 0x100,
    Tape = 0x200,
    StopRequest = 0x400,
};
Q_DECLARE_FLAGS(DisplayFields, DisplayField)
Q_DECLARE_OPERATORS_FOR_FLAGS(DisplayFields)

// The fields in which two states differ (the sequence number aside).
DisplayFields differingFields(const DisplayState &before, const DisplayState &after);

// A fare window's value as the window shows it with this formatting.
FareSlotState fareSlot(const QVariant &value, const DigitFormatting &formatting);

} // namespace faruna
