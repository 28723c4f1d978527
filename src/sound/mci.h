#pragma once
// The multimedia command strings: the small language the sound channels speak to open, play,
// stop and close sound files by alias. Only the commands the channels send are understood:
//
//   open "<path>" type waveaudio alias <alias> wait      (a Wave file)
//   open "<path>" type sequencer alias <alias> wait      (a MIDI file)
//   play <alias> from 0 [wait]                           (wait: returns when it has ended)
//   stop <alias>
//   close <alias>
//
// Keywords and aliases are case-insensitive. The path is everything between the first and the
// last double quote, so a quote inside a file name cannot end it early. Every device plays
// through the one audio mixer.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace faruna {

// Runs one command given in code page 932. Returns 0, or one of mci::Error.
int mciSendString(const QByteArray &cp932Command);

namespace mci {

enum Error : int
{
    NoError = 0,
    UnrecognizedCommand = 1, // an unknown verb, or words in the wrong place
    UnknownAlias,            // no device is open under that alias
    AliasInUse,
    CannotOpenFile, // missing, unreadable, or not of the named type
    NoAudioDevice,
    NoSoundFont,
    TooManyDevices,
};

enum class DeviceType
{
    WaveAudio,
    Sequencer,
};

struct Command
{
    enum class Verb
    {
        Open,
        Play,
        Stop,
        Close,
    };
    Verb verb = Verb::Close;
    QString alias;
    QString path;                            // open
    DeviceType type = DeviceType::WaveAudio; // open
    bool wait = false;                       // open, play
};

// Nothing for a command outside the language above.
std::optional<Command> parseCommand(const QString &command);

// Sees every command as it arrives, before it is parsed (tests record them). Empty removes it.
using CommandObserver = std::function<void(const QByteArray &cp932Command)>;
void setCommandObserver(CommandObserver observer);

bool isOpen(const QString &alias);
bool isPlaying(const QString &alias);
// True while a synchronous play of the alias would still wait.
bool holdsWait(const QString &alias);
int openDeviceCount();

// Closes every open device.
void closeAll();

} // namespace mci
} // namespace faruna
