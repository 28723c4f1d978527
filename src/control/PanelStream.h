#pragma once
// The live panel page's stream: every page that follows the panel gets the picture once, then
// the rows that change (looked for as soon as the display has changed, and once a second for
// what changes without the display model knowing, such as colours of the options), and, while
// a long name scrolls, the strip's position at display rate. With no page open nothing runs.

#include "control/PanelFrames.h"
#include "control/WebSocketClients.h"

#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

class QWebSocket;

namespace faruna {

class DisplayModel;

class PanelStream : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollMs = 1000;
    static constexpr int FrameMs = 16;

    PanelStream(FrameSource &source, DisplayModel &model, QObject *parent = nullptr);
    ~PanelStream() override;

    void add(std::unique_ptr<QWebSocket> socket, double scale);
    int count() const { return m_clients.count(); }
    quint64 bytesSent() const { return m_clients.bytesSent(); }
    void closeAll() { m_clients.closeAll(); }

private:
    void refreshSoon();
    void refresh();
    void tick();
    void updateTimers();

    FrameSource &m_source;
    DisplayModel &m_model;
    WebSocketClients m_clients;
    std::map<QWebSocket *, std::unique_ptr<PanelFrames>> m_frames;
    QTimer m_poll;
    QTimer m_ticker;
    bool m_refreshPosted = false;
};

} // namespace faruna
