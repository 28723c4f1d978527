/*
 * Walks the chunks of a MIDI file held in memory and gathers its length, note count and starting
 * instruments without playing anything. scanMidiFile checks the header, then gives the byte range
 * of each MTrk chunk to scanTrack, which adds to an info, a tempo list and a bank table shared by
 * all tracks. Tempo changes may come from any track, so ticksToMs turns ticks into time only after
 * the last chunk.
 */
#include "MidiFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace faruna {

namespace {

constexpr int DefaultTempo = 500000; // microseconds per quarter note: 120 beats a minute
constexpr int MetaEndOfTrack = 0x2F;
constexpr int MetaTempo = 0x51;
constexpr int BankSelectMsb = 0;

struct TempoChange
{
    std::int64_t tick;
    int usPerQuarter;
};

// A cursor over part of the bytes, which it does not own: they must outlive it. peek() and byte()
// check no bounds, so callers ask atEnd() or has() first.
class Reader
{
public:
    Reader(const QByteArray &bytes, qsizetype begin, qsizetype end)
        : m_data(reinterpret_cast<const std::uint8_t *>(bytes.constData())), m_pos(begin),
          m_end(end)
    {
    }

    bool atEnd() const { return m_pos >= m_end; }
    bool has(qsizetype count) const { return m_end - m_pos >= count; }
    std::uint8_t peek() const { return m_data[m_pos]; }
    std::uint8_t byte() { return m_data[m_pos++]; }
    void skip(qsizetype count) { m_pos = std::min(m_end, m_pos + count); }

    // A variable-length quantity: at most four bytes of seven bits.
    std::optional<std::uint32_t> varLength()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (atEnd())
                return std::nullopt;
            const std::uint8_t b = byte();
            // Seven bits per byte, highest first; a clear top bit marks the last. 0x81 0x48 gives
            // (1 << 7) | 0x48 = 200.
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return value;
        }
        return std::nullopt;
    }

private:
    const std::uint8_t *m_data;
    qsizetype m_pos;
    qsizetype m_end;
};

std::uint32_t bigEndian(const QByteArray &bytes, qsizetype at, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Reads one track; returns its last tick. Bytes that break the event grammar end the track
// there, as a player would stop reading it.
std::int64_t scanTrack(Reader reader, MidiFileInfo &info, std::vector<TempoChange> &tempos,
                       std::array<int, 16> &bank)
{
    std::int64_t tick = 0;
    int running = 0;
    while (!reader.atEnd()) {
        const auto delta = reader.varLength();
        if (!delta || reader.atEnd())
            break;
        // Deltas add up in 64 bits, and this one counts even if the event after it turns out
        // broken.
        tick += *delta;
        int status = reader.peek();
        // Only a real status byte is consumed. Under running status this byte is already the first
        // data byte and must stay unread: after 90 3C 40, the bytes 00 3E 40 are a delta of 0 and
        // another 0x90 event.
        if (status & 0x80)
            reader.byte();
        else if (running)
            status = running;
        else
            break;

        if (status == 0xFF) {
            if (!reader.has(1))
                break;
            const int type = reader.byte();
            const auto length = reader.varLength();
            if (!length || !reader.has(*length))
                break;
            if (type == MetaEndOfTrack)
                return tick;
            if (type == MetaTempo && *length == 3) {
                // Three bytes, highest first: 07 A1 20 is 500000 microseconds. Zero is ignored
                // below, so the previous tempo stays in force.
                int us = reader.byte() << 16;
                us |= reader.byte() << 8;
                us |= reader.byte();
                if (us > 0)
                    tempos.push_back({tick, us});
            } else {
                reader.skip(*length);
            }
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            const auto length = reader.varLength();
            if (!length || !reader.has(*length))
                break;
            reader.skip(*length);
            running = 0;
        } else if (status >= 0xF0) {
            break; // real-time and common messages have no place in a file
        } else {
            const int type = status & 0xF0;
            const int channel = status & 0x0F;
            const int dataBytes = (type == 0xC0 || type == 0xD0) ? 1 : 2;
            if (!reader.has(dataBytes))
                break;
            const int first = reader.byte();
            const int second = dataBytes == 2 ? reader.byte() : 0;
            if ((first | second) & 0x80)
                break;
            running = status;
            // A note-on with velocity 0 is a note-off and is not counted. Only a channel's first
            // program change is kept, with the bank set by then; "first" follows the order of the
            // bytes, track after track.
            if (type == 0x90 && second > 0)
                ++info.noteCount;
            else if (type == 0xB0 && first == BankSelectMsb)
                bank[channel] = second;
            else if (type == 0xC0 && info.firstProgram[channel].program < 0)
                info.firstProgram[channel] = {bank[channel], first};
        }
    }
    return tick;
}

double ticksToMs(std::int64_t ticks, int division, std::vector<TempoChange> tempos)
{
    // The list arrives track by track, not in time order. A stable sort lets the later-read of two
    // changes on one tick win.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange &a, const TempoChange &b) { return a.tick < b.tick; });
    double us = 0;
    std::int64_t at = 0;
    int tempo = DefaultTempo;
    for (const TempoChange &change : tempos) {
        if (change.tick >= ticks)
            break;
        // Each stretch is timed at the tempo before the change. With division 480, 960 ticks and a
        // change to 250000 at tick 480: 500 ms + 250 ms = 750 ms.
        us += double(change.tick - at) * tempo / division;
        at = change.tick;
        tempo = change.usPerQuarter;
    }
    us += double(ticks - at) * tempo / division;
    return us / 1000.0;
}

} // namespace

std::optional<MidiFileInfo> scanMidiFile(const QByteArray &bytes)
{
    if (bytes.size() < 14 || !bytes.startsWith("MThd"))
        return std::nullopt;
    const std::uint32_t headerLength = bigEndian(bytes, 4, 4);
    if (headerLength < 6 || headerLength > std::uint32_t(bytes.size() - 8))
        return std::nullopt;
    MidiFileInfo info;
    info.format = int(bigEndian(bytes, 8, 2));
    info.division = int(bigEndian(bytes, 12, 2));
    // A set top bit means SMPTE frames instead of ticks per quarter; not played here.
    if (info.format > 2 || info.division == 0 || (info.division & 0x8000))
        return std::nullopt;

    std::vector<TempoChange> tempos;
    std::array<int, 16> bank{};
    std::int64_t lastTick = 0;
    qsizetype at = 8 + qsizetype(headerLength);
    while (bytes.size() - at >= 8) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype length = bigEndian(bytes, at + 4, 4);
        const qsizetype begin = at + 8;
        // A chunk claiming more bytes than remain is cut at the file's end, which keeps Reader
        // inside the buffer.
        const qsizetype end = std::min<qsizetype>(bytes.size(), begin + length);
        if (id == "MTrk") {
            ++info.trackCount;
            lastTick = std::max(lastTick, scanTrack(Reader(bytes, begin, end), info, tempos, bank));
        }
        at = end;
    }
    if (info.trackCount == 0)
        return std::nullopt;
    info.totalTicks = int(std::min<std::int64_t>(lastTick, INT_MAX));
    info.durationMs = ticksToMs(info.totalTicks, info.division, std::move(tempos));
    return info;
}

} // namespace faruna
