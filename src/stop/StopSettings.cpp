/*
 * Turns settings sections, which are maps of text, into typed settings and back, and builds an
 * announcement tape from stop names. Each fromSection() starts from a default-built object and
 * passes a field's own value to the small readers as the fallback, so a missing key leaves the
 * default standing. cutSpokenText() is the shared limit on length, applied to spoken texts on
 * reading, on writing and again once a tape phrase has its stop names filled in.
 */
#include "StopSettings.h"

#include "sound/SpeechText.h"

namespace faruna {

namespace {

// Accepts exactly "1" or "0"; other text, such as "true", "01" or an empty value, gives the
// fallback.
bool flag(const SettingsSection &section, const QString &key, bool fallback)
{
    const auto it = section.find(key);
    if (it == section.end())
        return fallback;
    if (it->second == u"1")
        return true;
    if (it->second == u"0")
        return false;
    return fallback;
}

// Only a missing key gives the fallback: a key present with an empty value stays empty, so a user
// can blank a text on purpose.
QString textOf(const SettingsSection &section, const QString &key, const QString &fallback)
{
    const auto it = section.find(key);
    return it == section.end() ? fallback : cutSpokenText(it->second);
}

// The whole value must be a number from 0 to 3: "2" gives 2, while "4", "-1" and "2x" give the
// fallback.
qint16 soundFlag(const SettingsSection &section, const QString &key, qint16 fallback)
{
    const auto it = section.find(key);
    if (it == section.end())
        return fallback;
    bool ok = false;
    const int value = it->second.toInt(&ok);
    return ok && value >= 0 && value <= 3 ? qint16(value) : fallback;
}

QString one(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Keys count from 1 while the array counts from 0: index 0 is message1 and index 9 is message10.
QString messageKey(int index)
{
    return QStringLiteral("message%1").arg(index + 1);
}

} // namespace

// Measures the text in UTF-8 bytes while walking its UTF-16 units, and keeps the longest prefix
// within MaxSpeechBytes. "Aあ" counts as 1 + 3 = 4 bytes, though it has only two units. Cutting a
// text that is already cut changes nothing, so repeated calls on the way in and out do no harm.
QString cutSpokenText(const QString &text)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // Both halves of a surrogate pair are taken together, so a cut cannot fall between them;
        // an unpaired half counts as a 3-byte character.
        const bool pair =
            text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(text[end], text[end + 1]) : text[end].unicode();
        const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // Stops at the first character that does not fit, even if a shorter one follows, since the
        // result must be an unbroken prefix.
        if (bytes + size > MaxSpeechBytes)
            break;
        bytes += size;
        end += pair ? 2 : 1;
    }
    return text.first(end);
}

QString StopSettings::keyRefusal(const QKeySequence &key)
{
    // Also turns away an empty sequence, whose count is 0, so key[0] below has something to read.
    if (key.count() != 1)
        return QStringLiteral("降車ボタンのキーは一つのキーで指定してください。");
    const QKeyCombination combination = key[0];
    const Qt::Key k = combination.key();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (k == Qt::Key_unknown || k == Qt::Key_Control || k == Qt::Key_Shift || k == Qt::Key_Alt ||
        k == Qt::Key_Meta)
        return QStringLiteral("降車ボタンのキーを指定してください。");
    // The key is compared without its modifiers, so Ctrl+Space is refused as well as Space; the
    // same goes for the console's keys below.
    if (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab ||
        k == Qt::Key_Backtab)
        return QStringLiteral("%1 はボタンを押すキーのため使えません。")
            .arg(key.toString(QKeySequence::NativeText));
    if (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_PageUp || k == Qt::Key_PageDown ||
        k == Qt::Key_Escape)
        return QStringLiteral("%1 は操作盤のキーのため使えません。")
            .arg(key.toString(QKeySequence::NativeText));
    // Only the Ctrl bit is tested: Ctrl+5 and Ctrl+Shift+5 are refused, plain 5 is allowed.
    if ((modifiers & Qt::ControlModifier) && k >= Qt::Key_0 && k <= Qt::Key_9)
        return QStringLiteral("%1 は案内放送のキーのため使えません。")
            .arg(key.toString(QKeySequence::NativeText));
    return QString();
}

StopSettings StopSettings::fromSection(const SettingsSection &section)
{
    StopSettings s;
    if (const auto it = section.find(QStringLiteral("key")); it != section.end()) {
        const QKeySequence key = QKeySequence::fromString(it->second, QKeySequence::PortableText);
        // A stored key passes the same test as any other, so a reserved or unreadable one in the
        // file leaves the default key in place.
        if (keyRefusal(key).isEmpty())
            s.key = key;
    }
    s.chime = flag(section, QStringLiteral("chime"), s.chime);
    s.chimeFile = textOf(section, QStringLiteral("chimeFile"), s.chimeFile);
    s.text = textOf(section, QStringLiteral("text"), s.text);
    return s;
}

