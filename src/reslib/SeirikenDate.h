#pragma once
// The date as a ticket printer lays it out. The console hands every ticket the same date text
// (today's as 12-21-2026, a fixed date as 2026/12/21); a printer that prints its dates another
// way re-orders that text's fields by its own layout, such as "yyyy/MM/dd" or "yyyy年M月d日".
//
// A layout is text with field codes: yyyy (the year, four digits), yy (its last two digits),
// MM and dd (month and day, two digits), M and d (without a leading zero). Every other
// character prints as it stands, except Latin letters, which are kept for codes. Each of year,
// month and day comes at most once, and at least one of them.

#include <QString>

namespace faruna {

// Longest layout a plug-in may give, in characters.
inline constexpr int MaxDateLayoutLength = 32;

// Whether layout is a date layout; why says what is wrong with one that is not.
bool isDateLayout(const QString &layout, QString *why = nullptr);

// The date text laid out anew. A text in neither of the console's two forms, or one that names
// no real day, is returned as it came.
QString layOutDate(const QString &date, const QString &layout);

} // namespace faruna
