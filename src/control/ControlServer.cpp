/*
 * Serves the display's state, its commands and the panel page over HTTP and WebSocket on the
 * loopback. Each request passes the Host and Origin checks first; plain ones are then answered by
 * path in handle, while upgrades go through admitWebSocket and are picked up later in
 * acceptWebSockets. A command is parsed, given to the controller with a callback, and answered
 * when that callback runs. Changes of the model are pushed to the event clients as they happen.
 * The port found by listen is shared state: the Host and Origin checks compare against it.
 */
#include "ControlServer.h"

#include "control/ConnectionWatch.h"
#include "control/ControlCommand.h"
#include "control/ControlHttpServer.h"
#include "control/ControlPolicy.h"
#include "control/HttpReply.h"
#include "control/PanelPage.h"
#include "control/PanelStream.h"
#include "control/StateJson.h"
#include "control/WebSocketClients.h"
#include "display/DisplayController.h"
#include "display/DisplayModel.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

namespace faruna {

namespace {

// The slash at the end keeps "/api/v1" itself, the index, apart from the commands below it.
const QString ApiPrefix = QStringLiteral("/api/v1/");

// The header's value, or a null array when the request has none.
QByteArray header(const QHttpServerRequest &request, QByteArrayView name)
{
    // Header names match in any letter case, and the first match wins. A header sent empty gives
    // an empty but not null array, which lets originAllowed tell it from a missing one.
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QByteArray("") : value;
    }
    return {};
}

void reply(QTcpSocket *socket, const ControlError &error)
{
    HttpReply::send(socket, HttpReply::error(error));
}

// Only for results that are not ok(), since any status without a case here becomes a 400. A
// console that will not act now gives 409, and values it cannot take give 400. The console's own
// reason is passed on as the Japanese text; the English one is fixed for each status.
ControlError resultError(const CommandResult &result)
{
    switch (result.status) {
    case CommandResult::Status::Refused:
        return {409, QStringLiteral("refused"), result.reason,
                QStringLiteral("The console's control for this is out of use now.")};
    case CommandResult::Status::Message:
        return {409, QStringLiteral("message"), result.reason,
                QStringLiteral("The console answered with a message.")};
    default:
        return {400, QStringLiteral("invalid"), result.reason,
                QStringLiteral("The command's values cannot be given to the console.")};
    }
}

} // namespace

ControlServer::ControlServer(DisplayModel &model, DisplayController &controller,
                             std::function<FrameSource &()> frames, Context context,
                             QObject *parent)
    : QObject(parent), m_model(model), m_controller(controller), m_context(std::move(context)),
      m_budget(std::make_shared<GatedTcpServer::Budget>()), m_idleMs(ConnectionWatch::IdleMs)
{
    m_events = std::make_unique<WebSocketClients>();
    m_panel = std::make_unique<PanelStream>(std::move(frames), m_model);
    // Runs at each change of the model. With no event client the JSON is not built at all. The
    // scale is asked for anew each time, and is 1.0 when no scale function was given.
    connect(&m_model, &DisplayModel::changed, this, [this](DisplayFields fields, quint64 sequence) {
        if (m_events->empty())
            return;
        const StateContext context{m_context.model, m_context.scale ? m_context.scale() : 1.0};
        m_events->broadcastText(changedEventJson(m_model.state(), context, fields, sequence));
    });
}

ControlServer::~ControlServer()
{
    close();
}

