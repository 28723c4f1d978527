/*
 * Keeps the settings, the token and the server in step. A change of switch or port goes into the
 * settings first; apply() then closes the server and works out the whole state again from what the
 * settings say. The server pointer is never null: an endpoint that does not listen holds the place
 * until the first successful load, and the real server is then reused for every restart. Each pass
 * through apply() ends with changed(), whether it worked or not.
 */
#include "ControlService.h"

#include "control/ControlModule.h"
#include "control/ControlToken.h"
#include "settings/ModelSettings.h"

#include <QDir>

namespace faruna {

namespace {

const QString SectionName = QString::fromLatin1(ControlService::Section);

// The server while the interface has not been on yet: nothing listens.
class ClosedEndpoint : public ControlEndpoint
{
public:
    bool listen(quint16, QString *) override { return false; }
    void close() override {}
    bool isListening() const override { return false; }
    quint16 port() const override { return 0; }
    void setToken(const QByteArray &) override {}
};

} // namespace

ControlService::ControlService(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)), m_server(std::make_unique<ClosedEndpoint>())
{
}

ControlService::~ControlService() = default;

// Switched off counts as success: apply() is not reached, so no module is loaded and changed() is
// not emitted.
bool ControlService::start(QString *error)
{
    return !enabled() || apply(error);
}

bool ControlService::enabled() const
{
    return m_parts.settings.value(SectionName, QStringLiteral("enabled")) == QStringLiteral("1");
}

quint16 ControlService::configuredPort() const
{
    // The range is tested before the value is narrowed: 70000 cast straight to quint16 would
    // become port 4464. Text that is no number, or a port such as 80, gives DefaultPort.
    bool ok = false;
    const uint port = m_parts.settings.value(SectionName, QStringLiteral("port")).toUInt(&ok);
    return ok && port >= 1024 && port <= 65535 ? quint16(port) : DefaultPort;
}

QString ControlService::tokenPath() const
{
    return ControlToken::pathFor(m_parts.folder, m_parts.modelName);
}

bool ControlService::setEnabled(bool on, QString *error)
{
    m_parts.settings.setValue(SectionName, QStringLiteral("enabled"),
                              on ? QStringLiteral("1") : QStringLiteral("0"));
    const bool saved = save(error);
    // apply() stands before && so that a failed save cannot skip it. The result is still false
    // then, and when both fail *error ends with the reason from apply().
    return apply(error) && saved;
}

bool ControlService::setPort(quint16 port, QString *error)
{
    m_parts.settings.setValue(SectionName, QStringLiteral("port"), QString::number(port));
    const bool saved = save(error);
    return apply(error) && saved;
}

bool ControlService::renewToken(QString *error)
{
    const QByteArray token = ControlToken::renew(tokenPath(), error);
    if (token.isEmpty())
        return false;
    // A running server takes the new token without being closed and keeps its port. With the
    // interface off only the file changes, and m_token stays empty until apply() reads it.
    if (listening()) {
        m_token = token;
        m_server->setToken(m_token);
    } else if (enabled()) {
        // The refused file made again: the interface starts with it.
        return apply(error);
    }
    emit changed();
    return true;
}

bool ControlService::apply(QString *error)
{
    // Everything is taken back first, so switching off or failing below leaves no listener and no
    // token behind.
    m_server->close();
    m_token.clear();
    m_server->setToken({});
    m_problem.clear();
    bool ok = true;
    if (enabled()) {
        QDir().mkpath(m_parts.folder);
        m_token = ControlToken::readOrCreate(tokenPath(), &m_problem);
        // Without a token every command would be refused while the window said it serves: the
        // server stays off until the token file is put right. The server's module is loaded
        // only now, when the interface is first on.
        ok = !m_token.isEmpty() && loadServer(&m_problem) &&
             m_server->listen(configuredPort(), &m_problem);
        if (ok) {
            // The token is handed over only once the port is had; until then the server holds the
            // empty one.
            m_server->setToken(m_token);
        } else {
            m_token.clear();
            if (error)
                *error = m_problem;
        }
    }
    emit changed();
    return ok;
}

bool ControlService::loadServer(QString *error)
{
    if (m_serverLoaded)
        return true;
    std::unique_ptr<ControlEndpoint> server = ControlModule::make(
        {m_parts.model, m_parts.controller, m_parts.frames, m_parts.modelName, m_parts.scale},
        error);
    // m_serverLoaded stays false here, so the next apply() tries the module again.
    if (!server)
        return false;
    // This destroys the earlier endpoint, so callers must ask server() again rather than keep its
    // reference.
    m_server = std::move(server);
    m_serverLoaded = true;
    return true;
}

bool ControlService::save(QString *error)
{
    return m_parts.settings.save(error);
}

QString ControlService::panelUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/panel").arg(configuredPort());
}

QString ControlService::apiUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/api/v1/").arg(configuredPort());
}

} // namespace faruna
