#pragma once
// The WebSocket clients of one stream of the control interface. Each is dropped when it closes,
// and one that does not read what it is sent (more than MaxQueuedBytes waiting) is closed: a
// stalled client never makes the program hold its messages without end.

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QWebSocket;

namespace faruna {

class WebSocketClients : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MaxQueuedBytes = 4 * 1024 * 1024;

    explicit WebSocketClients(QObject *parent = nullptr) : QObject(parent) {}
    ~WebSocketClients() override;

    // Takes the client.
    QWebSocket *add(std::unique_ptr<QWebSocket> socket);
    int count() const { return int(m_clients.size()); }
    bool empty() const { return m_clients.empty(); }

    bool sendText(QWebSocket *socket, const QByteArray &utf8);
    bool sendBinary(QWebSocket *socket, const QByteArray &bytes);
    void broadcastText(const QByteArray &utf8);

    // Bytes handed to the sockets since the start.
    quint64 bytesSent() const { return m_bytesSent; }

    // Called with each client as it goes (before it is deleted).
    void setOnRemoved(std::function<void(QWebSocket *)> onRemoved)
    {
        m_onRemoved = std::move(onRemoved);
    }

    void closeAll();

private:
    struct Client
    {
        std::unique_ptr<QWebSocket> socket;
        qint64 queued = 0;
    };
    Client *find(QWebSocket *socket);
    bool queue(Client &client, qint64 bytes);
    void remove(QWebSocket *socket);

    std::vector<Client> m_clients;
    quint64 m_bytesSent = 0;
    std::function<void(QWebSocket *)> m_onRemoved;
};

} // namespace faruna