// Starts afresh each time: whatever was listening is closed first, so a failure leaves the server
// stopped, not on its old port. IPv4 must succeed, while IPv6 is optional.
bool ControlServer::listen(quint16 port, QString *error)
{
    close();
    // Kept in a local until everything is set up. An early return then leaves m_http null, which
    // is what isListening reports.
    auto http = std::make_unique<ControlHttpServer>(
        [this](const QHttpServerRequest &request, QTcpSocket *socket) {
            // Upgrade may list several protocols in any letter case, hence the search in the
            // lowered value. Other requests are answered in full by handle, so they return true.
            if (header(request, "Upgrade").toLower().contains("websocket"))
                return admitWebSocket(request, socket);
            handle(request, socket);
            return true;
        });
    // Both listeners get the same budget object, so what it counts is shared between IPv4 and
    // IPv6.
    auto *v4 = new GatedTcpServer(m_budget, m_idleMs);
    if (!v4->listen(QHostAddress::LocalHost, port)) {
        if (error) {
            *error = v4->serverError() == QAbstractSocket::AddressInUseError
                         ? QStringLiteral("127.0.0.1 のポート %1 はほかのプログラム (ほかの型番の"
                                          "ファルナかもしれません) が使っています。別のポート番号"
                                          "にしてください。")
                               .arg(port)
                         : QStringLiteral("127.0.0.1 のポート %1 で待ち受けられません: %2")
                               .arg(port)
                               .arg(v4->errorString());
        }
        // Deleted by hand because bind, which makes the HTTP server its owner, has not been called
        // yet.
        delete v4;
        return false;
    }
    // Read back from the socket because port may be 0. If the system picks 50123, IPv6 is tried on
    // 50123 too, and Host must end in ":50123".
    m_port = v4->serverPort();
    http->bind(v4);
    // ::1 where the machine has it; without it the interface is reached on 127.0.0.1 alone.
    auto *v6 = new GatedTcpServer(m_budget, m_idleMs);
    if (v6->listen(QHostAddress::LocalHostIPv6, m_port))
        http->bind(v6);
    else
        delete v6;
    connect(http.get(), &QAbstractHttpServer::newWebSocketConnection, this,
            &ControlServer::acceptWebSockets);
    m_http = std::move(http);
    return true;
}

// May be called when nothing is open, as listen and the destructor do. The WebSocket clients are
// closed before the HTTP server goes, and the port returns to 0.
void ControlServer::close()
{
    m_events->closeAll();
    m_panel->closeAll();
    m_http.reset();
    m_port = 0;
}

bool ControlServer::isListening() const
{
    return m_http != nullptr;
}

int ControlServer::eventClients() const
{
    return m_events->count();
}

int ControlServer::panelClients() const
{
    return m_panel->count();
}

quint64 ControlServer::panelBytesSent() const
{
    return m_panel->bytesSent();
}

// The state at the moment of the call, as one compact JSON object. answerCommand pastes it into a
// larger object, so it must stay a complete JSON value.
QByteArray ControlServer::stateBody() const
{
    const StateContext context{m_context.model, m_context.scale ? m_context.scale() : 1.0};
    return QJsonDocument(stateJson(m_model.state(), context)).toJson(QJsonDocument::Compact);
}

