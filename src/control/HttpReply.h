#pragma once
// The bytes of one HTTP/1.1 response as the control interface sends them: always with a
// Content-Length, never cached, never sniffed into another type.

#include <QByteArray>
#include <QByteArrayView>

class QTcpSocket;

namespace faruna {

struct ControlError;

namespace HttpReply {

QByteArray response(int status, QByteArrayView contentType, QByteArrayView body,
                    bool closeAfter = false);
QByteArray json(int status, QByteArrayView body, bool closeAfter = false);
QByteArray error(const ControlError &error, bool closeAfter = false);

// Writes a response to a socket that is still connected. With closeAfter the connection is
// closed once the response has gone out.
void send(QTcpSocket *socket, const QByteArray &response, bool closeAfter = false);

} // namespace HttpReply
} // namespace faruna
