#pragma once
// What the stop button, the announcer and the driver's message buttons are set to, each kept in
// its own section of the model's settings ([stop], [announcer], [messages]). No window here:
// each is read from a section's keys and written back, a bad value giving its key's default.

#include "sound/TapeFile.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <vector>

namespace faruna {

using SettingsSection = std::map<QString, QString>;

// The stop button (降車ボタン): its key on both windows, the chime and the announcement.
struct StopSettings
{
    static QString sectionName() { return QStringLiteral("stop"); }
    static QString defaultText() { return QStringLiteral("次、とまります。"); }

    QKeySequence key{Qt::Key_S};
    bool chime = true;
    QString chimeFile; // a wave file of the user's; empty for the built-in 「ピンポーン」
    QString text = defaultText();

    bool operator==(const StopSettings &) const = default;

    static StopSettings fromSection(const SettingsSection &section);
    SettingsSection toSection() const;

    // Why a key cannot be the stop button's: Space and Return press the focused button, the
    // console's own keys step the data, Esc leaves full screen, Ctrl+digits speak messages.
    // Empty when it can.
    static QString keyRefusal(const QKeySequence &key);
};

// The announcer's tape for a route that has none of its own, built from the stop names.
struct AnnouncerSettings
{
    static QString sectionName() { return QStringLiteral("announcer"); }

    bool generate = false; // off: a route without a tape file has no announcements
    QString first = QStringLiteral("ご乗車ありがとうございます。このバスは、{終点}行きです。");
    QString each = QStringLiteral("次は、{停留所}です。");
    bool eachNotice = false; // each stop also asks passengers to press the button
    QString notice = QStringLiteral("お降りの方は、ボタンでお知らせください。");
    QString last = QStringLiteral("次は、終点、{停留所}です。");
    // Pre-announcement sound flag (0 none, 1..3 the sound page's announcement sounds).
    qint16 firstSound = 1;
    qint16 eachSound = 2;
    qint16 lastSound = 3;

    bool operator==(const AnnouncerSettings &) const = default;

    static AnnouncerSettings fromSection(const SettingsSection &section);
    SettingsSection toSection() const;
};

// The ten messages of the driver's buttons (案内放送), Ctrl+1 .. Ctrl+0.
struct MessageSettings
{
    static constexpr int Count = 10;
    static QString sectionName() { return QStringLiteral("messages"); }

    std::array<QString, Count> texts = defaults();

    bool operator==(const MessageSettings &) const = default;

    static std::array<QString, Count> defaults();
    static MessageSettings fromSection(const SettingsSection &section);
    SettingsSection toSection() const;
};

// A text cut as the tape's texts are: at a character boundary, to what the synthesiser reads.
QString cutSpokenText(const QString &text);

// The generated tape of a route with these stops (records 1..n): the greeting at the first
// stop, which leaves the data where it is, then one 「次は」 entry for every later stop, the last
// one as the terminal; each of those steps the data as a tape entry with step flag 1 does.
// {終点} stands for the last stop's name, {停留所} for the stop announced. Fewer than two stops:
// no tape.
std::vector<TapeEntry> generateTape(const QStringList &stops, const AnnouncerSettings &settings);

} // namespace faruna
