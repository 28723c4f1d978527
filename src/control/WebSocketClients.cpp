/*
 * Owns a set of WebSocket connections and limits how much unsent data each may hold. A send looks
 * the socket up, charges the payload to its queue and only then hands it over; bytesWritten lowers
 * that charge again. A client that disconnects, overruns the limit or is closed leaves through
 * remove(), which can run twice for one socket because the second lookup finds nothing.
 */
#include "WebSocketClients.h"

#include <QTimer>
#include <QWebSocket>
#include <algorithm>

namespace faruna {

WebSocketClients::~WebSocketClients()
{
    // Cleared first so that nothing calls back to the owner during teardown; the sockets are then
    // disconnected, as closing them could otherwise reach remove() while m_clients is being
    // destroyed.
    m_onRemoved = {};
    for (Client &client : m_clients)
        client.socket->disconnect(this);
}

QWebSocket *WebSocketClients::add(std::unique_ptr<QWebSocket> socket)
{
    QWebSocket *raw = socket.get();
    // Clients only listen: what they send is read and dropped, in small pieces.
    raw->setMaxAllowedIncomingFrameSize(64 * 1024);
    raw->setMaxAllowedIncomingMessageSize(64 * 1024);
    connect(raw, &QWebSocket::disconnected, this, [this, raw] { remove(raw); });
    connect(raw, &QWebSocket::bytesWritten, this, [this, raw](qint64 written) {
        if (Client *client = find(raw))
            client->queued = std::max<qint64>(0, client->queued - written);
    });
    m_clients.push_back({std::move(socket), 0});
    return raw;
}

WebSocketClients::Client *WebSocketClients::find(QWebSocket *socket)
{
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [socket](const Client &c) { return c.socket.get() == socket; });
    return it == m_clients.end() ? nullptr : &*it;
}

bool WebSocketClients::queue(Client &client, qint64 bytes)
{
    // With 4,000,000 bytes waiting, 194,304 more just fit the 4,194,304 limit; one byte more drops
    // the client.
    if (client.queued + bytes > MaxQueuedBytes) {
        // Copied out because abort() can erase the entry and leave client dangling.
        QWebSocket *socket = client.socket.get();
        socket->abort();
        // abort() may already have removed it through disconnected.
        QTimer::singleShot(0, this, [this, socket] { remove(socket); });
        return false;
    }
    client.queued += bytes;
    m_bytesSent += quint64(bytes);
    return true;
}

bool WebSocketClients::sendText(QWebSocket *socket, const QByteArray &utf8)
{
    Client *client = find(socket);
    if (!client || !queue(*client, utf8.size()))
        return false;
    socket->sendTextMessage(QString::fromUtf8(utf8));
    return true;
}

bool WebSocketClients::sendBinary(QWebSocket *socket, const QByteArray &bytes)
{
    Client *client = find(socket);
    if (!client || !queue(*client, bytes.size()))
        return false;
    socket->sendBinaryMessage(bytes);
    return true;
}

void WebSocketClients::broadcastText(const QByteArray &utf8)
{
    // A failed send can erase from m_clients, so the loop runs over copied pointers.
    std::vector<QWebSocket *> sockets;
    for (const Client &client : m_clients)
        sockets.push_back(client.socket.get());
    for (QWebSocket *socket : sockets)
        sendText(socket, utf8);
}

void WebSocketClients::remove(QWebSocket *socket)
{
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [socket](const Client &c) { return c.socket.get() == socket; });
    if (it == m_clients.end())
        return;
    // Taken out before the erase, so the socket is still alive for m_onRemoved while count()
    // already excludes it.
    std::unique_ptr<QWebSocket> gone = std::move(it->socket);
    m_clients.erase(it);
    gone->disconnect(this);
    if (m_onRemoved)
        m_onRemoved(gone.get());
    // Not inside its own signal.
    gone.release()->deleteLater();
}

void WebSocketClients::closeAll()
{
    while (!m_clients.empty()) {
        QWebSocket *socket = m_clients.back().socket.get();
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        remove(socket);
    }
}

} // namespace faruna
