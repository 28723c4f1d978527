#pragma once
// How the announcer's voice sounds: the voice file and the synthesiser's knobs. Kept per model
// in the [voice] section of the model's settings; earlier versions kept them in a small file of
// their own (model name + ".voice"), which is read once to carry them over.

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace faruna {

struct VoiceSettings
{
    // Ranges the adjustment dialog offers; values read from a file are clamped into them.
    static constexpr double MinSpeed = 0.5, MaxSpeed = 2.0;       // rate, 1 = natural
    static constexpr double MinPitch = -12, MaxPitch = 12;        // half tones
    static constexpr double MinVolume = -20, MaxVolume = 10;      // dB
    static constexpr double MinIntonation = 0, MaxIntonation = 2; // 1 = natural
    static constexpr double MinQuality = 0.40, MaxQuality = 0.70; // all-pass constant
    static constexpr double DefaultQuality = 0.55;                // the voice's own at 48 kHz

    QString voice; // full path of a .htsvoice file; empty = the first installed voice
    double speed = 1.0;
    double pitch = 0;
    double volume = 0;
    double intonation = 1.0;
    double quality = DefaultQuality;

    bool operator==(const VoiceSettings &) const = default;

    // One text that differs whenever the synthesised sound would: the cache key's half.
    QString key() const;
    // The same settings with every number inside its range.
    VoiceSettings clamped() const;
};

// The per-model voice file: the settings file's name with ".voice" in place of its extension.
QString voiceSettingsPath(const QString &programFolder, const QString &model);

// Reads the file; defaults for a missing or unreadable file, for a key it lacks and for a bad
// value. Only a regular file of at most a few kilobytes is read.
VoiceSettings loadVoiceSettings(const QString &path);
// Writes the whole file through a temporary file, by the writers' rule (SafeSaveFile); false
// when it could not be written.
bool saveVoiceSettings(const QString &path, const VoiceSettings &settings);

// The same keys (voice, speed, pitch, volume, intonation, quality) as a section of the model's
// settings; a missing key or a bad value gives its default.
inline QString voiceSectionName()
{
    return QStringLiteral("voice");
}
VoiceSettings voiceSettingsFrom(const std::map<QString, QString> &section);
std::map<QString, QString> voiceSection(const VoiceSettings &settings);

// Every .htsvoice file under the system's voice folder, sorted by path.
QStringList installedVoices(const QString &root = QStringLiteral("/usr/share/hts-voice"));

} // namespace faruna
