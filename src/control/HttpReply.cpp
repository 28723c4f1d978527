/*
 * Puts a whole response, head and body, into one byte array and writes it to a socket. json() and
 * error() only choose the type and the body and end in response(), so the headers are the same for
 * all. Marking a response as the last one and closing the socket are separate steps: closeAfter
 * must be given to both response() and send().
 */
#include "HttpReply.h"

#include "control/ControlError.h"

#include <QTcpSocket>

namespace faruna::HttpReply {

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 421:
        return "Misdirected Request";
    case 426:
        return "Upgrade Required";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        // Clients go by the number, so a code not listed gets a general phrase: 204 gives OK, 500
        // gives Error.
        return status < 400 ? "OK" : "Error";
    }
}

} // namespace

QByteArray response(int status, QByteArrayView contentType, QByteArrayView body, bool closeAfter)
{
    QByteArray out;
    out.reserve(body.size() + 256);
    out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    out += "Content-Type: " + contentType.toByteArray() + "\r\n";
    // The length is in bytes, so the body must be in its final encoding. It tells the client where
    // the response ends on a connection that stays open.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\n";
    out += "X-Content-Type-Options: nosniff\r\n";
    // HTTP requires a 401 to name the scheme that is asked for.
    if (status == 401)
        out += "WWW-Authenticate: Bearer\r\n";
    if (closeAfter)
        out += "Connection: close\r\n";
    out += "\r\n";
    out += body;
    return out;
}

QByteArray json(int status, QByteArrayView body, bool closeAfter)
{
    return response(status, "application/json; charset=utf-8", body, closeAfter);
}

QByteArray error(const ControlError &error, bool closeAfter)
{
    return json(error.status, error.toJson(), closeAfter);
}

void send(QTcpSocket *socket, const QByteArray &response, bool closeAfter)
{
    // A client that has gone is normal here: the response is dropped without a report.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write(response);
    // disconnectFromHost() first sends what is still waiting to be written, so the response is not
    // cut off.
    if (closeAfter)
        socket->disconnectFromHost();
}

} // namespace faruna::HttpReply
