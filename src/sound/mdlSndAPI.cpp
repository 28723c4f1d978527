/*
 * Turns a request to play a file into command strings and sends them to mciSendString in code page
 * 932. The alias of a channel is the program name followed by the channel: "Bus" and "S1" give
 * "BusS1".
 */
#include "mdlSndAPI.h"

#include "common/Cp932.h"
#include "common/FileSystem.h"
#include "common/Wait.h"
#include "mci.h"

#include <thread>

namespace faruna::mdlSndAPI {

namespace {

QString &name()
{
    static QString instance;
    return instance;
}

// Results are ignored: a sound that cannot play is no reason to stop the bus.
void send(const QString &command)
{
    mciSendString(toCp932(command));
}

} // namespace

void setProgramName(const QString &programName)
{
    name() = programName;
}

QString programName()
{
    return name();
}

void PlaySoundFile(const QString &path, const QString &channel, std::int16_t wait,
                   std::int16_t pause)
{
    if (path.isEmpty() || !FileExists(path))
        return;
    const QString alias = name() + channel;
    // An open under an alias still in use is refused, so the old sound must go first. This happens
    // before the type is known: an unsupported file silences the channel too.
    send(QStringLiteral("close ") + alias);

    const QString extension = path.right(3).toUpper().trimmed();
    QString type;
    if (extension == u"WAV")
        type = QStringLiteral("waveaudio");
    else if (extension == u"MID")
        type = QStringLiteral("sequencer");
    else
        return;
    send(QStringLiteral("open \"") + path + QStringLiteral("\" type ") + type +
         QStringLiteral(" alias ") + alias + QStringLiteral(" wait"));

    // If the open failed, the play returns at once, but the pause is still kept.
    if (wait != 0) {
        send(QStringLiteral("play ") + alias + QStringLiteral(" from 0 wait"));
        // A negative pause would have meant an endless sleep; it waits nothing instead.
        blockingWait(std::max<int>(pause, 0));
    } else {
        send(QStringLiteral("stop ") + alias);
        send(QStringLiteral("play ") + alias + QStringLiteral(" from 0"));
        std::this_thread::yield();
    }
}

// Closing a channel with nothing open only yields an ignored error.
void CloseAllSounds()
{
    for (const char *channel : {"S1", "S2", "S3", "S4"})
        send(QStringLiteral("close ") + name() + QLatin1String(channel));
}

} // namespace faruna::mdlSndAPI
