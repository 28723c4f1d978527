/*
 * Turns each accepted descriptor into a socket and either answers it with an error at the shared
 * bound or counts it, has it watched and queues it as a pending connection. A place in the budget
 * is given back when the socket object is destroyed, not when it disconnects, so whoever takes the
 * socket must delete it.
 */
#include "GatedTcpServer.h"

#include "control/ConnectionWatch.h"
#include "control/ControlError.h"
#include "control/HttpReply.h"

#include <QTcpSocket>
#include <QTimer>

namespace faruna {

GatedTcpServer::GatedTcpServer(std::shared_ptr<Budget> budget, int idleMs, QObject *parent)
    : QTcpServer(parent), m_budget(std::move(budget)), m_idleMs(idleMs)
{
}

void GatedTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setReadBufferSize(ReadBufferBytes);
    if (m_budget->open >= m_budget->max) {
        ++m_budget->refused;
        HttpReply::send(socket, HttpReply::error(ControlError::tooManyConnections(), true), true);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The refused socket is neither counted nor queued, so it must free itself: on
        // disconnection, or after two seconds if the client never finishes closing.
        QTimer::singleShot(2000, socket, &QObject::deleteLater);
        return;
    }
    ++m_budget->open;
    // The budget outlives every socket that counts against it.
    connect(socket, &QObject::destroyed, [budget = m_budget] { --budget->open; });
    new ConnectionWatch(*socket, m_idleMs);
    addPendingConnection(socket);
}

} // namespace faruna
