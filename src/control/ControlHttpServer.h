#pragma once
// Qt's HTTP server with one handler for every request: the control interface answers each
// request itself, on the request's own connection. A request to become a WebSocket comes here
// first too: true lets Qt's WebSocket server take the connection over, false closes it after
// whatever the handler wrote.

#include <QAbstractHttpServer>
#include <functional>

namespace faruna {

class ControlHttpServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    using Handler = std::function<bool(const QHttpServerRequest &, QTcpSocket *)>;

    explicit ControlHttpServer(Handler handler, QObject *parent = nullptr)
        : QAbstractHttpServer(parent), m_handler(std::move(handler))
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        return m_handler(request, socket);
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    Handler m_handler;
};

} // namespace faruna
