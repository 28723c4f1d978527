#pragma once
// The listening part of the control interface as the rest of the program sees it. The server
// behind it (ControlServer) needs the network libraries, so it is built as a module of its own
// and made by ControlModule only once the interface is switched on: a start with the interface
// off loads none of them.

#include <QByteArray>
#include <QString>
#include <functional>

namespace faruna {

class DisplayController;
class DisplayModel;
class FrameSource;

class ControlEndpoint
{
public:
    virtual ~ControlEndpoint() = default;

    // Listens on the loopback at port (0: a free port). False with a Japanese reason.
    virtual bool listen(quint16 port, QString *error = nullptr) = 0;
    virtual void close() = 0;
    virtual bool isListening() const = 0;
    virtual quint16 port() const = 0;
    // The model's token that commands need; empty refuses every command.
    virtual void setToken(const QByteArray &token) = 0;
};

// What a server is made from.
struct ControlEndpointParts
{
    DisplayModel &model;
    DisplayController &controller;
    // The display the panel page shows, asked at every look.
    std::function<FrameSource &()> frames;
    QString modelName;
    // The scale the panel window shows now.
    std::function<double()> scale;
};

} // namespace faruna
