/*
 * Judges what is typed in the editor and words the Japanese refusal. A check returns the message,
 * or nothing when the text passes; the numeric ones also write the number to value, on success
 * only. Numbers go through parseWhole inside rangeProblem, so fares, tickets and sound flags share
 * one wording. Texts are tested for code page 932, for the limits of the extras file, or for both,
 * depending on where they are kept. No state is held between calls.
 */
#include "RouteRules.h"

#include "common/Cp932.h"
#include "operation/FareData.h"
#include "operation/RouteExtras.h"

#include <QList>
#include <algorithm>

namespace faruna::RouteRules {

namespace {

// The first character (a surrogate pair counts as one) that code page 932 cannot hold.
std::optional<QString> firstUnencodable(const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate is tested together with the unit after it, so a character beyond U+FFFF
        // is reported whole and not as half a pair.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!isCp932Encodable(character))
            return character;
        i += length;
    }
    return std::nullopt;
}

QString unencodableMessage(const QString &what, const QString &character)
{
    QString message = QStringLiteral("%1の「%2」はシフトJIS（コードページ932）で表せない文字です。")
                          .arg(what, character);
    const char32_t code = character.toUcs4().value(0);
    if (const char32_t alike = cp932LookAlike(code); alike != 0)
        message +=
            QStringLiteral("代わりに「%1」を使ってください。").arg(QString::fromUcs4(&alike, 1));
    return message;
}

std::optional<QString> tapeTextProblem(const QString &what, const QString &text)
{
    // Quotes and line breaks exist in code page 932, so the encoding check below would let them
    // pass.
    if (text.contains(u'"'))
        return QStringLiteral("%1に「\"」は使えません。").arg(what);
    if (text.contains(u'\r') || text.contains(u'\n'))
        return QStringLiteral("%1に改行は使えません。").arg(what);
    if (const auto bad = firstUnencodable(text))
        return unencodableMessage(what, *bad);
    return std::nullopt;
}

std::optional<QString> rangeProblem(const QString &text, int low, int high, const QString &what,
                                    std::int16_t &value)
{
    const std::optional<int> number = parseWhole(text);
    if (!number)
        return QStringLiteral("%1は整数で入力してください（%2 ～ %3）。")
            .arg(what)
            .arg(low)
            .arg(high);
    if (*number > high)
        return QStringLiteral("%1は %2 までです。%3 は入力できません。")
            .arg(what)
            .arg(high)
            .arg(*number);
    if (*number < low)
        return QStringLiteral("%1は %2 からです。%3 は入力できません。")
            .arg(what)
            .arg(low)
            .arg(*number);
    // The limits passed in this file lie between -1 and 9999, so the cast to 16 bits loses
    // nothing. After a refusal value still holds what it held before.
    value = static_cast<std::int16_t>(*number);
    return std::nullopt;
}

} // namespace

std::optional<QString> stopNameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("停留所名が空です。名前を入力してください。");
    if (const auto bad = firstUnencodable(name))
        return unencodableMessage(QStringLiteral("停留所名"), *bad);
    // The limit counts encoded bytes, not characters. A kanji takes two bytes, so 40000 of them
    // make 80000 bytes and are refused although 40000 is below MaxNameBytes.
    const qsizetype bytes = toCp932(name).size();
    if (bytes > MaxNameBytes)
        return QStringLiteral("停留所名が長すぎます（%1バイト、最大%2バイト）。")
            .arg(bytes)
            .arg(MaxNameBytes);
    return std::nullopt;
}

namespace {
// What the route's extras file takes in one of its texts.
std::optional<QString> extrasTextProblem(const QString &what, const QString &text)
{
    // Outer blanks are left out of the length, but the control-character test below sees the whole
    // text, so a trailing tab is refused though it was not counted. The length is in UTF-16 units:
    // a surrogate pair counts as two.
    if (text.trimmed().size() > RouteExtras::MaxTextLength)
        return QStringLiteral("%1は %2 文字までにしてください。")
            .arg(what)
            .arg(RouteExtras::MaxTextLength);
    if (std::any_of(text.begin(), text.end(),
                    [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        return QStringLiteral("%1に改行や制御文字は使えません。").arg(what);
    return std::nullopt;
}
} // namespace

std::optional<QString> readingProblem(const QString &reading)
{
    // Said by the announcements made from the names, so the tape file must hold it too.
    if (auto problem = tapeTextProblem(QStringLiteral("読み"), reading))
        return problem;
    return extrasTextProblem(QStringLiteral("読み"), reading);
}

// Not held to code page 932, which has no Hangul, so a Korean name can pass.
std::optional<QString> foreignNameProblem(const QString &name)
{
    return extrasTextProblem(QStringLiteral("外国語の名前"), name);
}

std::optional<QString> announcementProblem(const QString &text)
{
    return tapeTextProblem(QStringLiteral("放送文"), text);
}

std::optional<int> parseWhole(const QString &text)
{
    // Form KC turns full-width digits, signs and blanks into their ASCII forms, so 「－１２」 is read
    // as -12.
    const QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < plain.size() && (plain[i] == u'-' || plain[i] == u'+')) {
        negative = plain[i] == u'-';
        ++i;
    }
    // Empty text and a sign alone end here.
    if (i == plain.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < plain.size(); ++i) {
        const char16_t c = plain[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The cap at each digit keeps a long row of digits from overflowing qint64. As 2^40 lies
        // beyond int, the clamp below still yields the largest or smallest int, and rangeProblem
        // reports such a number as out of range, not as unreadable.
        value = std::min<qint64>(value * 10 + (c - u'0'), qint64(1) << 40);
    }
    const qint64 signedValue = negative ? -value : value;
    return int(std::clamp<qint64>(signedValue, INT32_MIN, INT32_MAX));
}

std::optional<QString> fareProblem(const QString &text, std::int16_t &value)
{
    return rangeProblem(text, MinFare, MaxFare, QStringLiteral("運賃"), value);
}

std::optional<QString> icFareProblem(const QString &text, std::int16_t &value)
{
    return rangeProblem(text, 0, MaxFare, QStringLiteral("IC 運賃"), value);
}

std::optional<QString> ticketNoProblem(const QString &text, std::int16_t &value)
{
    return rangeProblem(text, 0, MaxTicketNo, QStringLiteral("整理券番号"), value);
}

std::optional<QString> soundFlagProblem(const QString &text, std::int16_t &value)
{
    return rangeProblem(text, 0, MaxSoundFlag, QStringLiteral("サウンド番号"), value);
}

std::optional<QString> routeNumberProblem(const QString &route)
{
    const QString digits = route.trimmed();
    // Stricter than parseWhole: signs and full-width digits are refused. Five digits at most also
    // keep toInt in range below; "00012" passes, while "00000" passes this test and is refused as
    // 0.
    const bool allDigits =
        !digits.isEmpty() &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!allDigits || digits.size() > 5)
        return QStringLiteral("系統番号は 5 桁までの数字で入力してください。");
    if (digits.toInt() == 0)
        return QStringLiteral("系統番号 0 は使えません。");
    return std::nullopt;
}

QString routeFileName(const QString &route)
{
    // Meant for a number routeNumberProblem has accepted: toInt gives 0 for text that is no
    // number, so "abc" would come out as "0".
    return QString::number(route.trimmed().toInt());
}

QString tooManyStops()
{
    return RouteMessage::tooManyRecords();
}

} // namespace faruna::RouteRules
