/*
 * Works out what both LCD screens show at a given elapsed time, from its arguments alone and with
 * no state kept between calls. compose() fills the side screen and the grid first, then, if a stop
 * is up, picks the language, the page and that page's ticket frames. nextChangeMs() tells when
 * that result next differs. The two must keep using the same frame count, grid, languages and
 * periods, or the screen would be refreshed at the wrong moments.
 */
#include "LcdContent.h"

#include <algorithm>
#include <cmath>

namespace faruna::lcd {

namespace {

// The stop on display is counted in: record 4 lists stops 4, 5 and 6.
constexpr int ComingStops = 3;

QString fareText(std::int32_t fare)
{
    if (fare == 0)
        return {};
    if (fare < 0)
        return QStringLiteral("－");
    return QString::number(fare);
}

// Tickets below the section are not shown, and numbers start at 1 even when the section is 0.
int firstTicket(const DisplayState &state)
{
    return std::max<int>(1, state.section);
}

// Section 4 with 12 tickets gives 9 frames, for 4 to 12. A section past the last ticket gives 0.
int frameCount(const DisplayState &state)
{
    return std::max(0, int(state.ticketCount) - firstTicket(state) + 1);
}

// Which of period-long phases elapsedMs falls in, cycling through count.
int phase(double elapsedMs, int periodMs, int count)
{
    // Written as a negated comparison so that NaN ends up here as well as negative times.
    if (count <= 1 || periodMs <= 0 || !(elapsedMs >= 0))
        return 0;
    // The remainder is taken in double, so a long elapsed time does not overflow int. With a
    // period of 4000 and 3 phases, 9500 falls in phase 2 and 13000 in phase 0 again.
    return int(std::fmod(std::floor(elapsedMs / periodMs), double(count)));
}

// periodMs must be above 0, as it divides. With 4000, a time of 9500 gives 2500, and exactly 4000
// gives a full 4000, not 0, so a timer set from this does not fire at once again.
double untilNextPhase(double elapsedMs, int periodMs)
{
    const double now = std::max(0.0, elapsedMs);
    return (std::floor(now / periodMs) + 1) * periodMs - now;
}

bool showsStop(const DisplayState &state)
{
    return state.record >= 1 && !state.lampTest && !state.erased;
}

} // namespace

QString Content::pageMark() const
{
    return pages > 1 ? QStringLiteral("%1/%2").arg(page + 1).arg(pages) : QString();
}

std::vector<StopLanguage> stopLanguages(const RouteExtras &extras, int record)
{
    // Japanese is put in first and unconditionally, so the list is never empty and compose() can
    // index it.
    std::vector<StopLanguage> languages{StopLanguage::Japanese};
    if (const StopExtras *stop = extras.stop(record)) {
        for (const StopLanguage language :
             {StopLanguage::English, StopLanguage::Chinese, StopLanguage::Korean}) {
            if (!stop->name(language).isEmpty())
                languages.push_back(language);
        }
    }
    return languages;
}

QString prefixFor(StopLanguage language)
{
    switch (language) {
    case StopLanguage::English:
        return QStringLiteral("Next");
    case StopLanguage::Chinese:
        return QStringLiteral("下一站");
    case StopLanguage::Korean:
        return QStringLiteral("다음은");
    case StopLanguage::Japanese:
        break;
    }
    return QStringLiteral("次は");
}

Content compose(const DisplayState &state, const RouteExtras &extras, const Options &options,
                double elapsedMs, const QTime &clock, const QString &problem)
{
    Content content;
    content.theme = options.theme;
    // Any backlight value other than 1 and 2 gets the dimmest step.
    content.brightness = state.backlight == 2 ? 1.0 : state.backlight == 1 ? 0.85 : 0.7;
    content.screen = state.erased     ? Screen::Erased
                     : state.lampTest ? Screen::LampTest
                                      : Screen::Normal;
    content.time = clock.isValid() ? clock.toString(QStringLiteral("HH:mm")) : QString();
    // Going through a number drops leading zeros: 0012 becomes 系統 12.
    if (!state.route.isEmpty())
        content.route = QStringLiteral("系統 ") + QString::number(state.route.toLongLong());
    // One line holds the notice, so a problem with the extras comes before the doubled fares, and
    // those before the usual request.
    content.notice = !problem.isEmpty() ? problem
                     : state.ticketFaresDoubled
                         ? QStringLiteral("深夜運賃です（通常の2倍）")
                         : QStringLiteral("お降りの方はボタンでお知らせください");

    // The passengers' stop request lights the side screen's band, as the panel lights its lamp.
    content.stopRequested = state.stopRequested;

    const bool icRow = extras.hasIcFares();
    const int frames = frameCount(state);
    content.grid = fareGridFor(frames, icRow);
    // Without a stop the name, the frames and the coming stops stay empty, but the grid is already
    // set.
    if (!showsStop(state))
        return content;

    const std::vector<StopLanguage> languages = stopLanguages(extras, state.record);
    content.language =
        languages[size_t(phase(elapsedMs, options.languageMs, int(languages.size())))];
    const StopExtras *stop = extras.stop(state.record);
    if (content.language == StopLanguage::Japanese) {
        content.name = state.stopName;
        content.reading = stop ? stop->reading : QString();
    } else {
        // Another language is listed only if the extras have this record, so stop is not null
        // here.
        content.name = stop->name(content.language);
    }
    if (state.tsugiwa)
        content.prefix = prefixFor(content.language);

    content.pages = pageCount(frames, content.grid);
    content.page = phase(elapsedMs, options.pageMs, content.pages);
    // With 32 frames to a page and tickets 1 to 40, the second page starts at 33 and is cut off at
    // 40.
    const int first = firstTicket(state) + content.page * content.grid.perPage();
    const int last = std::min(int(state.ticketCount), first + content.grid.perPage() - 1);
    const int multiplier = state.ticketFaresDoubled ? 2 : 1;
    for (int k = first; k <= last; ++k) {
        TicketFrame frame;
        frame.label = k == extras.noTicket ? QStringLiteral("無券") : QString::number(k);
        // Ticket k is at index k - 1. A ticket past the end of the fares counts as 0 and keeps its
        // frame with a blank fare.
        const bool known = k >= 1 && k <= int(state.ticketFares.size());
        const std::int32_t cash = known ? state.ticketFares[size_t(k) - 1] : 0;
        frame.cash = fareText(cash);
        // The IC fare is shown only beside a positive cash fare, so blank and no-service frames
        // have none. Just this fare is multiplied; the cash fare is shown as the state gives it.
        if (icRow && stop && cash > 0)
            frame.ic = fareText(multiplier * std::int32_t(stop->icFare(k)));
        content.frames.push_back(frame);
    }

    // Near the end of the route the list gets shorter: record 9 of 10 lists two stops.
    for (int r = state.record; r < state.record + ComingStops && r <= state.routeStops.size();
         ++r) {
        ComingStop coming;
        coming.name = state.routeStops[r - 1];
        if (const StopExtras *at = extras.stop(r)) {
            coming.translation = content.language == StopLanguage::Japanese
                                     ? at->reading
                                     : at->name(content.language);
        }
        content.coming.push_back(coming);
    }
    return content;
}

double nextChangeMs(const DisplayState &state, const RouteExtras &extras, const Options &options,
                    double elapsedMs)
{
    if (!showsStop(state))
        return -1;
    double next = -1;
    if (stopLanguages(extras, state.record).size() > 1)
        next = untilNextPhase(elapsedMs, options.languageMs);
    const int frames = frameCount(state);
    if (pageCount(frames, fareGridFor(frames, extras.hasIcFares())) > 1) {
        const double page = untilNextPhase(elapsedMs, options.pageMs);
        // The earlier change wins: at 5000 ms, with languages of 4000 and pages of 6000, the
        // language is due in 3000 and the page in 1000, so 1000 is returned. A negative next means
        // that the language does not cycle.
        next = next < 0 ? page : std::min(next, page);
    }
    return next;
}

} // namespace faruna::lcd
