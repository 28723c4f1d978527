// Files that are not what their names say, a missing sound font and a machine without sound:
// nothing plays, nothing is shown, nothing hangs.

#include "SoundTestSupport.h"
#include "sound/MidiSynth.h"
#include "sound/SoundFont.h"
#include "sound/WaveAudioDevice.h"
#include "sound/mci.h"
#include "sound/mdlSndAPI.h"
#include "support/TestSupport.h"

#include "common/Cp932.h"

#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace faruna;
using namespace faruna::test;
using faruna::mdlSndAPI::PlaySoundFile;

namespace {

constexpr int Buffer = AudioMixer::BufferFrames;

bool silent(const std::vector<float> &samples)
{
    return std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; });
}

class BadInput : public DiskAudioTest
{
protected:
    MessageRecorder m_messages;
};

TEST_F(BadInput, FilesThatCannotPlayLeaveTheChannelClosedAndSilent)
{
    const QByteArray wave = waveBytes(level(0.25, 4800), rate());
    QByteArray truncatedData = wave.left(wave.size() - 1000);
    QByteArray cutInHeader = wave.left(30);
    QByteArray badFormat = wave;
    badFormat[20] = char(0x55); // format tag 0x55: MPEG layer 3
    const QByteArray midi = oneNoteMidi(60, 500);
    QByteArray smpte = midi;
    smpte[12] = char(0xE7); // SMPTE timing: 25 frames of 40 ticks
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"text.wav", "This is not a sound.\r\n"},
        {"empty.wav", QByteArray()},
        {"truncated.wav", truncatedData},
        {"header.wav", cutInHeader},
        {"mpeg.wav", badFormat},
        {"midi.wav", midi},
        {"garbage.mid", QByteArray(4096, char(0xA7))},
        {"empty.mid", QByteArray()},
        {"header.mid", midi.left(10)},
        {"notracks.mid", midi.left(14)},
        {"smpte.mid", smpte},
        {"wave.mid", wave},
        {"riff.mid", QByteArray("RIFF\x10\0\0\0RMIDdata", 16)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QString::fromLatin1(c.name), c.bytes);
        PlaySoundFile(path, QStringLiteral("S1"), -1, 0);
        EXPECT_FALSE(mci::isOpen(QStringLiteral("busS1")));
        render(Buffer);
    }
    EXPECT_TRUE(m_messages.messages().empty());
    EXPECT_TRUE(silent(output()));
}

TEST_F(BadInput, AWaveFileLargerThan512MiBIsRefusedUnread)
{
    // One second of sound, then a chunk of padding that any reader skips: only the size is
    // wrong. The padding is a hole in the file, so it costs no disk.
    const QByteArray sound = waveBytes(level(0.25, rate()), rate());
    const QString small = writeFile(QStringLiteral("small.wav"), sound);
    const QString large = writeFile(QStringLiteral("large.wav"), sound);
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 total = WaveAudioDevice::MaxFileBytes + 1;
        const auto riff = quint32(total - 8);
        const auto padding = quint32(total - sound.size() - 8);
        file.seek(4);
        file.write(reinterpret_cast<const char *>(&riff), 4);
        file.seek(sound.size());
        file.write("junk", 4);
        file.write(reinterpret_cast<const char *>(&padding), 4);
        ASSERT_TRUE(file.resize(total));
    }
    EXPECT_EQ(mciSendString(
                  QStringLiteral("open \"%1\" type waveaudio alias w wait").arg(small).toUtf8()),
              mci::NoError);
    EXPECT_EQ(mciSendString(
                  QStringLiteral("open \"%1\" type waveaudio alias big wait").arg(large).toUtf8()),
              mci::CannotOpenFile);
    EXPECT_FALSE(mci::isOpen(QStringLiteral("big")));
}

