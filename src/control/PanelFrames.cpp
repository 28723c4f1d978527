#include "PanelFrames.h"

#include <QBuffer>
#include <QPainter>
#include <QtEndian>
#include <cstring>

namespace faruna {

namespace {

void header(QByteArray &out, char type)
{
    out.append(type);
    out.append(3, '\0');
}

void put(QByteArray &out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putPng(QByteArray &out, const QImage &image)
{
    QBuffer buffer(&out);
    buffer.open(QIODevice::Append);
    image.save(&buffer, "PNG");
}

bool sameRow(const QImage &a, const QImage &b, int y)
{
    return std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) == 0;
}

} // namespace

std::vector<QByteArray> PanelFrames::update(double timeMs, quint32 sequence)
{
    std::vector<QByteArray> messages;
    QImage base = m_source.renderAt(timeMs, m_scale);
    if (base.isNull())
        return messages;
    const FrameSource::StripLayer layer = m_source.stripLayer(m_scale);
    // The strip's window is the layer's: what the picture holds there never shows.
    if (!layer.strip.isNull()) {
        QPainter painter(&base);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(layer.window, Qt::transparent);
    }
    if (layer.key != m_stripKey || layer.window != m_stripWindow) {
        messages.push_back(stripMessage(layer, sequence));
        m_stripKey = layer.key;
        m_stripWindow = layer.window;
        m_x.reset();
    }
    if (m_base.size() != base.size() || m_base.format() != base.format()) {
        messages.push_back(baseMessage(base, 0, base.height(), sequence));
    } else {
        int first = 0;
        while (first < base.height() && sameRow(base, m_base, first))
            ++first;
        if (first < base.height()) {
            int last = base.height() - 1;
            while (last > first && sameRow(base, m_base, last))
                --last;
            messages.push_back(baseMessage(base, first, last - first + 1, sequence));
        }
    }
    m_base = base;
    if (auto moved = position(timeMs))
        messages.push_back(*moved);
    return messages;
}

std::optional<QByteArray> PanelFrames::position(double timeMs)
{
    if (m_stripKey == -1)
        return std::nullopt;
    const int x = m_source.stripXAt(timeMs, m_scale);
    if (m_x == x)
        return std::nullopt;
    m_x = x;
    QByteArray out;
    header(out, 'X');
    put(out, x);
    return out;
}

QByteArray PanelFrames::baseMessage(const QImage &image, int y, int rows, quint32 sequence) const
{
    QByteArray out;
    header(out, 'B');
    put(out, image.width());
    put(out, image.height());
    put(out, y);
    put(out, rows);
    put(out, qint32(sequence));
    putPng(out, image.copy(0, y, image.width(), rows));
    return out;
}

QByteArray PanelFrames::stripMessage(const FrameSource::StripLayer &layer, quint32 sequence) const
{
    QByteArray out;
    header(out, 'S');
    put(out, layer.window.x());
    put(out, layer.window.y());
    put(out, layer.window.width());
    put(out, layer.window.height());
    put(out, layer.top);
    put(out, qint32(layer.background));
    put(out, qint32(sequence));
    if (!layer.strip.isNull())
        putPng(out, layer.strip);
    return out;
}

} // namespace faruna
