/*
 * Turns successive looks at a frame source into binary messages that hold only what changed since
 * the look before. One update() gives at most a strip message, a message with the changed rows of
 * the picture and a motion message, in that order. What was last sent is remembered and compared
 * with the next look, so a reader must get every message in order from the first one on. Numbers
 * are little-endian, and readMotion() is the inverse of motionMessage().
 */
#include "PanelFrames.h"

#include <QBuffer>
#include <QPainter>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace faruna {

namespace {

// One letter and three zero bytes, so that the numbers after them start at offset 4.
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

void putDouble(QByteArray &out, double value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

// Does not check the length: the caller must know that four bytes are there, as readMotion() does
// from its size test.
qint32 int32At(const QByteArray &in, int offset)
{
    return qFromLittleEndian<qint32>(in.constData() + offset);
}

double doubleAt(const QByteArray &in, int offset)
{
    return qFromLittleEndian<double>(in.constData() + offset);
}

// Bits of the flags in a motion message: 3 means running by rule D.
constexpr quint32 Running = 1;
constexpr quint32 RuleD = 2;

void putPng(QByteArray &out, const QImage &image)
{
    // Append keeps the fields already in out. No length is written: the PNG runs to the end of the
    // message.
    QBuffer buffer(&out);
    buffer.open(QIODevice::Append);
    image.save(&buffer, "PNG");
}

// Both pictures must have the same size and format, since one row length serves for both; update()
// tests that before it calls.
bool sameRow(const QImage &a, const QImage &b, int y)
{
    return std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) == 0;
}

} // namespace

