#pragma once
// The live panel page's stream: every page that follows the panel gets the picture and the
// strip's motion once, then the rows that change and the motion again when its rules change
// (looked for as soon as the display or the strip has changed, and once a second for what
// changes without either saying so, such as colours of the options or the LCD's pages). The
// page moves a scrolling name itself, so nothing runs per frame here. The pages follow the
// display of the kind in use, and start over with the other one when the kind changes. With no
// page open nothing runs.

#include "control/PanelFrames.h"
#include "control/WebSocketClients.h"

#include <QObject>
#include <QTimer>
#include <functional>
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

    // source gives the display the pages follow, asked again at every look.
    PanelStream(std::function<FrameSource &()> source, DisplayModel &model,
                QObject *parent = nullptr);
    ~PanelStream() override;

    void add(std::unique_ptr<QWebSocket> socket, double scale);
    int count() const { return m_clients.count(); }
    quint64 bytesSent() const { return m_clients.bytesSent(); }
    void closeAll() { m_clients.closeAll(); }

private:
    void refreshSoon();
    void refresh();
    void send(QWebSocket *socket, PanelFrames &frames, double now, quint32 sequence);
    FrameSource &watchedSource();
    void updateTimer();

    std::function<FrameSource &()> m_source;
    DisplayModel &m_model;
    WebSocketClients m_clients;
    std::map<QWebSocket *, std::unique_ptr<PanelFrames>> m_frames;
    QTimer m_poll;
    FrameSource *m_watched = nullptr;
    QMetaObject::Connection m_watch;
    bool m_refreshPosted = false;
};

} // namespace faruna