void ControlServer::handle(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // These checks come before the path is looked at, so a request with a wrong Host or Origin
    // gets the same refusal for every URL.
    if (!ControlPolicy::hostAllowed(header(request, "Host"), m_port))
        return reply(socket, ControlError::badHost());
    if (!ControlPolicy::originAllowed(header(request, "Origin"), m_port))
        return reply(socket, ControlError::badOrigin());

    const QString path = request.url().path();
    const auto method = request.method();
    const bool get = method == QHttpServerRequest::Method::Get;
    const bool post = method == QHttpServerRequest::Method::Post;

    // The fixed paths under /api/v1/ must be matched before the ApiPrefix branch, which would look
    // up "state" as a command name.
    if (path == QStringLiteral("/api/v1/state")) {
        if (!get)
            return reply(socket, ControlError::methodNotAllowed());
        return HttpReply::send(socket, HttpReply::json(200, stateBody()));
    }
    // Only requests without a WebSocket upgrade get here, as listen's handler sends the others to
    // admitWebSocket. 426 tells the client to upgrade.
    if (path == QStringLiteral("/api/v1/events") || path == QStringLiteral("/panel/stream")) {
        if (!get)
            return reply(socket, ControlError::methodNotAllowed());
        return reply(socket, {426, QStringLiteral("websocket_only"),
                              QStringLiteral("この URL は WebSocket で開いてください。"),
                              QStringLiteral("Open this URL as a WebSocket.")});
    }
    if (path == QStringLiteral("/panel") || path == QStringLiteral("/panel.js")) {
        if (!get)
            return reply(socket, ControlError::methodNotAllowed());
        if (path == QStringLiteral("/panel.js")) {
            return HttpReply::send(
                socket,
                HttpReply::response(200, "text/javascript; charset=utf-8", PanelPage::script()));
        }
        // The options are parsed only to refuse bad ones; the page sent is the same for all valid
        // queries.
        if (!PanelPage::optionsFrom(request.query())) {
            return reply(socket,
                         ControlError::outOfRange(
                             QStringLiteral("scale/background"),
                             QStringLiteral("scale は1～4、background は6桁の16進数 (RRGGBB)"),
                             QStringLiteral("scale 1..4 and background RRGGBB")));
        }
        return HttpReply::send(
            socket, HttpReply::response(200, "text/html; charset=utf-8", PanelPage::html()));
    }
    if (path == QStringLiteral("/") || path == QStringLiteral("/api/v1")) {
        if (!get)
            return reply(socket, ControlError::methodNotAllowed());
        QStringList commands;
        // Built from the list that the command branch checks against, so the index names exactly
        // the paths it accepts.
        for (const QString &name : commandNames())
            commands << ApiPrefix + name;
        const QJsonObject index{{QStringLiteral("name"), QStringLiteral("ファルナ")},
                                {QStringLiteral("model"), m_context.model},
                                {QStringLiteral("state"), QStringLiteral("/api/v1/state")},
                                {QStringLiteral("events"), QStringLiteral("/api/v1/events")},
                                {QStringLiteral("commands"), QJsonArray::fromStringList(commands)},
                                {QStringLiteral("panel"), QStringLiteral("/panel")}};
        return HttpReply::send(
            socket, HttpReply::json(200, QJsonDocument(index).toJson(QJsonDocument::Compact)));
    }
    if (path.startsWith(ApiPrefix)) {
        const QString name = path.mid(ApiPrefix.size());
        // The order sets which error wins: an unknown name gives 404 for any method, then a wrong
        // method 405, then a wrong token 401. The body is parsed last, so its errors are told only
        // to callers with the token.
        if (!commandNames().contains(name))
            return reply(socket, ControlError::unknownCommand());
        if (!post)
            return reply(socket, ControlError::methodNotAllowed());
        if (!ControlPolicy::bearerMatches(header(request, "Authorization"), m_token))
            return reply(socket, ControlError::unauthorized());
        const auto command = parseCommand(name, request.body());
        if (const auto *error = std::get_if<ControlError>(&command))
            return reply(socket, *error);
        return runCommand(std::get<ControlCommand>(command), socket);
    }
    reply(socket, ControlError::notFound());
}

// Repeats handle's Host and Origin checks, because an upgrade never passes through handle. The
// first failing check gives the refusal. No token is asked for, as with the GET paths.
bool ControlServer::admitWebSocket(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    std::optional<ControlError> refusal;
    if (!ControlPolicy::hostAllowed(header(request, "Host"), m_port))
        refusal = ControlError::badHost();
    else if (!ControlPolicy::originAllowed(header(request, "Origin"), m_port))
        refusal = ControlError::badOrigin();
    else if (request.method() != QHttpServerRequest::Method::Get)
        refusal = ControlError::methodNotAllowed();
    else if (path == QStringLiteral("/panel/stream") && !PanelPage::optionsFrom(request.query()))
        refusal = ControlError::outOfRange(QStringLiteral("scale"), QStringLiteral("1～4"),
                                           QStringLiteral("1..4"));
    else if (path != QStringLiteral("/api/v1/events") && path != QStringLiteral("/panel/stream"))
        refusal = ControlError::notFound();
    if (!refusal)
        return true;
    // Answered as HTTP and closed: the handshake never happens.
    HttpReply::send(socket, HttpReply::error(*refusal, true));
    return false;
}

