// What the control interface takes from a request before anything runs: the commands' JSON,
// the framing of a connection's bytes, and who may ask.

#include "control/ControlCommand.h"
#include "control/ControlPolicy.h"
#include "control/RequestGate.h"

#include <gtest/gtest.h>

using namespace faruna;
using Kind = ControlCommand::Kind;

// Runs tables of input through parseCommand, RequestGate and ControlPolicy directly, with no
// server or socket, and compares each result with what its row states. parseCommand returns either
// a ControlCommand or a ControlError, so the tests ask which one it holds before taking it out.
// RequestGate remembers what it was fed, so every row starts with new gates. The ControlPolicy
// checks judge a single header value against the port or token passed beside it.
TEST(ControlCommand, ReadsEveryCommandWhole)
{
    // Sets the kind and leaves the rest at its defaults, so the expected values below also pin
    // those defaults down.
    auto command = [](Kind kind) {
        ControlCommand c;
        c.kind = kind;
        return c;
    };
    ControlCommand route = command(Kind::Route);
    route.route = QStringLiteral("12");
    route.section = QStringLiteral("1");
    // Leading zeros must survive: route and section are text, and 00012 is not turned into 12.
    ControlCommand route5 = route;
    route5.route = QStringLiteral("00012");
    route5.section = QStringLiteral("003");
    ControlCommand back = command(Kind::Step);
    back.direction = StepDirection::Back;
    // No direction is set, so this row holds only while forward is the default.
    ControlCommand forward = command(Kind::Step);
    ControlCommand eraseOn = command(Kind::Erase);
    eraseOn.on = true;
    ControlCommand nightOff = command(Kind::LateNight);
    ControlCommand on2 = command(Kind::Backlight);
    on2.backlight = 2;
    // Backlight off is the default value 0, as on2 is 2.
    ControlCommand off = command(Kind::Backlight);
    ControlCommand stop = command(Kind::Tape);
    stop.tape = TapeAction::Stop;
    ControlCommand scroll = command(Kind::Scroll);
    scroll.speed = 2000;
    scroll.pauseMs = 0;
    // The speed stays unset, so the parser must leave a field that was not sent alone instead of
    // filling one in. Its row sends 1500.0, which counts as a whole number.
    ControlCommand pauseOnly = command(Kind::Scroll);
    pauseOnly.pauseMs = 1500;

    const struct
    {
        const char *name;
        const char *body;
        ControlCommand expected;
    } cases[] = {
        {"route", R"({"route": "12", "section": "1"})", route},
        {"route", R"({"route": "12"})", route}, // section 1 unless told
        {"route", R"({"route": "00012", "section": "003"})", route5},
        {"step", R"({"direction": "back"})", back},
        {"step", R"( {"direction":"forward"} )", forward},
        {"erase", R"({"on": true})", eraseOn},
        {"late-night", R"({"on": false})", nightOff},
        {"backlight", R"({"state": "on2"})", on2},
        {"backlight", R"({"state": "off"})", off},
        {"tape", R"({"action": "stop"})", stop},
        {"scroll", R"({"speed": 2000, "pause": 0})", scroll},
        {"scroll", R"({"pause": 1500.0})", pauseOnly},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.body);
        const auto result = parseCommand(QString::fromLatin1(c.name), QByteArray(c.body));
        // Stops here on an error, because std::get would throw on the wrong alternative. The
        // message is built only on failure, when the result does hold a ControlError.
        ASSERT_TRUE(std::holds_alternative<ControlCommand>(result))
            << std::get<ControlError>(result).english.toStdString();
        EXPECT_EQ(std::get<ControlCommand>(result), c.expected);
    }
}