std::vector<QByteArray> PanelFrames::update(double timeMs, quint32 sequence)
{
    std::vector<QByteArray> messages;
    QImage base = m_source.renderAt(timeMs, m_scale);
    // Nothing remembered is touched, so the next picture is still compared with the last one sent.
    if (base.isNull())
        return messages;
    const FrameSource::StripLayer layer = m_source.stripLayer(m_scale);
    // The strip's window is the layer's: what the picture holds there never shows.
    if (!layer.strip.isNull()) {
        QPainter painter(&base);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        // Clearing also makes these pixels alike from look to look, so a change beneath the strip
        // alone sends no rows.
        painter.fillRect(layer.window, Qt::transparent);
    }
    if (layer.key != m_stripKey || layer.window != m_stripWindow) {
        messages.push_back(stripMessage(layer, sequence));
        m_stripKey = layer.key;
        m_stripWindow = layer.window;
        // Forgetting the motion makes motionDiffers() answer true below, so a new strip is
        // followed by its motion even if that is unchanged.
        m_motion.reset();
    }
    // The first look ends here too, as m_base is still empty: the whole picture is sent.
    if (m_base.size() != base.size() || m_base.format() != base.format()) {
        messages.push_back(baseMessage(base, 0, base.height(), sequence));
    } else {
        // Finds one band from the first changed row to the last. With changes in rows 10 and 40
        // only, first is 10, last is 40 and 31 rows are sent, the equal ones between included. If
        // first reaches the height, nothing changed and nothing is sent.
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
    const FrameSource::StripMotion motion = m_source.stripMotionAt(timeMs);
    if (motionDiffers(motion, timeMs)) {
        messages.push_back(motionMessage(motion, m_scale));
        m_motion = motion;
    }
    return messages;
}

// Plays the last sent motion forward to timeMs and compares the result with the source. A strip
// that scrolls on as foreseen therefore sends nothing, though its place differs at every look.
// m_motion has to stay the motion as sent, not the newest one seen, for this to hold.
bool PanelFrames::motionDiffers(const FrameSource::StripMotion &motion, double timeMs) const
{
    if (!m_motion || m_motion->speed != motion.speed || m_motion->pauseMs != motion.pauseMs)
        return true;
    const ChimeiScroll::State sent = ChimeiScroll::resumed(m_motion->scroll)
                                         .at(timeMs, std::int16_t(motion.speed), motion.pauseMs)
                                         .state();
    const ChimeiScroll::State &now = motion.scroll;
    // Whole repeated passes are skipped by adding their length, so the clock times may differ
    // from the step-by-step ones in their last bits (a false alarm only sends the motion again).
    const auto near = [](double a, double b) {
        // The plain equality also covers equal infinities, whose difference is no number. The
        // allowance grows with the value: at 1.0e9 it is about 0.001.
        return a == b || std::abs(a - b) <= 1.0e-6 + 1.0e-12 * std::abs(a);
    };
    // The next step counts only while the strip runs. The pass, the start and the last step are
    // sent along, but a difference in them alone sends no message.
    return sent.running != now.running || sent.rule != now.rule || sent.x != now.x ||
           sent.stripWidth != now.stripWidth || sent.frameWidth != now.frameWidth ||
           !near(sent.p, now.p) || !near(sent.shown, now.shown) ||
           (now.running && !near(sent.nextStepAt, now.nextStepAt));
}

// The layout is 4 bytes of header, 7 numbers of 4 bytes and 7 of 8 bytes, thus 88 bytes.
// readMotion() reads by fixed offsets, so a field added or moved here must change there too.
QByteArray PanelFrames::motionMessage(const FrameSource::StripMotion &motion, double scale)
{
    const ChimeiScroll::State &s = motion.scroll;
    QByteArray out;
    header(out, 'M');
    put(out, qint32((s.running ? Running : 0) | (s.rule == ChimeiScroll::Rule::D ? RuleD : 0)));
    put(out, s.x);
    put(out, s.stripWidth);
    put(out, s.frameWidth);
    put(out, s.pass);
    put(out, motion.speed);
    put(out, motion.pauseMs);
    putDouble(out, s.p);
    putDouble(out, s.shown);
    putDouble(out, s.nextStepAt);
    putDouble(out, s.startedAt);
    putDouble(out, s.lastStepAt);
    putDouble(out, motion.clockMs);
    putDouble(out, scale);
    return out;
}

std::optional<FrameSource::StripMotion> PanelFrames::readMotion(const QByteArray &message,
                                                                double *scale)
{
    // The size comes first: it guards the look at the first byte and all the fixed offsets below.
    // A refused message leaves *scale as it was.
    if (message.size() != MotionBytes || message[0] != 'M')
        return std::nullopt;
    FrameSource::StripMotion motion;
    ChimeiScroll::State &s = motion.scroll;
    const auto flags = quint32(int32At(message, 4));
    s.running = flags & Running;
    s.rule = flags & RuleD ? ChimeiScroll::Rule::D : ChimeiScroll::Rule::Dx;
    s.x = int32At(message, 8);
    s.stripWidth = int32At(message, 12);
    s.frameWidth = int32At(message, 16);
    s.pass = int32At(message, 20);
    motion.speed = int32At(message, 24);
    motion.pauseMs = int32At(message, 28);
    s.p = doubleAt(message, 32);
    s.shown = doubleAt(message, 40);
    s.nextStepAt = doubleAt(message, 48);
    s.startedAt = doubleAt(message, 56);
    s.lastStepAt = doubleAt(message, 64);
    motion.clockMs = doubleAt(message, 72);
    if (scale)
        *scale = doubleAt(message, 80);
    return motion;
}

QByteArray PanelFrames::baseMessage(const QImage &image, int y, int rows, quint32 sequence) const
{
    QByteArray out;
    header(out, 'B');
    // Width and height are those of the whole picture, while the PNG holds only the rows from y
    // on. It starts at offset 24.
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
    // The cast keeps all 32 bits, so a reader must take this number as unsigned; the same goes for
    // the background above.
    put(out, qint32(sequence));
    // Without a strip the message ends after its 32 bytes of fields, which tells the reader that
    // there is no picture to show in the window.
    if (!layer.strip.isNull())
        putPng(out, layer.strip);
    return out;
}

} // namespace faruna
