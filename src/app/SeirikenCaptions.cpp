#include "SeirikenCaptions.h"

namespace faruna {

namespace {

constexpr char16_t FullWidthZero = u'０';

// The number on slot i (2..18) in a style: styles that count from 0 or put a word first show
// i - 1, the others i.
int slotNumber(std::int16_t style, int slot)
{
    const bool countsFromSlot2 =
        style == 0 || style == 3 || style == 5 || style == 7 || style == 9 || style == 11;
    return countsFromSlot2 ? slot : slot - 1;
}

} // namespace

QString seirikenNumberText(int number, bool leadingZeros)
{
    QString text = QString::number(number);
    if (leadingZeros && number >= 0 && text.size() < 2)
        text.prepend(QLatin1Char('0'));
    for (QChar &c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(char16_t(FullWidthZero + (c.unicode() - u'0')));
        else if (c == QLatin1Char('-'))
            c = QChar(u'－');
    }
    return text;
}

std::optional<QString> seirikenSlot1Word(std::int16_t style)
{
    switch (style) {
    case 2:
    case 3:
        return QStringLiteral("な し"); // the gap is a single-byte space
    case 4:
    case 5:
        return QStringLiteral("無 券");
    case 6:
    case 7:
        return QStringLiteral("券なし");
    case 8:
    case 9:
        return QStringLiteral("券無し");
    default:
        // Styles 10 and 11 leave slot 1 blank; so does any style above the list.
        if (style >= 10)
            return QString();
        return std::nullopt;
    }
}

SeirikenCaptions seirikenCaptions(std::int16_t style, std::int16_t leadingZero)
{
    SeirikenCaptions result;
    const bool zeros = leadingZero != 0;
    result.caption[1] = seirikenSlot1Word(style);
    if (style >= 0 && style < SeirikenStyleCount) {
        if (style == 0)
            result.caption[1] = seirikenNumberText(1, zeros);
        else if (style == 1)
            result.caption[1] = seirikenNumberText(0, zeros);
        for (int slot = 2; slot <= 18; ++slot)
            result.caption[slot] = seirikenNumberText(slotNumber(style, slot), zeros);
    }
    result.slot1PointSize = (style >= 2 && style <= 9) ? 12 : 14;
    return result;
}

} // namespace faruna
