/*
 * Goes through a list of places, the default ones or a replacement held in one static list, and
 * keeps those whose file opens and starts with the right signature. The list is read afresh on
 * each search, so a replacement counts from the next call.
 */
#include "SoundFont.h"

#include "common/FileSystem.h"

#include <QFile>

namespace faruna {

namespace {

QStringList &overridden()
{
    static QStringList places;
    return places;
}

// RIFF....sfbk: the signature of a SoundFont 2 file.
bool looksLikeSoundFont(const QString &path)
{
    QFile file(path);
    if (!openRegularFile(file))
        return false;
    const QByteArray head = file.read(12);
    // A file under 12 bytes is refused; bytes 4 to 7, the RIFF size, are not compared.
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "sfbk";
}

} // namespace

QStringList defaultSoundFontPlaces()
{
    return {QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2"),
            QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2"),
            QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")};
}

void setSoundFontPlaces(const QStringList &paths)
{
    overridden() = paths;
}

QStringList soundFontPlaces()
{
    return overridden().isEmpty() ? defaultSoundFontPlaces() : overridden();
}

QStringList findSoundFonts()
{
    QStringList found;
    for (const QString &path : soundFontPlaces()) {
        if (looksLikeSoundFont(path))
            found.append(path);
    }
    return found;
}

} // namespace faruna
