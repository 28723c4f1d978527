// Every refusal of the control interface: a foreign Host or Origin, a missing or wrong token,
// oversized and badly framed requests, silent clients, too many connections. Each is a 4xx
// JSON answer in both languages (or a closed connection), nothing on the display changes, and
// the server goes on answering.

#include "ControlRig.h"

#include <QNetworkInterface>

using namespace faruna;
using namespace faruna::test;

namespace {

// Valid JSON of 24 bytes, so a refused request that carries it is refused for its headers and not
// for its body.
const QByteArray StepBody = R"({"direction": "forward"})";

} // namespace

// Sends one table of bad requests to one running server and compares the display model before and
// after. Using the same rig for all rows also shows that a refusal does not keep the next request
// from being answered.
TEST(ControlSecurity, RefusedRequestsChangeNothing)
{
    ControlRig c;
    // A route has to be set first. With one set, a step that slipped through would move the record
    // from 1 to 2 and show up in the checks at the end; without one, stepping is refused anyway.
    ASSERT_EQ(c.post("route", R"({"route": "123"})").status, 200);
    // Read after the route is set, since setting it changes the model too.
    const quint64 sequence = c.rig.model.state().sequence;
    const QByteArray port = QByteArray::number(c.port);
    const QByteArray bearer = "Authorization: Bearer " + QByteArray(ControlRig::Token) + "\r\n";
    // Builds the request by hand so that a row can spoil one part of it. Each header passed in
    // must end with its own CRLF, because the blank line that closes the head comes after
    // Content-Length. That length is always counted from the body, so a row that adds a
    // Content-Length of its own sends the header twice.
    auto raw = [&](const QByteArray &host, const QByteArray &headers, const QByteArray &body) {
        return "POST /api/v1/step HTTP/1.1\r\nHost: " + host + "\r\n" + headers +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    // The size rows are computed rather than typed: the large body is 64 * 1024 + 1 = 65537
    // spaces, one byte over 64 KiB, and the large head carries 9000 bytes of padding in one
    // header.
    const struct
    {
        const char *name;
        QByteArray request;
        int status;
        // The code a program can test for, compared apart from the status because several rows
        // share one: 400 stands for bad_json, unknown_field, bad_request and out_of_range.
        const char *code;
    } cases[] = {
        {"DNS rebinding", raw("evil.example:" + port, bearer, StepBody), 421, "bad_host"},
        {"no port", raw("127.0.0.1", bearer, StepBody), 421, "bad_host"},
        {"another site's page",
         raw("127.0.0.1:" + port, bearer + "Origin: http://evil.example\r\n", StepBody), 403,
         "bad_origin"},
        {"no token", raw("127.0.0.1:" + port, "", StepBody), 401, "unauthorized"},
        {"wrong token",
         raw("127.0.0.1:" + port, "Authorization: Bearer " + QByteArray(64, 'f') + "\r\n",
             StepBody),
         401, "unauthorized"},
        {"token as Basic",
         raw("127.0.0.1:" + port, "Authorization: Basic " + QByteArray(ControlRig::Token) + "\r\n",
             StepBody),
         401, "unauthorized"},
        {"bad JSON", raw("127.0.0.1:" + port, bearer, "{direction: forward}"), 400, "bad_json"},
        {"unknown field", raw("127.0.0.1:" + port, bearer, R"({"direction": "forward", "x": 1})"),
         400, "unknown_field"},
        {"GET a command", "GET /api/v1/step HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n", 405,
         "method_not_allowed"},
        {"POST the state",
         "POST /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nContent-Length: 0\r\n\r\n",
         405, "method_not_allowed"},
        {"unknown command",
         "POST /api/v1/fly HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n" + bearer +
             "Content-Length: 2\r\n\r\n{}",
         404, "unknown_command"},
        {"body too large", raw("127.0.0.1:" + port, bearer, QByteArray(64 * 1024 + 1, ' ')), 413,
         "body_too_large"},
        {"chunked body",
         "POST /api/v1/step HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n" + bearer +
             "Transfer-Encoding: chunked\r\n\r\n5\r\n{...}\r\n0\r\n\r\n",
         411, "length_required"},
        // A second header the server decides by, whatever the first says, before anything runs.
        {"a second Host", raw("127.0.0.1:" + port, bearer + "Host: evil.example\r\n", StepBody),
         400, "bad_request"},
        {"a second Origin",
         raw("127.0.0.1:" + port,
             bearer + "Origin: http://127.0.0.1:" + port + "\r\nOrigin: http://evil.example\r\n",
             StepBody),
         400, "bad_request"},
        {"a second token", raw("127.0.0.1:" + port, bearer + bearer, StepBody), 400, "bad_request"},
        {"the length twice",
         raw("127.0.0.1:" + port,
             bearer + "Content-Length: " + QByteArray::number(StepBody.size()) + "\r\n", StepBody),
         400, "bad_request"},
        {"head too large",
         "GET /api/v1/state HTTP/1.1\r\nX-Pad: " + QByteArray(9000, 'a') + "\r\n\r\n", 431,
         "headers_too_large"},
        {"websocket from another site",
         "GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:" + port +
             "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
             "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nOrigin: "
             "http://evil.example\r\n\r\n",
         403, "bad_origin"},
        {"websocket to a rebound name",
         "GET /panel/stream HTTP/1.1\r\nHost: evil.example:" + port +
             "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
             "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
         421, "bad_host"},
        {"panel page at a huge scale",
         "GET /panel?scale=16 HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n", 400,
         "out_of_range"},
        {"panel page with a script for a colour",
         "GET /panel?background=%3Cscript%3E HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n", 400,
         "out_of_range"},
    };
    // The checks inside are EXPECTs, so one failing row does not hide the rows after it; the trace
    // names the row.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        const Reply reply = exchange(c.port, k.request);
        EXPECT_EQ(reply.status, k.status) << reply.head.toStdString();
        EXPECT_EQ(reply.errorCode(), QLatin1String(k.code));
        // If the answer has no error object this is an empty one, and the two message checks below
        // fail instead of crashing.
        const QJsonObject error = reply.json()["error"].toObject();
        EXPECT_FALSE(error["message"].toString().isEmpty());
        EXPECT_FALSE(error["message_en"].toString().isEmpty());
        // The token is never repeated back.
        EXPECT_FALSE(reply.body.contains(ControlRig::Token));
    }
    // One comparison after the loop is enough, as a change made by an earlier row would still show
    // in the number.
    EXPECT_EQ(c.rig.model.state().sequence, sequence);
    EXPECT_EQ(c.rig.model.state().record, 1);
    // Reading stays open to programs on this machine, and still works.
    EXPECT_EQ(c.get("/api/v1/state").status, 200);
    // The counterpart of the bad_origin row: an Origin naming the server's own address and port is
    // let through.
    EXPECT_EQ(c.get("/api/v1/state", "Origin: http://127.0.0.1:" + port + "\r\n").status, 200);
    // The body used in the refused rows is accepted once the headers are right.
    EXPECT_EQ(c.post("step", StepBody).status, 200);
}

