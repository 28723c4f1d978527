#pragma once
// The messages of the panel page's stream, made from a FrameSource: the panel as the program
// draws it, sent as the rows that changed since the last picture, and the stop-name strip as a
// layer of its own that the page moves to the position the program gives it. So a scrolling
// name costs a few bytes per frame and only a change of the panel costs a picture. No socket
// here: the stream hands the messages on.
//
// Every message is binary, little-endian, and starts with a type byte and three spare bytes:
//   'B' width, height, y, rows, sequence (u32 each), then a PNG of rows y..y+rows-1
//   'S' left, top, width, height, strip top (i32), background ARGB, sequence (u32), then a PNG
//       of the strip (none when the display has no strip)
//   'X' x (i32): the strip's position in its window

#include "display/FrameSource.h"

#include <QByteArray>
#include <QImage>
#include <optional>
#include <vector>

namespace faruna {

class PanelFrames
{
public:
    PanelFrames(FrameSource &source, double scale) : m_source(source), m_scale(scale) {}

    double scale() const { return m_scale; }

    // What has changed since the last call, as messages (none when nothing has); the first
    // call sends everything. sequence names the display state drawn.
    std::vector<QByteArray> update(double timeMs, quint32 sequence);
    // The strip's position message when it has moved since it was last sent.
    std::optional<QByteArray> position(double timeMs);

private:
    QByteArray baseMessage(const QImage &image, int y, int rows, quint32 sequence) const;
    QByteArray stripMessage(const FrameSource::StripLayer &layer, quint32 sequence) const;

    FrameSource &m_source;
    double m_scale;
    QImage m_base;
    qint64 m_stripKey = -1;
    QRect m_stripWindow;
    std::optional<int> m_x;
};

} // namespace faruna