SettingsSection StopSettings::toSection() const
{
    // Portable text is the form fromSection() parses, and it does not vary with the platform or
    // language as native text does.
    return {{QStringLiteral("key"), key.toString(QKeySequence::PortableText)},
            {QStringLiteral("chime"), one(chime)},
            {QStringLiteral("chimeFile"), chimeFile},
            {QStringLiteral("text"), cutSpokenText(text)}};
}

AnnouncerSettings AnnouncerSettings::fromSection(const SettingsSection &section)
{
    AnnouncerSettings s;
    s.generate = flag(section, QStringLiteral("generate"), s.generate);
    s.first = textOf(section, QStringLiteral("first"), s.first);
    s.each = textOf(section, QStringLiteral("each"), s.each);
    s.eachNotice = flag(section, QStringLiteral("eachNotice"), s.eachNotice);
    s.notice = textOf(section, QStringLiteral("notice"), s.notice);
    s.last = textOf(section, QStringLiteral("last"), s.last);
    s.firstSound = soundFlag(section, QStringLiteral("firstSound"), s.firstSound);
    s.eachSound = soundFlag(section, QStringLiteral("eachSound"), s.eachSound);
    s.lastSound = soundFlag(section, QStringLiteral("lastSound"), s.lastSound);
    return s;
}

SettingsSection AnnouncerSettings::toSection() const
{
    return {{QStringLiteral("generate"), one(generate)},
            {QStringLiteral("first"), cutSpokenText(first)},
            {QStringLiteral("each"), cutSpokenText(each)},
            {QStringLiteral("eachNotice"), one(eachNotice)},
            {QStringLiteral("notice"), cutSpokenText(notice)},
            {QStringLiteral("last"), cutSpokenText(last)},
            {QStringLiteral("firstSound"), QString::number(firstSound)},
            {QStringLiteral("eachSound"), QString::number(eachSound)},
            {QStringLiteral("lastSound"), QString::number(lastSound)}};
}

std::array<QString, MessageSettings::Count> MessageSettings::defaults()
{
    return {
        QStringLiteral("バスが動きます。つり革、手すりにおつかまりください。"),
        QStringLiteral("危険ですから、走行中は席を立たないでください。"),
        QStringLiteral("整理券をお取りください。"),
        QStringLiteral("ご乗車ありがとうございました。"),
        QStringLiteral("お待たせいたしました。発車いたします。"),
        QStringLiteral("運賃は降りるときにお支払いください。"),
        QStringLiteral("両替は、バスが止まってからお願いします。"),
        QStringLiteral("お忘れ物のないよう、ご注意ください。"),
        QStringLiteral("車内での携帯電話の通話は、ご遠慮ください。"),
        QStringLiteral("ドアが閉まります。ご注意ください。"),
    };
}

MessageSettings MessageSettings::fromSection(const SettingsSection &section)
{
    MessageSettings s;
    // texts already holds defaults(), so each message falls back to its own standard wording,
    // independently of the others.
    for (int i = 0; i < Count; ++i)
        s.texts[size_t(i)] = textOf(section, messageKey(i), s.texts[size_t(i)]);
    return s;
}

SettingsSection MessageSettings::toSection() const
{
    SettingsSection section;
    for (int i = 0; i < Count; ++i)
        section[messageKey(i)] = cutSpokenText(texts[size_t(i)]);
    return section;
}

// Stops A, B, C give three entries: the greeting with step 0, the phrase for B with step 1, and
// the last phrase for C with step 1. With two stops the middle loop does not run and only the
// greeting and the terminal's entry remain.
std::vector<TapeEntry> generateTape(const QStringList &stops, const AnnouncerSettings &settings)
{
    std::vector<TapeEntry> tape;
    if (stops.size() < 2)
        return tape;
    const QString terminal = stops.back();
    // The phrase comes in by value, so the settings keep their placeholders for the next stop. The
    // cut comes after the replacements because names can make the text longer than its pattern.
    const auto fill = [&terminal](QString phrase, const QString &stop) {
        phrase.replace(QStringLiteral("{終点}"), terminal);
        phrase.replace(QStringLiteral("{停留所}"), stop);
        return cutSpokenText(phrase);
    };
    tape.reserve(std::size_t(stops.size()));
    tape.push_back({fill(settings.first, stops.front()), 0, settings.firstSound});
    for (qsizetype i = 1; i + 1 < stops.size(); ++i) {
        QString phrase = settings.each;
        // Joined before fill() runs, so placeholders in the notice are replaced too and the length
        // limit covers the two together.
        if (settings.eachNotice)
            phrase += settings.notice;
        tape.push_back({fill(phrase, stops[i]), 1, settings.eachSound});
    }
    tape.push_back({fill(settings.last, terminal), 1, settings.lastSound});
    return tape;
}

} // namespace faruna
