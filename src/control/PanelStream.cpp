/*
 * Keeps one PanelFrames for each connected socket and sends it the messages that PanelFrames
 * reports as changed. Display and strip changes go through refreshSoon, which folds a burst of
 * them into one posted refresh, while the timer calls refresh directly. The removal callback
 * erases a socket's frames and stops the timer after the last one, so m_frames follows m_clients.
 */
#include "PanelStream.h"

#include "display/DisplayModel.h"

#include <QWebSocket>

namespace faruna {

PanelStream::PanelStream(std::function<FrameSource &()> source, DisplayModel &model,
                         QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_model(model)
{
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, &PanelStream::refresh);
    connect(&m_model, &DisplayModel::changed, this, &PanelStream::refreshSoon);
    m_clients.setOnRemoved([this](QWebSocket *socket) {
        m_frames.erase(socket);
        updateTimer();
    });
}

PanelStream::~PanelStream()
{
    disconnect(m_watch);
    // m_frames is declared after m_clients and so destroyed before it; a removal reported during
    // that teardown must not reach the map.
    m_clients.setOnRemoved({});
}

FrameSource &PanelStream::watchedSource()
{
    FrameSource &source = m_source();
    // Compared by address, so the strip watch is renewed only when another object is in use and at
    // most one watch stands at a time.
    if (&source != m_watched) {
        disconnect(m_watch);
        m_watched = &source;
        m_watch = source.watchStrip(this, [this] { refreshSoon(); });
    }
    return source;
}

void PanelStream::add(std::unique_ptr<QWebSocket> socket, double scale)
{
    QWebSocket *raw = m_clients.add(std::move(socket));
    FrameSource &source = watchedSource();
    auto frames = std::make_unique<PanelFrames>(source, scale);
    PanelFrames &added = *frames;
    m_frames[raw] = std::move(frames);
    send(raw, added, source.liveTimeMs(), quint32(m_model.state().sequence));
    updateTimer();
}

void PanelStream::refreshSoon()
{
    if (m_refreshPosted || m_frames.empty())
        return;
    m_refreshPosted = true;
    // After the handler that committed has finished drawing the panel.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change that arrives while it runs can post another.
        m_refreshPosted = false;
        refresh();
    });
}

void PanelStream::refresh()
{
    if (m_frames.empty())
        return;
    FrameSource &source = watchedSource();
    const double now = source.liveTimeMs();
    const auto sequence = quint32(m_model.state().sequence);
    // Sending may drop a client, which changes the map.
    std::vector<QWebSocket *> sockets;
    for (const auto &[socket, frames] : m_frames)
        sockets.push_back(socket);
    for (QWebSocket *socket : sockets) {
        const auto it = m_frames.find(socket);
        if (it == m_frames.end())
            continue;
        // Another kind of display: the page starts over with everything of the new one.
        if (&it->second->source() != &source)
            it->second = std::make_unique<PanelFrames>(source, it->second->scale());
        send(socket, *it->second, now, sequence);
    }
}

void PanelStream::send(QWebSocket *socket, PanelFrames &frames, double now, quint32 sequence)
{
    // The messages form a list of their own. A failed send may erase frames through the removal
    // callback, so frames is not touched after the loop begins.
    for (const QByteArray &message : frames.update(now, sequence)) {
        if (!m_clients.sendBinary(socket, message))
            break;
    }
}

void PanelStream::updateTimer()
{
    if (m_frames.empty())
        m_poll.stop();
    else if (!m_poll.isActive())
        m_poll.start();
}

} // namespace faruna
