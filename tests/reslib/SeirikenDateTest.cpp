// The date as a ticket plug-in lays it out: the console's two date forms re-ordered by the
// plug-in's layout, anything else printed as it came, and layouts checked whole.

#include "reslib/SeirikenDate.h"

#include <gtest/gtest.h>

namespace faruna {
namespace {

TEST(SeirikenDateLayout, ReordersBothFormsTheConsoleHandsOver)
{
    struct Case
    {
        const char16_t *date;
        const char16_t *layout;
        const char16_t *printed;
    };
    const Case cases[] = {
        // Today's date as the console hands it, and the fixed date of the options dialog.
        {u"12-21-2026", u"yyyy/MM/dd", u"2026/12/21"},
        {u"2026/12/21", u"yyyy/MM/dd", u"2026/12/21"},
        {u"01-09-2008", u"yyyy年M月d日", u"2008年1月9日"},
        {u"2008/01/09", u"dd.MM.yy", u"09.01.08"},
        {u"01-09-2008", u"M/d", u"1/9"},
        {u"01-09-2008", u"MM-dd-yyyy", u"01-09-2008"},
        // The fixed date's year has as many digits as it needs.
        {u"5/03/04", u"yyyy-MM-dd", u"0005-03-04"},
        {u"2000/02/29", u"yy/M/d", u"00/2/29"},
        // Not one of the two forms, or no real day: printed as handed.
        {u"02-30-2026", u"yyyy/MM/dd", u"02-30-2026"},
        {u"2026/13/01", u"yyyy/MM/dd", u"2026/13/01"},
        {u"0/01/01", u"yyyy/MM/dd", u"0/01/01"},
        {u"12/21/2026", u"yyyy/MM/dd", u"12/21/2026"},
        {u"2026-12-21", u"yyyy/MM/dd", u"2026-12-21"},
        {u"2026/12/21\n", u"yyyy/MM/dd", u"2026/12/21\n"},
        {u" 12-21-2026", u"yyyy/MM/dd", u" 12-21-2026"},
        {u"１２-２１-２０２６", u"yyyy/MM/dd", u"１２-２１-２０２６"},
        {u"1-9-2008", u"yyyy/MM/dd", u"1-9-2008"},
        {u"", u"yyyy/MM/dd", u""},
        {u"令和8年", u"yyyy/MM/dd", u"令和8年"},
        // A layout that is none prints the date as handed, too.
        {u"12-21-2026", u"YYYY", u"12-21-2026"},
    };
    for (const Case &c : cases) {
        const QString date = QString::fromUtf16(c.date);
        const QString layout = QString::fromUtf16(c.layout);
        EXPECT_EQ(layOutDate(date, layout), QString::fromUtf16(c.printed))
            << date.toStdString() << " / " << layout.toStdString();
    }
}

TEST(SeirikenDateLayout, TellsALayoutFromAnythingElse)
{
    struct Case
    {
        const char16_t *layout;
        bool valid;
    };
    const Case cases[] = {
        {u"yyyy/MM/dd", true},
        {u"yyyy年M月d日", true},
        {u"d", true},
        {u"MM", true},
        {u"(yy) M.d", true},
        {u"", false},
        {u"日付", false},          // no field
        {u"yyy/MM/dd", false},     // no such code
        {u"yyyyy/MM/dd", false},   // nor this
        {u"YYYY/MM/DD", false},    // codes are case-sensitive
        {u"yyyy/mm/dd", false},    // mm is not the month
        {u"MMM d", false},         // no month names
        {u"yyyy/MM/dd yy", false}, // the year twice
        {u"d/M/d", false},         // the day twice
        {u"yyyy/MM/dd hh:mm", false},
        {u"M/d (Sun)", false}, // Latin letters are for codes only
    };
    for (const Case &c : cases) {
        const QString layout = QString::fromUtf16(c.layout);
        QString why;
        EXPECT_EQ(isDateLayout(layout, &why), c.valid) << layout.toStdString();
        EXPECT_EQ(why.isEmpty(), c.valid) << layout.toStdString();
    }
    EXPECT_TRUE(isDateLayout(QStringLiteral("yyyy/MM/dd") + QString(22, u' ')));
    EXPECT_FALSE(isDateLayout(QStringLiteral("yyyy/MM/dd") + QString(23, u' ')));
}

} // namespace
} // namespace faruna
