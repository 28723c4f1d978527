#pragma once
// The messages of the panel page's stream, made from a FrameSource: the panel as the program
// draws it, sent as the rows that changed since the last picture, and the stop-name strip as a
// layer of its own with the rules of its motion, which the page carries on by the strip's own
// steps. So a scrolling name costs nothing until the name, its speed or its pause changes, and
// only a change of the panel costs a picture. No socket here: the stream hands the messages on.
//
// Every message is binary, little-endian, and starts with a type byte and three spare bytes:
//   'B' width, height, y, rows, sequence (u32 each), then a PNG of rows y..y+rows-1
//   'S' left, top, width, height, strip top (i32), background ARGB, sequence (u32), then a PNG
//       of the strip (none when the display has no strip)
//   'M' the strip's motion (MotionBytes in all): flags (u32: 1 running, 2 the rule without
//       the prefix), x, strip width, frame width, pass, speed, pause (i32), then position,
//       shown position, next step, start, last step, the scroll clock's time now and the
//       scale (f64); see ChimeiScroll::State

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

    static constexpr int MotionBytes = 88;

    FrameSource &source() const { return m_source; }

    // What has changed since the last call, as messages (none when nothing has); the first
    // call sends everything. sequence names the display state drawn.
    std::vector<QByteArray> update(double timeMs, quint32 sequence);

    static QByteArray motionMessage(const FrameSource::StripMotion &motion, double scale);
    // A motion message read back (nullopt for a message of another kind or size).
    static std::optional<FrameSource::StripMotion> readMotion(const QByteArray &message,
                                                              double *scale = nullptr);

private:
    QByteArray baseMessage(const QImage &image, int y, int rows, quint32 sequence) const;
    QByteArray stripMessage(const FrameSource::StripLayer &layer, quint32 sequence) const;
    // True when the motion last sent, carried on to timeMs, is not where motion stands.
    bool motionDiffers(const FrameSource::StripMotion &motion, double timeMs) const;

    FrameSource &m_source;
    double m_scale;
    QImage m_base;
    qint64 m_stripKey = -1;
    QRect m_stripWindow;
    std::optional<FrameSource::StripMotion> m_motion;
};

} // namespace faruna
