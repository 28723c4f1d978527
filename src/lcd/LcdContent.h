#pragma once
// What the LCD fare display shows at one moment, as texts: put together from the display state,
// the route's data beyond the .hy3 and the time since the stop came up, so that paging and the
// language cycle are plain arithmetic on one clock and are tested without pixels.

#include "display/DisplayState.h"
#include "lcd/LcdLayout.h"
#include "operation/RouteExtras.h"

#include <QString>
#include <QTime>
#include <vector>

namespace faruna::lcd {

enum class Theme
{
    White,
    Black,
};

// The display's own settings, kept per model.
struct Options
{
    Theme theme = Theme::White;
    int pageMs = 6000;     // one page of ticket frames
    int languageMs = 4000; // one language of the stop name

    static constexpr int MinPeriodMs = 1000;
    static constexpr int MaxPeriodMs = 60000;
    bool operator==(const Options &) const = default;
};

enum class Screen
{
    Normal,
    LampTest, // the route setting's test pattern over both screens
    Erased,   // both screens dark
};

struct TicketFrame
{
    QString label; // the ticket number, or 無券
    QString cash;  // "" dark, "－" no service
    QString ic;    // "" without IC fare
    bool operator==(const TicketFrame &) const = default;
};

struct ComingStop
{
    QString name;        // Japanese, as the fare data has it
    QString translation; // in the language on display, or the reading while Japanese shows
    bool operator==(const ComingStop &) const = default;
};

struct Content
{
    Screen screen = Screen::Normal;
    double brightness = 1.0; // the backlight: 1 is full
    Theme theme = Theme::White;

    // Fare screen.
    StopLanguage language = StopLanguage::Japanese;
    QString prefix;  // 次は, Next, 下一站, 다음은; empty when the prefix is off
    QString reading; // kana over a Japanese name
    QString name;
    FareGrid grid;
    int page = 0; // 0-based
    int pages = 1;
    std::vector<TicketFrame> frames; // of this page, at most grid.perPage()

    // Side screen.
    QString route; // "系統 12"
    std::vector<ComingStop> coming;
    QString time; // HH:MM
    QString notice;
    // The 「とまります」 band instead of the notice. Set from the display state's stop request
    // once the state has one.
    bool stopRequested = false;

    // The page mark: "1/3" when there is more than one page.
    QString pageMark() const;
    bool operator==(const Content &) const = default;
};

// The languages a stop's name is shown in, in cycle order: Japanese, then those of English,
// Chinese and Korean the data gives for it.
std::vector<StopLanguage> stopLanguages(const RouteExtras &extras, int record);

// The prefix before the name in a language.
QString prefixFor(StopLanguage language);

// The content elapsedMs after the stop (or the route) on display came up. problem: why the
// route's extras could not be read, shown as the notice.
Content compose(const DisplayState &state, const RouteExtras &extras, const Options &options,
                double elapsedMs, const QTime &clock, const QString &problem = {});

// How long after elapsedMs the content next changes by itself (page, language); -1 when it
// does not (the clock's minute aside).
double nextChangeMs(const DisplayState &state, const RouteExtras &extras, const Options &options,
                    double elapsedMs);

} // namespace faruna::lcd
