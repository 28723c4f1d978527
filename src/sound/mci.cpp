/*
 * Runs the command strings: each is decoded from code page 932, parsed into a Command and carried
 * out on one process-wide table of open devices. An open adds a device under its case-folded
 * alias, play and stop look it up there, and close takes it out again. A play that waits lets
 * event handlers run, and these may send commands of their own, so it follows its device by serial
 * number and not by pointer. The table has no lock, so commands belong on one thread.
 */
#include "mci.h"

#include "AudioMixer.h"
#include "MciDevice.h"
#include "SequencerDevice.h"
#include "WaveAudioDevice.h"
#include "common/Cp932.h"
#include "common/Wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <vector>

namespace faruna {

namespace {

// How much longer than its own length a "play ... wait" may block before giving up, should the
// audio device stop taking samples.
constexpr qint64 WaitSlackMs = 5000;

constexpr auto Insensitive = QRegularExpression::CaseInsensitiveOption;

// One open device. The table owns it through `device` until a close moves it out.
struct Entry
{
    QString key; // the alias, case-folded
    // Tells apart two devices opened one after the other under the same alias. Numbers handed out
    // by add() start at 1, so 0 marks an entry that was never added.
    std::uint64_t serial = 0;
    std::unique_ptr<MciDevice> device;
};

// Holds the entries in a vector, so a pointer from find() or findSerial() is good only until the
// next add or close, which may move or destroy the entries.
class DeviceTable
{
public:
    DeviceTable()
    {
        // Devices hand their voices back to the mixer, which must therefore outlive the table.
        AudioMixer::instance();
    }

    // Folds the alias as add() did, so "BUSs1" finds what was opened as "BusS1". Null when nothing
    // is open under it.
    Entry *find(const QString &alias)
    {
        const QString key = alias.toCaseFolded();
        for (Entry &entry : m_entries) {
            if (entry.key == key)
                return &entry;
        }
        return nullptr;
    }

    Entry *findSerial(std::uint64_t serial)
    {
        for (Entry &entry : m_entries) {
            if (entry.serial == serial)
                return &entry;
        }
        return nullptr;
    }

    // Does not look for a duplicate: open() has to check the alias first, or find() would go on
    // returning the older entry.
    void add(const QString &alias, std::unique_ptr<MciDevice> device)
    {
        m_entries.push_back({alias.toCaseFolded(), m_nextSerial++, std::move(device)});
    }

    void close(const QString &alias)
    {
        const QString key = alias.toCaseFolded();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->key == key) {
                // The device leaves the table before it is closed, so the alias is already free
                // while close() runs. The erase invalidates the iterator, hence the return without
                // another step of the loop.
                std::unique_ptr<MciDevice> device = std::move(it->device);
                m_entries.erase(it);
                device->close();
                return;
            }
        }
    }

    void closeAll()
    {
        // The swap empties the table first: the loop runs over a local list that no other command
        // can change, and lookups find nothing from here on.
        std::vector<Entry> entries;
        entries.swap(m_entries);
        for (Entry &entry : entries)
            entry.device->close();
    }

    int count() const { return int(m_entries.size()); }

private:
    std::vector<Entry> m_entries;
    std::uint64_t m_nextSerial = 1;
};

DeviceTable &table()
{
    static DeviceTable instance;
    return instance;
}

// An empty function means nobody is watching; mciSendString() tests for that before calling it.
mci::CommandObserver &observer()
{
    static mci::CommandObserver instance;
    return instance;
}

// The command came through code page 932, which folds a few characters together (the wave
// dash and the full-width tilde, ...), and a Linux file name may hold characters it lacks. A
// part of the path that does not exist is therefore matched against the names in its folder
// that encode to the same bytes.
QString resolvePath(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    // Rebuilds the path one part at a time, keeping each part that exists as written and searching
    // the folder only for one that does not.
    const QStringList parts = path.split(u'/');
    QString current = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        // Adds a slash only where one is missing: "/" and "a" give "/a", then "b" gives "/a/b". An
        // empty start stays empty, which keeps a relative path relative.
        const QString prefix =
            current.isEmpty() || current.endsWith(u'/') ? current : current + u'/';
        if (QFileInfo::exists(prefix + part)) {
            current = prefix + part;
            continue;
        }
        const QByteArray wanted = toCp932(part);
        QDir folder(current.isEmpty() ? QStringLiteral(".") : current);
        QStringList names =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Several names may encode to the same bytes; sorting makes the choice among them the same
        // each time.
        names.sort();
        const auto match = std::find_if(names.cbegin(), names.cend(), [&](const QString &name) {
            return toCp932(name) == wanted;
        });
        // One unmatched part gives back the whole path as it came, without the parts already
        // replaced.
        if (match == names.cend())
            return path;
        current = prefix + *match;
    }
    return current;
}

// Each failure returns before the add at the end, so a failed open leaves the table as it was.
int open(const mci::Command &command)
{
    if (table().find(command.alias))
        return mci::AliasInUse;
    // Has to come before the Wave file is opened: WaveAudioDevice::open() also gives nothing for a
    // closed mixer, which would then be reported as CannotOpenFile.
    if (!AudioMixer::instance().open())
        return mci::NoAudioDevice;
    const QString path = resolvePath(command.path);
    std::unique_ptr<MciDevice> device;
    if (command.type == mci::DeviceType::WaveAudio) {
        device = WaveAudioDevice::open(path);
        if (!device)
            return mci::CannotOpenFile;
    } else {
        SequencerDevice::Failure failure = SequencerDevice::Failure::None;
        device = SequencerDevice::open(path, failure);
        switch (failure) {
        case SequencerDevice::Failure::None:
            break;
        case SequencerDevice::Failure::BadFile:
            return mci::CannotOpenFile;
        case SequencerDevice::Failure::NoSynthesiser:
            return mci::NoSoundFont;
        case SequencerDevice::Failure::NoFreeSlot:
            return mci::TooManyDevices;
        }
    }
    table().add(command.alias, std::move(device));
    return mci::NoError;
}

