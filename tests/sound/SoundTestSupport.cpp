/*
 * Builds Wave and MIDI files in memory and drives the mixer by hand into a file, so that tests can
 * compare what was mixed sample by sample. A test puts its files in the fixture's temporary
 * folder, starts sounds, moves the clock with render() and then calls output(), which closes the
 * device before it reads the recording; spans() shortens the result to runs that are easy to
 * compare. The mixer is one instance shared by the tests and the driver is chosen through the
 * process environment, so SetUp() sets both before opening the device and TearDown() resets them
 * for the next test.
 */
#include "SoundTestSupport.h"

#include "sound/MidiSynth.h"
#include "sound/SoundFont.h"
#include "sound/mci.h"
#include "sound/mdlSndAPI.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <ostream>
#include <unistd.h>

namespace faruna::test {

namespace {

// Low byte first, as Wave files want it: 0x1234 becomes 34 12.
void append16(QByteArray &out, std::uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void append32(QByteArray &out, std::uint32_t v)
{
    append16(out, std::uint16_t(v & 0xFFFF));
    append16(out, std::uint16_t(v >> 16));
}

// MIDI chunk lengths go high byte first, unlike Wave sizes: 6 becomes 00 00 00 06.
void appendBig32(QByteArray &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xFF));
}

// Seven bits a byte, high group first, with the top bit set on each byte but the last. 480 leaves
// 0x60 as its low group and 3 above it, giving 83 60. Zero still yields one byte, since the first
// is made before the loop.
void appendVarLength(QByteArray &out, std::uint32_t value)
{
    QByteArray bytes(1, char(value & 0x7F));
    while (value >>= 7)
        bytes.prepend(char(0x80 | (value & 0x7F)));
    out += bytes;
}

} // namespace

QByteArray waveBytes(const std::vector<std::int16_t> &samples, int rate, int channels, int bits)
{
    const int sampleBytes = bits / 8;
    QByteArray data;
    for (std::int16_t s : samples) {
        // 8-bit Wave samples are unsigned around 128: -32768 becomes 0, 0 becomes 128 and 32767
        // becomes 255.
        if (bits == 8)
            data.append(char(std::uint8_t((s >> 8) + 128)));
        else
            append16(data, std::uint16_t(s));
    }
    QByteArray out("RIFF");
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data header, then the data. 100 mono 16-bit frames give 236.
    append32(out, std::uint32_t(36 + data.size()));
    out += "WAVEfmt ";
    append32(out, 16);
    append16(out, 1);
    append16(out, std::uint16_t(channels));
    append32(out, std::uint32_t(rate));
    append32(out, std::uint32_t(rate * channels * sampleBytes));
    append16(out, std::uint16_t(channels * sampleBytes));
    append16(out, std::uint16_t(bits));
    out += "data";
    append32(out, std::uint32_t(data.size()));
    return out + data;
}

std::vector<std::int16_t> level(double value, int frames)
{
    // 0.25 becomes 8192, which divides back exactly. The value must stay below 1.0, which would
    // give 32768, one more than 16 bits hold.
    return std::vector<std::int16_t>(std::size_t(frames), std::int16_t(std::lround(value * 32768)));
}

