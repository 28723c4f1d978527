#include "ConnectionWatch.h"

#include "control/ControlError.h"
#include "control/HttpReply.h"

#include <QTcpSocket>

namespace faruna {

ConnectionWatch::ConnectionWatch(QTcpSocket &socket, int idleMs)
    : QObject(&socket), m_socket(socket)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleMs);
    connect(&m_idle, &QTimer::timeout, this, &ConnectionWatch::idleTimeout);
    connect(&socket, &QTcpSocket::readyRead, this, &ConnectionWatch::look);
    m_idle.start();
}

void ConnectionWatch::look()
{
    // The server reads everything there is at each readyRead, so what is there now is new.
    const qint64 available = m_socket.bytesAvailable();
    if (available <= 0)
        return;
    const QByteArray bytes = m_socket.peek(available);
    const RequestGate::Outcome outcome = m_gate.feed(bytes);
    switch (outcome.verdict) {
    case RequestGate::Verdict::Pass:
        if (outcome.completed > 0)
            m_idle.start();
        return;
    case RequestGate::Verdict::Upgrade:
        // A WebSocket's own keep-alive and the stream's bounds take over.
        m_idle.stop();
        disconnect(&m_socket, &QTcpSocket::readyRead, this, &ConnectionWatch::look);
        return;
    default:
        refuse(outcome.verdict);
    }
}

void ConnectionWatch::refuse(RequestGate::Verdict verdict)
{
    m_idle.stop();
    // Nobody else reads this connection any more: what came stays unread and goes with it.
    disconnect(&m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    const ControlError error =
        verdict == RequestGate::Verdict::HeadTooLarge   ? ControlError::headersTooLarge()
        : verdict == RequestGate::Verdict::BodyTooLarge ? ControlError::bodyTooLarge()
        : verdict == RequestGate::Verdict::NoLength     ? ControlError::lengthRequired()
                                                        : ControlError::badRequest();
    HttpReply::send(&m_socket, HttpReply::error(error, true), true);
    // A client that never reads its answer does not keep the connection.
    QTimer::singleShot(2000, &m_socket, [socket = &m_socket] { socket->abort(); });
}

void ConnectionWatch::idleTimeout()
{
    if (m_gate.midRequest()) {
        disconnect(&m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
        HttpReply::send(&m_socket, HttpReply::error(ControlError::timedOut(), true), true);
        QTimer::singleShot(2000, &m_socket, [socket = &m_socket] { socket->abort(); });
        return;
    }
    m_socket.abort();
}

} // namespace faruna