int play(const mci::Command &command)
{
    Entry *entry = table().find(command.alias);
    if (!entry)
        return mci::UnknownAlias;
    entry->device->play();
    if (!command.wait)
        return mci::NoError;
    // The windows keep repainting meanwhile; a handler run by the wait may close or replace this
    // very device, which ends the wait too.
    const std::uint64_t serial = entry->serial;
    // A sound of 3200 ms is given up after 8200 ms.
    const QDeadlineTimer deadline(qint64(entry->device->lengthMs()) + WaitSlackMs);
    // Looks the device up afresh at each check, as `entry` may dangle once a handler has opened or
    // closed something. Running into the deadline still counts as NoError.
    blockingWaitUntil([serial, deadline] {
        Entry *playing = table().findSerial(serial);
        return !playing || !playing->device->holdsWait() || deadline.hasExpired();
    });
    return mci::NoError;
}

} // namespace

int mciSendString(const QByteArray &cp932Command)
{
    if (observer())
        observer()(cp932Command);
    const auto command = mci::parseCommand(fromCp932(cp932Command));
    if (!command)
        return mci::UnrecognizedCommand;
    switch (command->verb) {
    case mci::Command::Verb::Open:
        return open(*command);
    case mci::Command::Verb::Play:
        return play(*command);
    case mci::Command::Verb::Stop:
        if (Entry *entry = table().find(command->alias)) {
            entry->device->stop();
            return mci::NoError;
        }
        return mci::UnknownAlias;
    case mci::Command::Verb::Close:
        // Checked here because the table's close() passes over an unknown alias without a word.
        if (!table().find(command->alias))
            return mci::UnknownAlias;
        table().close(command->alias);
        return mci::NoError;
    }
    return mci::UnrecognizedCommand;
}

namespace mci {

std::optional<Command> parseCommand(const QString &text)
{
    static const QRegularExpression openHead(QStringLiteral(R"(^\s*open\s+")"), Insensitive);
    // The alias is matched lazily, so a final "wait" falls to its own group: "My BusS1 wait" gives
    // the alias "My BusS1" with wait set. Spaces inside an alias are kept.
    static const QRegularExpression openTail(
        QStringLiteral(R"(^\s+type\s+(waveaudio|sequencer)\s+alias\s+(.+?)(\s+wait)?\s*$)"),
        Insensitive);
    static const QRegularExpression playCommand(
        QStringLiteral(R"(^\s*play\s+(.+?)\s+from\s+0(\s+wait)?\s*$)"), Insensitive);
    static const QRegularExpression stopCommand(QStringLiteral(R"(^\s*stop\s+(.+?)\s*$)"),
                                                Insensitive);
    static const QRegularExpression closeCommand(QStringLiteral(R"(^\s*close\s+(.+?)\s*$)"),
                                                 Insensitive);

    Command command;
    if (const auto head = openHead.match(text); head.hasMatch()) {
        // For open "a" the path starts at 6 and the last quote is at 7, which gives one character.
        // A lone quote puts `last` before `first`, and an empty path makes them equal; both are
        // refused.
        const qsizetype first = head.capturedEnd(0);
        const qsizetype last = text.lastIndexOf(u'"');
        if (last <= first)
            return std::nullopt;
        const auto tail = openTail.match(QStringView(text).mid(last + 1));
        if (!tail.hasMatch())
            return std::nullopt;
        command.verb = Command::Verb::Open;
        command.path = text.mid(first, last - first);
        command.type = tail.captured(1).compare(u"sequencer", Qt::CaseInsensitive) == 0
                           ? DeviceType::Sequencer
                           : DeviceType::WaveAudio;
        command.alias = tail.captured(2);
        command.wait = tail.hasCaptured(3);
        if (command.path.isEmpty())
            return std::nullopt;
    } else if (const auto match = playCommand.match(text); match.hasMatch()) {
        command.verb = Command::Verb::Play;
        command.alias = match.captured(1);
        command.wait = match.hasCaptured(2);
    } else if (const auto match = stopCommand.match(text); match.hasMatch()) {
        command.verb = Command::Verb::Stop;
        command.alias = match.captured(1);
    } else if (const auto match = closeCommand.match(text); match.hasMatch()) {
        command.verb = Command::Verb::Close;
        command.alias = match.captured(1);
    } else {
        return std::nullopt;
    }
    // Concerns play, stop and close only: the alias of an open is read after the last quote and
    // cannot contain one.
    if (command.alias.contains(u'"'))
        return std::nullopt;
    return command;
}

void setCommandObserver(CommandObserver newObserver)
{
    observer() = std::move(newObserver);
}

bool isOpen(const QString &alias)
{
    return table().find(alias) != nullptr;
}

// An alias that is not open counts as not playing.
bool isPlaying(const QString &alias)
{
    const Entry *entry = table().find(alias);
    return entry && entry->device->isPlaying();
}

bool holdsWait(const QString &alias)
{
    const Entry *entry = table().find(alias);
    return entry && entry->device->holdsWait();
}

int openDeviceCount()
{
    return table().count();
}

void closeAll()
{
    table().closeAll();
}

} // namespace mci
} // namespace faruna