std::vector<std::int16_t> operator+(std::vector<std::int16_t> a, const std::vector<std::int16_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

QByteArray midiBytes(const std::vector<MidiEvent> &events, int division, bool endOfTrack)
{
    QByteArray track;
    for (const MidiEvent &event : events) {
        appendVarLength(track, event.delta);
        for (std::uint8_t b : event.bytes)
            track.append(char(b));
    }
    // A delta of 0 and the end-of-track event; leaving it out lets a test build an unterminated
    // track.
    if (endOfTrack)
        track += QByteArray::fromHex("00FF2F00");
    QByteArray out("MThd");
    appendBig32(out, 6);
    out += QByteArray::fromHex("00000001");
    out.append(char(division >> 8));
    out.append(char(division & 0xFF));
    out += "MTrk";
    appendBig32(out, std::uint32_t(track.size()));
    return out + track;
}

QByteArray oneNoteMidi(int key, int ms, int program)
{
    // With no tempo event a beat of 480 ticks lasts 500 ms, so 250 ms is 240 ticks; fractions of a
    // tick are dropped.
    const auto ticks = std::uint32_t(ms * 480 / 500);
    return midiBytes({{0, {0xC0, std::uint8_t(program)}},
                      {0, {0x90, std::uint8_t(key), 100}},
                      {ticks, {0x80, std::uint8_t(key), 64}}});
}

// GoogleTest finds this by its name and namespace and uses it in failure messages.
void PrintTo(const Span &run, std::ostream *os)
{
    *os << "{" << run.value << " x " << run.frames << "}";
}

std::vector<Span> spans(const std::vector<float> &samples, float tolerance)
{
    std::vector<Span> out;
    for (float s : samples) {
        // Compared with the run's first value, not the previous sample, so a slow ramp breaks into
        // several runs instead of passing as one level.
        if (!out.empty() && std::fabs(s - out.back().value) <= tolerance)
            ++out.back().frames;
        else
            out.push_back({s, 1});
    }
    return out;
}

void DiskAudioTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_output = m_dir.filePath(QStringLiteral("mixed.f32"));
    // An earlier test may have left the shared mixer open, and the driver and file name below only
    // count for a device opened after they are set.
    mci::closeAll();
    m_mixer.close();
    // CTest runs every test with the dummy driver; these listen to the disk driver's file.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output));
    qputenv("SDL_DISKAUDIODELAY", "0");
    m_mixer.setManualClock(true);
    m_mixer.setRecording(true);
    ASSERT_TRUE(m_mixer.open());
    m_rate = m_mixer.sampleRate();
    ASSERT_EQ(m_rate, AudioMixer::PreferredRate);
    ASSERT_EQ(m_mixer.bufferFrames(), AudioMixer::BufferFrames);
    mdlSndAPI::setProgramName(QStringLiteral("bus"));
}

void SpeechDiskTest::SetUp()
{
    DiskAudioTest::SetUp();
    const auto setup = findOpenJTalk();
    m_voice = chooseVoice({}, installedVoices());
    // This check also guards the dereference of setup below. TearDown() still runs after a skip.
    if (!setup || m_voice.isEmpty())
        GTEST_SKIP() << "Open JTalk, its dictionary or a voice is not installed "
                        "(scripts/setup installs them)";
    m_setup = *setup;
}

void DiskAudioTest::TearDown()
{
    // The observer goes first: the test body has returned, so closing the sounds must not call
    // back into its locals.
    mci::setCommandObserver({});
    mci::closeAll();
    m_mixer.close();
    m_mixer.setManualClock(false);
    m_mixer.setRecording(false);
    qputenv("SDL_AUDIODRIVER", "dummy");
}

void DiskAudioTest::render(int frames)
{
    m_mixer.advance(frames);
}

std::vector<float> DiskAudioTest::output(Take take)
{
    mci::closeAll();
    m_mixer.close();
    // What the mixer handed to the device, buffer by buffer. The driver's file holds the same
    // after some silence of its own (written while the device was paused before the first
    // buffer, and while it closes), whose length depends on thread timing.
    const std::vector<float> mixed = m_mixer.recorded();
    const std::size_t frames = mixed.size() / 2;
    EXPECT_EQ(frames, std::size_t(m_mixer.framesRendered()));
    const std::size_t fileFrames = std::size_t(readFile(m_output).size()) / (sizeof(float) * 2);
    EXPECT_GE(fileFrames, frames);
    std::vector<float> taken;
    taken.reserve(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const float left = mixed[2 * i];
        const float right = mixed[2 * i + 1];
        // A tie goes to the left, and the sign is kept: left 0.2 and right -0.3 give -0.3.
        const bool useRight =
            take == Take::Right || (take == Take::Louder && std::fabs(right) > std::fabs(left));
        taken.push_back(useRight ? right : left);
    }
    return taken;
}

QString DiskAudioTest::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    // The qualifier is needed: plain writeFile would find this member again and recurse without
    // end.
    test::writeFile(path, bytes);
    return path;
}

QString DiskAudioTest::levelWave(const QString &name, double value, int frames)
{
    return writeFile(name, waveBytes(level(value, frames), m_rate));
}

bool runEventsUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    // The wait below blocks until some event arrives; without this timer a quiet queue would block
    // it for good and the limit would not be looked at again.
    tick.start(1);
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QString sampleFile(const QString &name)
{
    return QStringLiteral(FARUNA_SOURCE_DIR "/samples/") + name;
}

} // namespace faruna::test
