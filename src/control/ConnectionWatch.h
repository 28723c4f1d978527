#pragma once
// Watches one client connection of the control interface before the HTTP server reads it: the
// bytes go through a RequestGate, and a connection whose request is too large or badly framed
// is answered with the error and closed before the server sees it; one that completes no
// request for IdleMs (a slow or silent client) is closed. A connection that has become a
// WebSocket is no longer watched.

#include "control/RequestGate.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace faruna {

class ConnectionWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int IdleMs = 10'000;

    // Connected to the socket's readyRead before anyone else, so it sees every byte first.
    // Owned by the socket.
    explicit ConnectionWatch(QTcpSocket &socket, int idleMs = IdleMs);

    // The server answers a request later (a command waits for the console): no idle
    // closing until it has.
    void holdIdle() { m_idle.stop(); }
    void releaseIdle() { m_idle.start(); }

private:
    void look();
    void refuse(RequestGate::Verdict verdict);
    void idleTimeout();

    QTcpSocket &m_socket;
    RequestGate m_gate;
    QTimer m_idle;
};

} // namespace faruna