TEST_F(BadInput, AFifoOrADeviceIsNoSoundFile)
{
    // Opening a FIFO for reading would wait for a writer forever, and /dev/zero never ends:
    // both count as missing files, for waves and MIDI alike.
    const QString fifo = writeFile(QStringLiteral("pipe.wav"), QByteArray());
    QFile::remove(fifo);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {fifo, QStringLiteral("/dev/zero")}) {
        for (const char *type : {"waveaudio", "sequencer"}) {
            SCOPED_TRACE(path.toStdString() + " " + type);
            EXPECT_EQ(mciSendString(QStringLiteral("open \"%1\" type %2 alias d wait")
                                        .arg(path, QString::fromLatin1(type))
                                        .toUtf8()),
                      mci::CannotOpenFile);
            EXPECT_FALSE(mci::isOpen(QStringLiteral("d")));
        }
    }
    PlaySoundFile(fifo, QStringLiteral("S1"), -1, 0);
    EXPECT_FALSE(mci::isOpen(QStringLiteral("busS1")));
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(BadInput, MidiFilesCutShortEndWithoutHanging)
{
    // No end-of-track event; then also a track length that promises more bytes than there are.
    const QByteArray noEnd =
        midiBytes({{0, {0x90, 60, 100}}, {240, {0x80, 60, 0}}, {0, {0x90, 64, 100}}}, 480, false);
    QByteArray cut = noEnd;
    cut[21] = char(0x40);
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { render(Buffer); });
    clock.start(0);
    for (const QByteArray &bytes : {noEnd, cut}) {
        const QString path = writeFile(QStringLiteral("cut.mid"), bytes);
        PlaySoundFile(path, QStringLiteral("S2"), -1, 0);
        EXPECT_TRUE(mci::isOpen(QStringLiteral("busS2")));
        // The wait is over; the last note's release may still ring by itself.
        EXPECT_FALSE(mci::holdsWait(QStringLiteral("busS2")));
    }
    clock.stop();
    // At least the first file's notes were heard.
    EXPECT_FALSE(silent(output()));
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(BadInput, WithoutASoundFontMidiStaysSilentAndWavesStillPlay)
{
    const QString fake =
        writeFile(QStringLiteral("fake.sf2"), QByteArray("RIFF\0\0\0\0sfbkjunk", 16));
    setSoundFontPlaces({folder() + QStringLiteral("/none.sf2"), fake});
    MidiSynth::discard();
    const QString midi = writeFile(QStringLiteral("a.mid"), oneNoteMidi(60, 500));
    EXPECT_EQ(
        mciSendString(QStringLiteral("open \"%1\" type sequencer alias m wait").arg(midi).toUtf8()),
        mci::NoSoundFont);
    PlaySoundFile(midi, QStringLiteral("S1"), -1, 0);
    EXPECT_FALSE(mci::isOpen(QStringLiteral("busS1")));
    PlaySoundFile(levelWave(QStringLiteral("w.wav"), 0.25, Buffer), QStringLiteral("S2"), 0, 0);
    render(2 * Buffer);
    setSoundFontPlaces({});
    MidiSynth::discard();
    const auto out = output();
    ASSERT_GE(out.size(), std::size_t(2 * Buffer));
    EXPECT_EQ(spans({out.begin(), out.begin() + 2 * Buffer}),
              (std::vector<Span>{{0.25f, Buffer}, {0.0f, Buffer}}));
    EXPECT_TRUE(m_messages.messages().empty());
}

// Without the disk driver: what CTest gives every test, and a machine with no sound at all.
class NoAudioDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        mci::closeAll();
        AudioMixer::instance().close();
        mdlSndAPI::setProgramName(QStringLiteral("bus"));
    }
    void TearDown() override
    {
        mci::closeAll();
        AudioMixer::instance().close();
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    QTemporaryDir m_dir;
    MessageRecorder m_messages;
};

TEST_F(NoAudioDevice, EveryOpenFailsQuietlyAndNothingWaits)
{
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    const QString wave = m_dir.filePath(QStringLiteral("a.wav"));
    writeFile(wave, waveBytes(level(0.25, 48000 * 10), 48000));
    // A synchronous play of ten seconds returns at once: nothing opened, so nothing to wait for.
    PlaySoundFile(wave, QStringLiteral("S1"), -1, 0);
    PlaySoundFile(sampleFile(QStringLiteral("phrase.mid")), QStringLiteral("S2"), -1, 0);
    EXPECT_FALSE(AudioMixer::instance().isOpen());
    EXPECT_EQ(mci::openDeviceCount(), 0);
    EXPECT_EQ(
        mciSendString(toCp932(QStringLiteral("open \"%1\" type waveaudio alias x wait").arg(wave))),
        mci::NoAudioDevice);
    mdlSndAPI::CloseAllSounds();
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(NoAudioDevice, DummyDriverTakesTheSoundsAndShowsNothing)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    InstantWait instant;
    PlaySoundFile(sampleFile(QStringLiteral("chime.wav")), QStringLiteral("S3"), -1, 0);
    PlaySoundFile(sampleFile(QStringLiteral("phrase.mid")), QStringLiteral("S2"), 0, 0);
    EXPECT_TRUE(mci::isOpen(QStringLiteral("busS3")));
    EXPECT_TRUE(mci::isOpen(QStringLiteral("busS2")));
    mdlSndAPI::CloseAllSounds();
    EXPECT_EQ(mci::openDeviceCount(), 0);
    EXPECT_TRUE(m_messages.messages().empty());
}

} // namespace
