/*
 * Translates between spreadsheet columns and RouteExtras. On reading, a heading becomes a target
 * number, and put checks one cell and stores it under that number. On writing, headings and cells
 * build rows of equal length, with the text columns from one table and as many fare columns as the
 * longest fare list needs. Blank cells and zero fares are not stored, so they add no stop and
 * clear nothing set before.
 */
#include "RouteExtrasCsv.h"

#include <algorithm>

namespace faruna::extrascsv {

namespace {

// The fixed columns take 1000 to 1004 and fares count up from 1100, so IC運賃12 is target 1111.
enum Target
{
    Reading = FirstTarget,
    English,
    Chinese,
    Korean,
    NoTicket,
    FirstIc = FirstTarget + 100,
};

const QString IcPrefix = QStringLiteral("IC運賃");

struct Named
{
    const char16_t *heading;
    int target;
    QString StopExtras::*member;
};
// headings and cells both walk this table in order, which keeps each value under its heading.
const Named Texts[] = {
    {u"読み", Reading, &StopExtras::reading},
    {u"英語", English, &StopExtras::english},
    {u"中国語", Chinese, &StopExtras::chinese},
    {u"韓国語", Korean, &StopExtras::korean},
};

int icColumns(const RouteExtras &extras)
{
    size_t most = 0;
    for (const StopExtras &stop : extras.stops)
        most = std::max(most, stop.icFares.size());
    return int(most);
}

StopExtras &stopAt(RouteExtras &extras, int stop)
{
    // A cell for index 7 in a list of three grows it to eight. The index must not be negative, and
    // a later growth may move the element returned here.
    if (int(extras.stops.size()) <= stop)
        extras.stops.resize(size_t(stop) + 1);
    return extras.stops[size_t(stop)];
}

} // namespace

int targetOf(const QString &heading)
{
    for (const Named &named : Texts) {
        if (heading == QString::fromUtf16(named.heading))
            return named.target;
    }
    if (heading == QStringLiteral("無券"))
        return NoTicket;
    if (heading.startsWith(IcPrefix)) {
        const QString digits = heading.mid(IcPrefix.size());
        // A leading zero is refused, so IC運賃07 is no second spelling of IC運賃7. Digits too long for
        // an int make toInt give 0, which the range test turns away.
        const bool plain = !digits.isEmpty() && digits.at(0) != u'0' &&
                           std::all_of(digits.begin(), digits.end(),
                                       [](QChar d) { return d >= u'0' && d <= u'9'; });
        const int k = plain ? digits.toInt() : 0;
        if (k >= 1 && k <= RouteExtras::MaxTickets)
            return FirstIc + k - 1;
    }
    return 0;
}

QString headingOf(int target)
{
    for (const Named &named : Texts) {
        if (named.target == target)
            return QString::fromUtf16(named.heading);
    }
    if (target == NoTicket)
        return QStringLiteral("無券");
    return IcPrefix + QString::number(target - FirstIc + 1);
}

std::optional<CellError> put(RouteExtras &extras, int stop, int target, const QString &cell,
                             bool *marksNoTicket)
{
    const QString value = cell.trimmed();
    for (const Named &named : Texts) {
        if (named.target != target)
            continue;
        if (value.size() > RouteExtras::MaxTextLength ||
            std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x20; }))
            return CellError{QStringLiteral("%1 文字までの、改行のない文字列にしてください。")
                                 .arg(RouteExtras::MaxTextLength),
                             QStringLiteral("write at most %1 characters without line breaks.")
                                 .arg(RouteExtras::MaxTextLength)};
        if (!value.isEmpty())
            stopAt(extras, stop).*named.member = value;
        return std::nullopt;
    }
    // Compatibility normalisation turns full-width digits into ASCII, so １２０ is read as 120.
    const QString number = value.normalized(QString::NormalizationForm_KC);
    bool ok = true;
    const int n = number.isEmpty() ? 0 : number.toInt(&ok);
    // A blank or 0 writes false here, so a caller going through several rows has to look at the
    // mark after each one.
    if (target == NoTicket) {
        if (!ok || (n != 0 && n != 1))
            return CellError{QStringLiteral("無券の列は 1 (この停留所の整理券を無券と表示) か空に"
                                            "してください。"),
                             QStringLiteral("the 無券 column holds 1 (this stop's ticket shows as "
                                            "無券) or nothing.")};
        *marksNoTicket = n == 1;
        return std::nullopt;
    }
    // The upper bound is the largest std::int16_t, so the narrowing below loses nothing.
    if (!ok || n < 0 || n > 32767)
        return CellError{QStringLiteral("IC 運賃は 0～32767 の整数にしてください。"),
                         QStringLiteral("an IC fare is a whole number from 0 to 32767.")};
    const int k = target - FirstIc + 1;
    if (n != 0) {
        StopExtras &extra = stopAt(extras, stop);
        // Gaps are filled with 0: fare 5 in a list of two makes fares 3 and 4 zero.
        if (int(extra.icFares.size()) < k)
            extra.icFares.resize(size_t(k), 0);
        extra.icFares[size_t(k) - 1] = std::int16_t(n);
    }
    return std::nullopt;
}

QStringList headings(const RouteExtras &extras)
{
    if (extras.empty())
        return {};
    QStringList list;
    for (const Named &named : Texts)
        list << QString::fromUtf16(named.heading);
    list << QStringLiteral("無券");
    for (int k = 1; k <= icColumns(extras); ++k)
        list << IcPrefix + QString::number(k);
    return list;
}

QStringList cells(const RouteExtras &extras, int stop, int ticketNo)
{
    if (extras.empty())
        return {};
    const StopExtras none;
    // The index counts from 0 here but from 1 in stop(). A stop without an entry is written from
    // the blank one, so its row keeps the full width.
    const StopExtras *at = extras.stop(stop + 1);
    const StopExtras &s = at ? *at : none;
    QStringList list;
    for (const Named &named : Texts)
        list << s.*named.member;
    list << (extras.noTicket != 0 && ticketNo == extras.noTicket ? QStringLiteral("1") : QString());
    // k runs past this stop's own list when another stop has more fares.
    for (int k = 1; k <= icColumns(extras); ++k)
        list << (s.icFare(k) ? QString::number(s.icFare(k)) : QString());
    return list;
}

} // namespace faruna::extrascsv