TEST(ControlSecurity, ListensOnTheLoopbackOnly)
{
    ControlRig c;
    QTcpSocket v6;
    // A machine without IPv6 loopback cannot connect here, and the check is then skipped rather
    // than failed.
    if (connectTo(v6, c.port, QHostAddress::LocalHostIPv6)) {
        // The address inside the request has to match the one connected to. In a Host header an
        // IPv6 address stands in brackets, which keeps its colons apart from the one before the
        // port.
        v6.write(requestBytes("GET", "/api/v1/state", c.port).replace("127.0.0.1", "[::1]"));
        EXPECT_EQ(readReply(v6).status, 200);
    }
    // The machine's other addresses have nobody listening at the port.
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        // Loopback is where the server is meant to answer, and link-local addresses are left out
        // of the check. On a machine with no further address the loop tests nothing and passes.
        if (address.isLoopback() || address.isLinkLocal())
            continue;
        SCOPED_TRACE(address.toString().toStdString());
        QTcpSocket outside;
        EXPECT_FALSE(connectTo(outside, c.port, address));
    }
}

TEST(ControlSecurity, SilentAndSlowClientsAreClosed)
{
    ControlRig c(true, 300);
    QTcpSocket silent;
    ASSERT_TRUE(connectTo(silent, c.port));
    QTcpSocket slow;
    ASSERT_TRUE(connectTo(slow, c.port));
    // Stops in the middle of a header name, so the blank line that ends a head never comes.
    slow.write("GET /api/v1/state HTTP/1.1\r\nHo");
    EXPECT_TRUE(waitFor([&] { return silent.state() == QAbstractSocket::UnconnectedState; }, 3000));
    // The client that began a request is told 408 before its connection closes; for the silent one
    // just the closing is checked.
    const Reply reply = readReply(slow, 3000);
    EXPECT_EQ(reply.status, 408);
    EXPECT_TRUE(waitFor([&] { return slow.state() == QAbstractSocket::UnconnectedState; }, 3000));
    EXPECT_TRUE(waitFor([&] { return c.server.openConnections() == 0; }));
}

TEST(ControlSecurity, ConnectionsBeyondTheBoundAreTurnedAway)
{
    ControlRig c(true, 10'000, 4);
    // Held by pointer because a QTcpSocket can be neither copied nor moved into a vector.
    std::vector<std::unique_ptr<QTcpSocket>> open;
    for (int i = 0; i < 4; ++i) {
        open.push_back(std::make_unique<QTcpSocket>());
        ASSERT_TRUE(connectTo(*open.back(), c.port));
    }
    // A client can count as connected before the server has accepted it. Waiting for the server's
    // own count makes sure all four places are taken when the fifth connection comes.
    ASSERT_TRUE(waitFor([&] { return c.server.openConnections() == 4; }));
    const Reply turnedAway = c.get("/api/v1/state");
    EXPECT_EQ(turnedAway.status, 503);
    EXPECT_EQ(turnedAway.errorCode(), QStringLiteral("too_many_connections"));
    // Destroying the sockets closes them. The wait that follows is needed because the server
    // learns of it later, and a request sent too early could still meet a full house.
    open.clear();
    ASSERT_TRUE(waitFor([&] { return c.server.openConnections() == 0; }));
    EXPECT_EQ(c.get("/api/v1/state").status, 200);
}

TEST(ControlSecurity, TenThousandConnectionsOpenedAndDroppedLeaveNothingBehind)
{
    ControlRig c;
    for (int i = 0; i < 10'000; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, c.port);
        // True for rounds 0, 3, 6 and so on up to 9999, which is 3334 of the 10,000.
        if (i % 3 == 0)
            socket.write("GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1:1\r\n"); // half a request
        // Unlike a normal close, abort drops the connection at once and does not wait for buffered
        // data to be written.
        socket.abort();
        // Events run in 200 of the rounds (0, 50, up to 9950), so openings and closings pile up in
        // between and are handled in bursts.
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    EXPECT_TRUE(waitFor([&] { return c.server.openConnections() == 0; }, 20'000))
        << c.server.openConnections();
    EXPECT_EQ(c.get("/api/v1/state").status, 200);
}
