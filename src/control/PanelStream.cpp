#include "PanelStream.h"

#include "display/DisplayModel.h"

#include <QWebSocket>

namespace faruna {

PanelStream::PanelStream(FrameSource &source, DisplayModel &model, QObject *parent)
    : QObject(parent), m_source(source), m_model(model)
{
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, &PanelStream::refresh);
    m_ticker.setInterval(FrameMs);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &PanelStream::tick);
    connect(&m_model, &DisplayModel::changed, this, &PanelStream::refreshSoon);
    m_clients.setOnRemoved([this](QWebSocket *socket) {
        m_frames.erase(socket);
        updateTimers();
    });
}

PanelStream::~PanelStream()
{
    m_clients.setOnRemoved({});
}

void PanelStream::add(std::unique_ptr<QWebSocket> socket, double scale)
{
    QWebSocket *raw = m_clients.add(std::move(socket));
    auto frames = std::make_unique<PanelFrames>(m_source, scale);
    for (const QByteArray &message :
         frames->update(m_source.liveTimeMs(), quint32(m_model.state().sequence)))
        m_clients.sendBinary(raw, message);
    m_frames[raw] = std::move(frames);
    updateTimers();
}

void PanelStream::refreshSoon()
{
    if (m_refreshPosted || m_frames.empty())
        return;
    m_refreshPosted = true;
    // After the handler that committed has finished drawing the panel.
    QTimer::singleShot(0, this, [this] {
        m_refreshPosted = false;
        refresh();
    });
}

void PanelStream::refresh()
{
    const double now = m_source.liveTimeMs();
    const auto sequence = quint32(m_model.state().sequence);
    // Sending may drop a client, which changes the map.
    std::vector<QWebSocket *> sockets;
    for (const auto &[socket, frames] : m_frames)
        sockets.push_back(socket);
    for (QWebSocket *socket : sockets) {
        const auto it = m_frames.find(socket);
        if (it == m_frames.end())
            continue;
        for (const QByteArray &message : it->second->update(now, sequence)) {
            if (!m_clients.sendBinary(socket, message))
                break;
        }
    }
    updateTimers();
}

void PanelStream::tick()
{
    const double now = m_source.liveTimeMs();
    std::vector<QWebSocket *> sockets;
    for (const auto &[socket, frames] : m_frames)
        sockets.push_back(socket);
    for (QWebSocket *socket : sockets) {
        const auto it = m_frames.find(socket);
        if (it == m_frames.end())
            continue;
        if (auto moved = it->second->position(now))
            m_clients.sendBinary(socket, *moved);
    }
    if (!m_source.stripScrolling())
        updateTimers();
}

void PanelStream::updateTimers()
{
    if (m_frames.empty()) {
        m_poll.stop();
        m_ticker.stop();
        return;
    }
    if (!m_poll.isActive())
        m_poll.start();
    if (m_source.stripScrolling()) {
        if (!m_ticker.isActive())
            m_ticker.start();
    } else {
        m_ticker.stop();
    }
}

} // namespace faruna
