#pragma once
// The local control interface of one display model: an HTTP server on this machine's loopback
// (127.0.0.1 and ::1) for programs beside the simulator, with
//   GET  /api/v1/state            what the display shows, as JSON
//   POST /api/v1/<command>        route, step, erase, backlight, late-night, tape, scroll
//   GET  /api/v1/events           a WebSocket with one JSON event per change of the display
//   GET  /panel                   the live panel page for browser sources, with /panel.js and
//                                 its stream /panel/stream
// Reading is open to every program on this machine; commands need the model's token. Requests
// for another host name or from another site's page are refused. Commands run through the
// display's controller, as the console's own controls run them.

#include "control/ControlEndpoint.h"
#include "control/GatedTcpServer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QHttpServerRequest;
class QTcpSocket;
class QWebSocket;

namespace faruna {

struct ControlCommand;
class ControlHttpServer;
class DisplayController;
class DisplayModel;
class FrameSource;
class PanelStream;
class WebSocketClients;
struct CommandResult;

class ControlServer : public QObject, public ControlEndpoint
{
    Q_OBJECT

public:
    struct Context
    {
        QString model;
        // The scale the panel window shows now.
        std::function<double()> scale;
    };

    // frames gives the display the panel page shows: asked again whenever the page looks, so
    // the page follows the display of the kind in use.
    ControlServer(DisplayModel &model, DisplayController &controller,
                  std::function<FrameSource &()> frames, Context context,
                  QObject *parent = nullptr);
    ~ControlServer() override;

    // Listens on 127.0.0.1 and, where the machine has it, ::1 at port (0: a free port, the same
    // on both). False with a Japanese reason when 127.0.0.1 cannot be had.
    bool listen(quint16 port, QString *error = nullptr) override;
    void close() override;
    bool isListening() const override;
    quint16 port() const override { return m_port; }

    // The model's token; commands need it as "Authorization: Bearer <token>". Empty refuses
    // every command.
    void setToken(const QByteArray &token) override { m_token = token; }

    // Bounds, for tests: before listen().
    void setIdleMs(int ms) { m_idleMs = ms; }
    void setMaxConnections(int count) { m_budget->max = count; }

    int openConnections() const { return m_budget->open; }
    int refusedConnections() const { return m_budget->refused; }
    int eventClients() const;
    int panelClients() const;
    quint64 panelBytesSent() const;
    // Commands received that have not been answered yet.
    int commandsWaiting() const { return m_waiting; }

private:
    void handle(const QHttpServerRequest &request, QTcpSocket *socket);
    // A request to open a WebSocket: true lets it through.
    bool admitWebSocket(const QHttpServerRequest &request, QTcpSocket *socket);
    void runCommand(const ControlCommand &command, QTcpSocket *socket);
    void answerCommand(const CommandResult &result, QTcpSocket *socket);
    void acceptWebSockets();
    QByteArray stateBody() const;

    DisplayModel &m_model;
    DisplayController &m_controller;
    Context m_context;
    QByteArray m_token;
    std::shared_ptr<GatedTcpServer::Budget> m_budget;
    int m_idleMs;
    quint16 m_port = 0;
    std::unique_ptr<ControlHttpServer> m_http;
    std::unique_ptr<WebSocketClients> m_events;
    std::unique_ptr<PanelStream> m_panel;
    int m_waiting = 0;
};

// A server for ControlModule (the module's maker, or the one a program that links the server
// hands over).
std::unique_ptr<ControlEndpoint> makeControlServer(const ControlEndpointParts &parts);

} // namespace faruna
