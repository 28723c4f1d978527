// What the control interface reads from a client before anything runs: the framing of a
// connection's bytes (RequestGate), fed in pieces whose sizes come from the input, and the
// command parser (POST /api/v1/<name> bodies), with the Host, Origin and token checks. A
// command that comes out must have every value in range; a gate's refusal must stay.
//
// Input: byte 0 picks the command name, byte 1 the piece size for the gate, the rest is both
// the connection's bytes and the command's body.

#include "FuzzSupport.h"
#include "control/ControlCommand.h"
#include "control/ControlPolicy.h"
#include "control/RequestGate.h"

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

namespace {

bool digits(const QString &text, int most)
{
    if (text.isEmpty() || text.size() > most)
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

void checkCommand(const ControlCommand &c)
{
    using Kind = ControlCommand::Kind;
    if (c.kind == Kind::Route) {
        fuzz::check(digits(c.route, 5), "route is 1..5 digits", c.route);
        fuzz::check(digits(c.section, 3), "section is 1..3 digits", c.section);
    }
    if (c.kind == Kind::Backlight)
        fuzz::check(c.backlight >= 0 && c.backlight <= 2, "backlight state");
    if (c.kind == Kind::Scroll) {
        fuzz::check(c.speed || c.pauseMs, "scroll has a value");
        fuzz::check(!c.speed || (*c.speed >= 1 && *c.speed <= 2000), "speed in range");
        fuzz::check(!c.pauseMs || (*c.pauseMs >= 0 && *c.pauseMs <= 3000), "pause in range");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QStringList names = commandNames() << QStringLiteral("unknown");
    const QString name = names[data[0] % names.size()];
    const int piece = 1 + data[1];
    const QByteArray bytes = fuzz::bytesOf(data + 2, size - 2);

    RequestGate gate;
    RequestGate::Verdict last = RequestGate::Verdict::Pass;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const RequestGate::Outcome outcome = gate.feed(
            QByteArrayView(bytes).sliced(at, std::min<qsizetype>(piece, bytes.size() - at)));
        fuzz::check(outcome.completed >= 0, "completed count");
        fuzz::check(last == RequestGate::Verdict::Pass || outcome.verdict == last,
                    "a refusal stays");
        last = outcome.verdict;
    }

    const auto command = parseCommand(name, bytes);
    if (const auto *c = std::get_if<ControlCommand>(&command)) {
        checkCommand(*c);
    } else {
        const ControlError &error = std::get<ControlError>(command);
        fuzz::check(error.status >= 400 && error.status < 500, "a 4xx refusal");
        fuzz::check(!error.japanese.isEmpty() && !error.english.isEmpty(), "both languages");
        fuzz::check(!error.toJson().isEmpty(), "error JSON");
    }

    ControlPolicy::hostAllowed(bytes, 47924);
    ControlPolicy::originAllowed(bytes, 47924);
    const bool matches = ControlPolicy::bearerMatches(bytes, "0123456789abcdef");
    fuzz::check(!matches || bytes.trimmed().endsWith("0123456789abcdef"),
                "bearer match is the token");
    return 0;
}
