#pragma once
// The control interface of one model as the user switches it: off by default; on, it listens
// at the port kept in the model's settings (section [control]: enabled, port) with the token in
// its own file beside them (ControlToken). Started with the program when it was left on. The
// server comes from its module (ControlModule) the first time the interface is on.

#include "control/ControlEndpoint.h"

#include <QObject>
#include <QString>
#include <memory>

namespace faruna {

class ModelSettings;

class ControlService : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 47924;
    static constexpr const char *Section = "control";

    struct Parts
    {
        DisplayModel &model;
        DisplayController &controller;
        // The display the panel page shows (the window of the kind in use), asked at every look.
        std::function<FrameSource &()> frames;
        ModelSettings &settings;
        // Where the token file lives (the settings folder) and the model's name.
        QString folder;
        QString modelName;
        std::function<double()> scale;
    };

    explicit ControlService(Parts parts, QObject *parent = nullptr);
    ~ControlService() override;

    // At start-up: listens when the settings say so. False with the reason when it cannot.
    bool start(QString *error = nullptr);
    // Why the interface, switched on, serves nobody (the port is taken, the token file is
    // refused); empty while it serves or is off.
    const QString &problem() const { return m_problem; }

    bool enabled() const;
    quint16 configuredPort() const;
    bool listening() const { return m_server->isListening(); }
    QString tokenPath() const;
    // The token in use (empty while off); for the clipboard, never shown.
    QByteArray token() const { return m_token; }

    // Each saves the settings and restarts the server as needed; false with a Japanese reason.
    bool setEnabled(bool on, QString *error = nullptr);
    bool setPort(quint16 port, QString *error = nullptr);
    bool renewToken(QString *error = nullptr);

    QString panelUrl() const;
    QString apiUrl() const;

    // The server once the interface has been on; until then one that never listens.
    ControlEndpoint &server() { return *m_server; }

signals:
    void changed();

private:
    bool apply(QString *error);
    bool save(QString *error);
    // Makes the real server the first time; false with the reason when its module is not there.
    bool loadServer(QString *error);

    Parts m_parts;
    std::unique_ptr<ControlEndpoint> m_server;
    bool m_serverLoaded = false;
    QByteArray m_token;
    QString m_problem;
};

} // namespace faruna
