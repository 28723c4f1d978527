/*
 * Drives a control server over TCP from inside the test's own event loop. ControlRig starts the
 * server on a port the system picks; its requests are built as raw bytes, sent on a fresh
 * connection and collected into a Reply. Each wait goes through one helper that keeps events
 * running, because a blocking wait would also hold up whatever the loop has to serve. The client
 * functions need only a port, so they work against a server in another process too.
 */
#pragma once
// A display rig with the control interface listening on a free loopback port, and a plain HTTP
// client on real sockets that sends exactly the bytes a test writes (Host, Origin and framing
// included) and reads the answer back while the event loop runs.

#include "control/ControlServer.h"
#include "display/DisplayRig.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

namespace faruna::test {

// Runs the event loop until done() or timeoutMs; true when done.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000)
{
    // WaitForMoreEvents sleeps until something happens, so this timer also wakes the loop; without
    // it a condition that never comes true could hang the test.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    while (!done() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Asked once more, so a condition met by the last events still counts after the deadline. A
    // condition must therefore bear being called again.
    return done();
}

// A status of 0 means that no full header arrived, also when the connection failed.
struct Reply
{
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool closed = false;

    // A body that is not a JSON object gives an empty object, and the error code and message are
    // then empty strings.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString errorCode() const
    {
        return json()
            .value(QStringLiteral("error"))
            .toObject()
            .value(QStringLiteral("code"))
            .toString();
    }
    QString message() const
    {
        return json()
            .value(QStringLiteral("error"))
            .toObject()
            .value(QStringLiteral("message"))
            .toString();
    }
};

// Reads one response from a connected socket.
inline Reply readReply(QTcpSocket &socket, int timeoutMs = 5000)
{
    Reply reply;
    QByteArray data;
    qsizetype bodyAt = -1;
    // Stays -1 when the header names no length; the body then runs until the connection closes or
    // the time is up.
    qsizetype length = -1;
    // Runs on each turn of the wait and adds what has arrived. The header is parsed once, as soon
    // as its closing blank line is in.
    auto complete = [&] {
        data += socket.readAll();
        if (bodyAt < 0) {
            const qsizetype end = data.indexOf("\r\n\r\n");
            if (end < 0)
                return socket.state() != QAbstractSocket::ConnectedState;
            bodyAt = end + 4;
            reply.head = data.left(end);
            for (const QByteArray &line : reply.head.split('\n')) {
                // 15 is the length of "content-length:", and trimming drops the carriage return
                // left by the split: "Content-Length: 42\r" gives 42.
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
        }
        return (length >= 0 && data.size() - bodyAt >= length) ||
               socket.state() != QAbstractSocket::ConnectedState;
    };
    waitFor(complete, timeoutMs);
    if (bodyAt >= 0) {
        // In "HTTP/1.1 200 OK" the code starts after nine characters, so this takes "200".
        reply.status = reply.head.mid(9, 3).toInt();
        // After a timeout the body may be shorter than the announced length.
        reply.body = data.mid(bodyAt, length >= 0 ? length : -1);
    }
    reply.closed = socket.state() != QAbstractSocket::ConnectedState;
    return reply;
}

inline QByteArray requestBytes(const QByteArray &method, const QByteArray &path, quint16 port,
                               const QByteArray &body = {}, const QByteArray &headers = {})
{
    // Extra headers are inserted as they are, so each must bring its own line end.
    QByteArray out = method + ' ' + path +
                     " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" + headers;
    // A null body sends no content headers, while an empty one that is not null sends a
    // Content-Length of 0.
    if (!body.isNull())
        out +=
            "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\n";
    return out + "\r\n" + body;
}

inline bool connectTo(QTcpSocket &socket, quint16 port,
                      const QHostAddress &address = QHostAddress::LocalHost)
{
    // This only starts the connection. Falling back to unconnected means it failed, which ends the
    // wait early instead of using up the time.
    socket.connectToHost(address, port);
    return waitFor([&] {
               return socket.state() == QAbstractSocket::ConnectedState ||
                      socket.state() == QAbstractSocket::UnconnectedState;
           }) &&
           socket.state() == QAbstractSocket::ConnectedState;
}

// One request on a connection of its own.
inline Reply exchange(quint16 port, const QByteArray &raw, int timeoutMs = 5000)
{
    QTcpSocket socket;
    if (!connectTo(socket, port))
        return {};
    socket.write(raw);
    return readReply(socket, timeoutMs);
}

class ControlRig
{
public:
    static constexpr const char *Token =
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

    explicit ControlRig(bool withEngine = true, int idleMs = 10'000, int maxConnections = 32)
        : rig(withEngine), server(rig.model, *rig.controller,
                                  [this]() -> FrameSource & { return shown ? *shown : *rig.panel; },
                                  {QStringLiteral("bus"), [this] { return scale; }})
    {
        // Set before listening, so the first connection already meets the token and the limits.
        server.setToken(Token);
        server.setIdleMs(idleMs);
        server.setMaxConnections(maxConnections);
        QString error;
        listening = server.listen(0, &error);
        EXPECT_TRUE(listening) << error.toStdString();
        port = server.port();
    }

    Reply get(const QByteArray &path, const QByteArray &headers = {})
    {
        return exchange(port, requestBytes("GET", path, port, QByteArray(), headers));
    }
    // Sends the right token each time; get sends none unless the test adds it.
    Reply post(const QByteArray &command, const QByteArray &body, const QByteArray &headers = {})
    {
        return exchange(
            port, requestBytes("POST", "/api/v1/" + command, port, body,
                               "Authorization: Bearer " + QByteArray(Token) + "\r\n" + headers));
    }
    QJsonObject state() { return get("/api/v1/state").json(); }

    DisplayRig rig;
    double scale = 1.0;
    // The display the panel page follows; the rig's LED panel while null.
    FrameSource *shown = nullptr;
    // Declared after the rig, the scale and the shown display, since it is built from the rig and
    // its callbacks read the other two; it is also destroyed before them.
    ControlServer server;
    bool listening = false;
    quint16 port = 0;
};

} // namespace faruna::test