// The rows separate the grounds for refusal. Broken JSON or a value that is not an object is
// bad_json, while an empty body counts as an object without fields and gives missing_field. Names
// are case-sensitive, so Route is unknown and gets 404.
TEST(ControlCommand, RefusesWhatIsNotACommandWithBothLanguages)
{
    // Many rows sit just past a limit. A route of six digits fails where 00012 passed, and a
    // section of four where 003 passed. Speed 0 and 2001 fail while 2000 passed. 1e300 must be
    // caught as a number before any conversion to an integer, which could not hold it. Full-width
    // digits are digits to Unicode but not here.
    const struct
    {
        const char *name;
        QByteArray body;
        int status;
        const char *code;
    } cases[] = {
        {"route", "{\"route\": \"12\"", 400, "bad_json"},
        {"route", "[1, 2]", 400, "bad_json"},
        {"route", "\"12\"", 400, "bad_json"},
        {"route", "", 400, "missing_field"},
        {"route", R"({"route": 12})", 400, "wrong_type"},
        {"route", R"({"route": "1a"})", 400, "out_of_range"},
        {"route", R"({"route": "１２"})", 400, "out_of_range"}, // full-width digits
        {"route", R"({"route": "123456"})", 400, "out_of_range"},
        {"route", R"({"route": ""})", 400, "out_of_range"},
        {"route", R"({"route": "12", "section": "1000"})", 400, "out_of_range"},
        {"route", R"({"route": "12", "section": "-1"})", 400, "out_of_range"},
        {"route", R"({"route": "12", "sekshon": "1"})", 400, "unknown_field"},
        {"step", R"({"direction": "sideways"})", 400, "out_of_range"},
        {"step", R"({"direction": 1})", 400, "wrong_type"},
        {"step", R"({})", 400, "missing_field"},
        {"erase", R"({"on": "true"})", 400, "wrong_type"},
        {"erase", R"({"on": 1})", 400, "wrong_type"},
        {"backlight", R"({"state": "ON1"})", 400, "out_of_range"},
        {"tape", R"({"action": "rewind"})", 400, "out_of_range"},
        {"scroll", R"({"speed": 0})", 400, "out_of_range"},
        {"scroll", R"({"speed": 2001})", 400, "out_of_range"},
        {"scroll", R"({"speed": 1e300})", 400, "out_of_range"},
        {"scroll", R"({"pause": 3001})", 400, "out_of_range"},
        {"scroll", R"({"pause": 1.5})", 400, "wrong_type"},
        {"scroll", R"({"speed": "fast"})", 400, "wrong_type"},
        {"scroll", R"({})", 400, "missing_field"},
        {"fly", R"({})", 404, "unknown_command"},
        {"Route", R"({"route": "12"})", 404, "unknown_command"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.body.toStdString());
        const auto result = parseCommand(QString::fromLatin1(c.name), c.body);
        ASSERT_TRUE(std::holds_alternative<ControlError>(result));
        const ControlError &error = std::get<ControlError>(result);
        EXPECT_EQ(error.status, c.status);
        EXPECT_EQ(error.code, QLatin1String(c.code));
        // Only the presence of both texts is checked, so their wording can change without touching
        // this table; the status and code are fixed.
        EXPECT_FALSE(error.japanese.isEmpty());
        EXPECT_FALSE(error.english.isEmpty());
    }
}

