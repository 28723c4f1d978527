/*
 * Keeps voice settings within their ranges, turns them into text and back, and finds the installed
 * voice files. Loading gathers key=value lines into a map and leaves their meaning to
 * voiceSettingsFrom, which also serves a ready-made section. Reading and writing both pass through
 * clamped(), so out-of-range numbers are pulled to the nearest limit on either side.
 */
#include "VoiceSettings.h"
#include "common/FileSystem.h"
#include "common/SafeSaveFile.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace faruna {

namespace {

constexpr qint64 MaxFileBytes = 16 * 1024;
// Counts files with the .htsvoice ending only, including those then skipped as too deep.
constexpr int MaxVoices = 500; // files looked at under the voice folder
constexpr int MaxFolderDepth = 4;

QString number(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

// The defaults with an empty voice give a line break, then "1.000 0.000 0.000 1.000 0.550".
QString VoiceSettings::key() const
{
    const VoiceSettings c = clamped();
    return c.voice + u'\n' + number(c.speed) + u' ' + number(c.pitch) + u' ' + number(c.volume) +
           u' ' + number(c.intonation) + u' ' + number(c.quality);
}

// Leaves the voice path as it is. A NaN would pass through std::clamp unchanged, which is why
// voiceSettingsFrom drops such values beforehand.
VoiceSettings VoiceSettings::clamped() const
{
    VoiceSettings c = *this;
    c.speed = std::clamp(speed, MinSpeed, MaxSpeed);
    c.pitch = std::clamp(pitch, MinPitch, MaxPitch);
    c.volume = std::clamp(volume, MinVolume, MaxVolume);
    c.intonation = std::clamp(intonation, MinIntonation, MaxIntonation);
    c.quality = std::clamp(quality, MinQuality, MaxQuality);
    return c;
}

QString voiceSettingsPath(const QString &programFolder, const QString &model)
{
    QString folder = programFolder;
    // An empty folder gets no slash, which would turn the relative path into one at the root.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + model + QStringLiteral(".voice");
}

VoiceSettings loadVoiceSettings(const QString &path)
{
    VoiceSettings settings;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxFileBytes)
        return settings;
    QFile file(path);
    if (!openRegularFile(file))
        return settings;
    const QString text = QString::fromUtf8(file.read(MaxFileBytes));
    std::map<QString, QString> section;
    for (const QString &line : text.split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines with no "=" or with nothing before it.
        if (eq <= 0)
            continue;
        // Splitting at the first "=" keeps any further ones in a voice path. Trimming also removes
        // the CR of a CR LF line end, and a repeated key takes its last value.
        section[line.first(eq).trimmed()] = line.sliced(eq + 1).trimmed();
    }
    return voiceSettingsFrom(section);
}

VoiceSettings voiceSettingsFrom(const std::map<QString, QString> &section)
{
    VoiceSettings settings;
    for (const auto &[name, raw] : section) {
        const QString value = raw.trimmed();
        if (name == u"voice") {
            settings.voice = value;
            continue;
        }
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            continue;
        if (name == u"speed")
            settings.speed = v;
        else if (name == u"pitch")
            settings.pitch = v;
        else if (name == u"volume")
            settings.volume = v;
        else if (name == u"intonation")
            settings.intonation = v;
        else if (name == u"quality")
            settings.quality = v;
    }
    // Out-of-range numbers are kept at the limit rather than dropped: a speed of 9 becomes 2.0.
    return settings.clamped();
}

std::map<QString, QString> voiceSection(const VoiceSettings &settings)
{
    const VoiceSettings c = settings.clamped();
    QString voice = c.voice;
    voice.remove(u'\n').remove(u'\r');
    return {{QStringLiteral("voice"), voice},
            {QStringLiteral("speed"), number(c.speed)},
            {QStringLiteral("pitch"), number(c.pitch)},
            {QStringLiteral("volume"), number(c.volume)},
            {QStringLiteral("intonation"), number(c.intonation)},
            {QStringLiteral("quality"), number(c.quality)}};
}

bool saveVoiceSettings(const QString &path, const VoiceSettings &settings)
{
    const VoiceSettings c = settings.clamped();
    QString voice = c.voice;
    // A line break inside the path would be read back as the start of another line.
    voice.remove(u'\n').remove(u'\r');
    // One arg() call with all the texts fills the places in a single pass, so a "%2" within the
    // voice path is not taken for a placeholder.
    const QString text = QStringLiteral("voice=%1\nspeed=%2\npitch=%3\nvolume=%4\nintonation=%5\n"
                                        "quality=%6\n")
                             .arg(voice, number(c.speed), number(c.pitch), number(c.volume),
                                  number(c.intonation), number(c.quality));
    return saveWholeFile(path, text.toUtf8(), SafeSaveFile::Options::ownFile());
}

QStringList installedVoices(const QString &root)
{
    QStringList voices;
    // Empty when the folder does not exist, which gives an empty list.
    const QString base = QFileInfo(root).canonicalFilePath();
    if (base.isEmpty())
        return voices;
    // The name is tested here rather than by a name filter, which would compile a regular
    // expression (and load its library) on every start.
    QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
    int seen = 0;
    while (it.hasNext() && seen < MaxVoices) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String(".htsvoice")))
            continue;
        ++seen;
        // Depth is the number of slashes beyond the base: base/a/b/c/x.htsvoice has 4 and is
        // taken, one folder deeper is skipped.
        if (path.count(u'/') - base.count(u'/') > MaxFolderDepth)
            continue;
        if (it.fileInfo().isFile())
            voices.append(path);
    }
    // The iterator promises no order; sorting makes the first voice, the dialog's fallback,
    // predictable.
    voices.sort();
    return voices;
}

} // namespace faruna