// Returns without an answer of its own: done writes it, at once or later, whenever the controller
// calls it. The controller must call done exactly once, or m_waiting no longer matches the
// commands under way.
void ControlServer::runCommand(const ControlCommand &command, QTcpSocket *socket)
{
    // Becomes null when the socket is destroyed, so done can tell that the client left while the
    // command ran.
    QPointer<QTcpSocket> target(socket);
    // Waiting for the console must not count as an idle connection. The hold is paired with
    // releaseIdle in done; a socket without a watch is simply left alone.
    if (auto *watch = socket->findChild<ConnectionWatch *>())
        watch->holdIdle();
    // Raised before the controller is called, since done may run inside that call. It is lowered
    // before the test of target, so a client that left is counted down as well.
    ++m_waiting;
    auto done = [this, target](const CommandResult &result) {
        --m_waiting;
        if (!target)
            return;
        if (auto *watch = target->findChild<ConnectionWatch *>())
            watch->releaseIdle();
        answerCommand(result, target);
    };
    using Kind = ControlCommand::Kind;
    // There is no default, so compilers can warn about a Kind without a case. Such a command would
    // get no answer and leave its connection held.
    switch (command.kind) {
    case Kind::Route:
        return m_controller.setRoute(command.route, command.section, done);
    case Kind::Step:
        return m_controller.step(command.direction, done);
    case Kind::Erase:
        return m_controller.setErase(command.on, done);
    case Kind::Backlight:
        return m_controller.setBacklight(command.backlight, done);
    case Kind::LateNight:
        return m_controller.setLateNight(command.on, done);
    case Kind::Tape:
        return m_controller.tape(command.tape, done);
    case Kind::Scroll:
        return m_controller.setScroll(command.speed, command.pauseMs, done);
    case Kind::Stop:
        return m_controller.requestStop(done);
    }
}

void ControlServer::answerCommand(const CommandResult &result, QTcpSocket *socket)
{
    if (!result.ok())
        return reply(socket, resultError(result));
    // The state is read now, after the command has finished, and pasted in as ready JSON:
    // {"ok":true,"state":{...}}.
    HttpReply::send(socket, HttpReply::json(200, "{\"ok\":true,\"state\":" + stateBody() + '}'));
}

void ControlServer::acceptWebSockets()
{
    // Each was admitted by admitWebSocket, its Host, Origin, path and scale checked.
    while (m_http && m_http->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_http->nextPendingWebSocketConnection();
        if (!socket)
            break;
        const QUrl url = socket->requestUrl();
        // Parsed again because admitWebSocket only gave a yes or no, and the panel stream needs
        // the scale itself. For the events path the result is not used.
        const auto options = PanelPage::optionsFrom(QUrlQuery(url));
        if (url.path() == QStringLiteral("/api/v1/events")) {
            const StateContext context{m_context.model, m_context.scale ? m_context.scale() : 1.0};
            // The client list takes over the socket, and the plain pointer is used only to greet
            // this one client. The greeting gives the state to start from, and later changes come
            // by broadcast.
            QWebSocket *client = m_events->add(std::move(socket));
            m_events->sendText(client, helloEventJson(m_model.state(), context));
        } else if (url.path() == QStringLiteral("/panel/stream") && options) {
            m_panel->add(std::move(socket), options->scale);
        } else {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            // Deleted from the event loop and not at once, so that the close just started can
            // still be sent.
            socket.release()->deleteLater();
        }
    }
}

// The model and the controller are held by reference and must outlive the server; the two
// functions are copied into it. No parent is given, as the returned pointer is the owner.
std::unique_ptr<ControlEndpoint> makeControlServer(const ControlEndpointParts &parts)
{
    return std::make_unique<ControlServer>(parts.model, parts.controller, parts.frames,
                                           ControlServer::Context{parts.modelName, parts.scale});
}

} // namespace faruna