// Each row is fed once in one piece and once byte by byte, so the outcome cannot depend on how the
// network cuts the stream.
TEST(RequestGate, CountsRequestsAndStopsOversizedOrAmbiguousOnes)
{
    using Verdict = RequestGate::Verdict;
    // One byte over the limit, where the next value is exactly on it. Both are judged from the
    // header alone, since neither row sends a body.
    const QByteArray big = QByteArray::number(RequestGate::MaxBodyBytes + 1);
    const QByteArray most = QByteArray::number(RequestGate::MaxBodyBytes);
    // A request counts as completed once its head and its whole body are in: the pipelined GET
    // ends at its blank line and the POST after the two bytes {}, which makes 2. Host, Origin,
    // Authorization and Content-Length may come only once, even with equal values, since two
    // readers might each pick a different one; Accept may repeat. The 20-digit length does not fit
    // in 64 bits and is malformed, not merely too large. After an upgrade the bytes are WebSocket
    // frames and are not read as a request.
    const struct
    {
        const char *name;
        QByteArray bytes;
        Verdict verdict;
        int completed;
        // True when a request has begun but is not all there. The oversized head is refused while
        // still unfinished, so it stays true in that row.
        bool mid;
    } cases[] = {
        {"one GET", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", Verdict::Pass, 1, false},
        {"two pipelined", "GET / HTTP/1.1\r\n\r\nPOST /x HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}",
         Verdict::Pass, 2, false},
        {"blank lines between", "\r\n\r\nGET / HTTP/1.1\n\n", Verdict::Pass, 1, false},
        {"body not all there", "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\n{}", Verdict::Pass, 0,
         true},
        {"head not all there", "GET / HTTP/1.1\r\nHost:", Verdict::Pass, 0, true},
        {"largest body", "POST / HTTP/1.1\r\nContent-Length: " + most + "\r\n\r\n", Verdict::Pass,
         0, true},
        {"body too large", "POST / HTTP/1.1\r\ncontent-length: " + big + "\r\n\r\n",
         Verdict::BodyTooLarge, 0, false},
        {"head too large", "GET / HTTP/1.1\r\nX: " + QByteArray(RequestGate::MaxHeadBytes, 'a'),
         Verdict::HeadTooLarge, 0, true},
        {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Verdict::NoLength, 0,
         false},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n",
         Verdict::Malformed, 0, false},
        {"same length twice", "POST / HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}",
         Verdict::Malformed, 0, false},
        {"second host", "GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\nhost: evil.example\r\n\r\n",
         Verdict::Malformed, 0, false},
        {"second origin", "GET / HTTP/1.1\r\nOrigin: a\r\nORIGIN: b\r\n\r\n", Verdict::Malformed, 0,
         false},
        {"second token", "GET / HTTP/1.1\r\nAuthorization: a\r\nAuthorization: a\r\n\r\n",
         Verdict::Malformed, 0, false},
        {"other headers twice", "GET / HTTP/1.1\r\nAccept: a\r\nAccept: b\r\n\r\n", Verdict::Pass,
         1, false},
        {"signed length", "POST / HTTP/1.1\r\nContent-Length: +2\r\n\r\n", Verdict::Malformed, 0,
         false},
        {"huge length digits", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
         Verdict::Malformed, 0, false},
        {"folded line", "GET / HTTP/1.1\r\nX: a\r\n b\r\n\r\n", Verdict::Malformed, 0, false},
        {"no colon", "GET / HTTP/1.1\r\nnonsense\r\n\r\n", Verdict::Malformed, 0, false},
        {"websocket",
         "GET /api/v1/events HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n\x81\x05",
         Verdict::Upgrade, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RequestGate whole;
        const RequestGate::Outcome outcome = whole.feed(c.bytes);
        EXPECT_EQ(outcome.verdict, c.verdict);
        EXPECT_EQ(outcome.completed, c.completed);
        EXPECT_EQ(whole.midRequest(), c.mid);
        // Byte by byte, as a slow client sends it, the same.
        RequestGate trickled;
        // An outcome counts only the requests finished by its own feed, so the counts are added
        // up.
        int completed = 0;
        // The view points at the loop variable and is good for this call only. Bytes go on
        // arriving after a refusal, and they must neither change the verdict nor complete a
        // request.
        for (char b : c.bytes)
            completed += trickled.feed(QByteArrayView(&b, 1)).completed;
        EXPECT_EQ(trickled.verdict(), c.verdict);
        EXPECT_EQ(completed, c.completed);
    }
}

// A foreign name can resolve to the loopback address, so the Host header is judged by the name it
// gives, not by where the connection arrived.
TEST(ControlPolicy, TakesOnlyTheLoopbackWithThePortAndNoOtherSite)
{
    // Name and port are compared whole: 18080 ends in the right digits and localhost.evil begins
    // with the right name, yet both are refused. Letter case does not matter, the port may not be
    // left out, and an IPv6 address needs its brackets to be told from the port.
    const struct
    {
        const char *host;
        bool allowed;
    } hosts[] = {
        {"127.0.0.1:8080", true},
        {"localhost:8080", true},
        {"LocalHost:8080", true},
        {"[::1]:8080", true},
        {"127.0.0.1", false},
        {"127.0.0.1:80", false},
        {"127.0.0.1:18080", false},
        {"evil.example:8080", false},
        {"127.0.0.2:8080", false},
        {"localhost.evil:8080", false},
        {"", false},
        {"::1:8080", false},
    };
    for (const auto &h : hosts) {
        SCOPED_TRACE(h.host);
        EXPECT_EQ(ControlPolicy::hostAllowed(QByteArray(h.host), 8080), h.allowed);
    }
    const struct
    {
        // A QByteArray, because it can be null as well as empty: null means the header was not
        // sent and is allowed, while an empty header was sent and is refused. A test with
        // isEmpty() would mix the two up.
        QByteArray origin;
        bool allowed;
    } origins[] = {
        {QByteArray(), true}, // no browser page
        {"http://127.0.0.1:8080", true},
        {"http://localhost:8080", true},
        {"http://[::1]:8080", true},
        {"", false},
        {"null", false},
        {"https://127.0.0.1:8080", false},
        {"http://evil.example", false},
        {"http://127.0.0.1:8081", false},
        {"http://127.0.0.1:8080/", false},
    };
    for (const auto &o : origins) {
        // Names the missing header apart from the empty one, which would otherwise look alike in a
        // failure.
        SCOPED_TRACE(o.origin.isNull() ? "(none)" : o.origin.toStdString());
        EXPECT_EQ(ControlPolicy::originAllowed(o.origin, 8080), o.allowed);
    }
    const QByteArray token = "c0ffee";
    EXPECT_TRUE(ControlPolicy::bearerMatches("Bearer c0ffee", token));
    // The scheme's letter case and a space at the end make no difference.
    EXPECT_TRUE(ControlPolicy::bearerMatches("bearer c0ffee ", token));
    EXPECT_FALSE(ControlPolicy::bearerMatches("Bearer c0ffef", token));
    // The right token followed by one more character: matching only its beginning would let this
    // through.
    EXPECT_FALSE(ControlPolicy::bearerMatches("Bearer c0ffee0", token));
    EXPECT_FALSE(ControlPolicy::bearerMatches("Bearer ", token));
    EXPECT_FALSE(ControlPolicy::bearerMatches("Basic c0ffee", token));
    EXPECT_FALSE(ControlPolicy::bearerMatches("c0ffee", token));
    EXPECT_FALSE(ControlPolicy::bearerMatches(QByteArray(), token));
    // Both sides are empty here, so a plain comparison would call them equal.
    EXPECT_FALSE(ControlPolicy::bearerMatches("Bearer ", QByteArray())); // no token: nothing opens
}
