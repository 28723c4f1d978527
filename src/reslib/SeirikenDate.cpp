/*
 * Rewrites the console's date text in a printer's own layout. piecesOf() cuts the layout into
 * field codes and literal runs, dayOf() reads the date text, and layOutDate() walks the pieces and
 * appends each one's text. isDateLayout() uses the same parser, so it accepts exactly the layouts
 * that layOutDate() can apply. For example, "12-21-2026" with "yyyy年M月d日" becomes "2026年12月21日".
 */
#include "SeirikenDate.h"

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <optional>

namespace faruna {

namespace {

enum class Code
{
    Literal,
    Year4,
    Year2,
    Month2,
    Month1,
    Day2,
    Day1
};

// The literal is filled only for Code::Literal; for a field code it stays empty and the text comes
// from the date.
struct Piece
{
    Code code = Code::Literal;
    QString literal;
};

// Only the 52 unaccented letters count, so characters such as 年 pass as literals.
bool isLatinLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The layout cut into codes and literal runs; nullopt (with why) when it is not a layout.
std::optional<QList<Piece>> piecesOf(const QString &layout, QString *why)
{
    const auto refuse = [why](const QString &what) -> std::optional<QList<Piece>> {
        if (why)
            *why = what;
        return std::nullopt;
    };
    if (layout.size() > MaxDateLayoutLength)
        return refuse(QStringLiteral("a date layout is longer than %1").arg(MaxDateLayoutLength));
    QList<Piece> pieces;
    bool year = false, month = false, day = false;
    for (qsizetype i = 0; i < layout.size();) {
        const QChar c = layout.at(i);
        if (!isLatinLetter(c)) {
            // Neighbouring literal characters share one piece; a new one starts only at the
            // beginning or after a field code.
            if (pieces.isEmpty() || pieces.back().code != Code::Literal)
                pieces.append({Code::Literal, QString()});
            pieces.back().literal += c;
            ++i;
            continue;
        }
        // A code is the longest run of one identical letter, so "yyyyMMdd" splits into three codes
        // without separators. The match is on case and exact length, so "mm" and "yyy" are
        // refused.
        qsizetype run = 1;
        while (i + run < layout.size() && layout.at(i + run) == c)
            ++run;
        const QString code = layout.mid(i, run);
        i += run;
        bool *seen = nullptr;
        Code kind = Code::Literal;
        if (code == QLatin1String("yyyy") || code == QLatin1String("yy")) {
            seen = &year;
            kind = run == 4 ? Code::Year4 : Code::Year2;
        } else if (code == QLatin1String("MM") || code == QLatin1String("M")) {
            seen = &month;
            kind = run == 2 ? Code::Month2 : Code::Month1;
        } else if (code == QLatin1String("dd") || code == QLatin1String("d")) {
            seen = &day;
            kind = run == 2 ? Code::Day2 : Code::Day1;
        } else {
            return refuse(QStringLiteral("unknown date code \"%1\"").arg(code));
        }
        // The flag is shared by both widths of a field, so "yyyy" together with "yy" also counts
        // as twice.
        if (*seen)
            return refuse(QStringLiteral("a date layout names \"%1\" twice").arg(code.left(1)));
        *seen = true;
        pieces.append({kind, QString()});
    }
    // Catches an empty layout as well as one made of literals alone.
    if (!year && !month && !day)
        return refuse(QStringLiteral("a date layout without year, month or day"));
    return pieces;
}

// The day the console's date text names: "MM-dd-yyyy" (the system date) or "yyyy/MM/dd" (the
// fixed date, whose year has as many digits as it needs).
QDate dayOf(const QString &date)
{
    // The patterns are anchored, so extra characters around a date make it unrecognised. Being
    // static, they are built once, on the first call.
    static const QRegularExpression systemForm(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{2})-([0-9]{2})-([0-9]{4})")));
    static const QRegularExpression fixedForm(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,4})/([0-9]{2})/([0-9]{2})")));
    // The captures are reordered here, since QDate takes year, month, day. A date like 02-30-2026
    // matches the pattern but gives an invalid QDate, which layOutDate() checks for.
    if (const QRegularExpressionMatch m = systemForm.match(date); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (const QRegularExpressionMatch m = fixedForm.match(date); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

// Pads with zeros up to the width and never cuts: 5 at width 2 gives "05".
QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

bool isDateLayout(const QString &layout, QString *why)
{
    return piecesOf(layout, why).has_value();
}

QString layOutDate(const QString &date, const QString &layout)
{
    const std::optional<QList<Piece>> pieces = piecesOf(layout, nullptr);
    const QDate day = dayOf(date);
    // Either failure returns the text unchanged, so a ticket still gets the console's own form of
    // the date.
    if (!pieces || !day.isValid())
        return date;
    QString text;
    for (const Piece &piece : *pieces) {
        switch (piece.code) {
        case Code::Literal:
            text += piece.literal;
            break;
        case Code::Year4:
            text += padded(day.year(), 4);
            break;
        case Code::Year2:
            // The remainder is padded again, so 2005 gives "05" and not "5".
            text += padded(day.year() % 100, 2);
            break;
        case Code::Month2:
            text += padded(day.month(), 2);
            break;
        case Code::Month1:
            text += QString::number(day.month());
            break;
        case Code::Day2:
            text += padded(day.day(), 2);
            break;
        case Code::Day1:
            text += QString::number(day.day());
            break;
        }
    }
    return text;
}

} // namespace faruna
