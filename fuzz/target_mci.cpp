// The multimedia command strings, as code page 932 bytes. A command that parses must say the
// same when it is written out again in the plain form, and running one that names no open
// device must fail cleanly.

#include "FuzzSupport.h"
#include "common/Cp932.h"
#include "sound/mci.h"

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

namespace {

QString plainForm(const mci::Command &command)
{
    const QString wait = command.wait ? QStringLiteral(" wait") : QString();
    switch (command.verb) {
    case mci::Command::Verb::Open:
        return QStringLiteral("open \"%1\" type %2 alias %3%4")
            .arg(command.path,
                 command.type == mci::DeviceType::Sequencer ? QStringLiteral("sequencer")
                                                            : QStringLiteral("waveaudio"),
                 command.alias, wait);
    case mci::Command::Verb::Play:
        return QStringLiteral("play %1 from 0%2").arg(command.alias, wait);
    case mci::Command::Verb::Stop:
        return QStringLiteral("stop ") + command.alias;
    case mci::Command::Verb::Close:
        return QStringLiteral("close ") + command.alias;
    }
    return {};
}

bool same(const mci::Command &a, const mci::Command &b)
{
    return a.verb == b.verb && a.alias == b.alias && a.path == b.path && a.type == b.type &&
           a.wait == b.wait;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const auto command = mci::parseCommand(fromCp932(bytes));
    if (!command) {
        fuzz::check(mciSendString(bytes) == mci::UnrecognizedCommand,
                    "a command that does not parse is unrecognised");
        return 0;
    }
    fuzz::check(!command->alias.isEmpty(), "a command names an alias");
    fuzz::check(!command->alias.contains(u'"'), "an alias holds no quote");
    fuzz::check(command->verb != mci::Command::Verb::Open || !command->path.isEmpty(),
                "open names a file");
    const QString again = plainForm(*command);
    const auto reparsed = mci::parseCommand(again);
    fuzz::check(reparsed && same(*reparsed, *command), "the plain form parses to the same command",
                again);

    // Nothing is open here, so every device command fails on its alias; opening would read
    // whatever file the input names, which the wave and MIDI targets cover.
    if (command->verb != mci::Command::Verb::Open) {
        fuzz::check(mciSendString(bytes) == mci::UnknownAlias, "no device is open under any alias");
    }
    return 0;
}
