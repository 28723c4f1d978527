// The command strings the sound channels send, recorded where they enter the command layer,
// and how the layer reads them.

#include "SoundTestSupport.h"
#include "common/Cp932.h"
#include "sound/mci.h"
#include "sound/mdlSndAPI.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;
using faruna::mdlSndAPI::PlaySoundFile;

namespace {

// Every command as the layer receives it, decoded from code page 932.
class CommandLog
{
public:
    // The observer holds a pointer to this object, so the log has to stay where it was built for
    // as long as it is installed.
    CommandLog()
    {
        mci::setCommandObserver([this](const QByteArray &bytes) {
            m_bytes.push_back(bytes);
            m_commands.append(fromCp932(bytes));
        });
    }
    // An empty observer takes the place of the one above. Otherwise the next command would call
    // into a log that no longer exists.
    ~CommandLog() { mci::setCommandObserver({}); }

    const QStringList &commands() const { return m_commands; }
    // The undecoded commands, for text that does not survive the way to code page 932 and back.
    const std::vector<QByteArray> &bytes() const { return m_bytes; }
    // Empties both lists together, so that an index still means the same command in each.
    void clear()
    {
        m_commands.clear();
        m_bytes.clear();
    }

private:
    QStringList m_commands;
    std::vector<QByteArray> m_bytes;
};

class CommandStrings : public DiskAudioTest
{
protected:
    // One second of sound at a constant level. The tests of this fixture never render, so a wave
    // that has been started still counts as playing when they check it.
    QString wave(const QString &name) { return levelWave(name, 0.25, rate()); }

    InstantWait m_instant; // synchronous plays return at once
    CommandLog m_log;
};

// A synchronous play sends no stop, and its play command ends in "wait". The channel still plays
// after the return only because the wait is replaced by one that ends at once; the recorded waits
// show what would have been waited for.
TEST_F(CommandStrings, SynchronousWaveOnS2OfTheBusModel)
{
    const QString path = wave(QStringLiteral("chime.wav"));
    PlaySoundFile(path, QStringLiteral("S2"), -1, 0);
    EXPECT_EQ(m_log.commands(),
              (QStringList{QStringLiteral("close busS2"),
                           QStringLiteral("open \"%1\" type waveaudio alias busS2 wait").arg(path),
                           QStringLiteral("play busS2 from 0 wait")}));
    EXPECT_TRUE(mci::isOpen(QStringLiteral("busS2")));
    EXPECT_TRUE(mci::isPlaying(QStringLiteral("busS2")));
    // The wait until the end, then the pause of 0 ms.
    EXPECT_EQ(m_instant.waits(), (std::vector<int>{-1, 0}));
}

TEST_F(CommandStrings, AsynchronousPlayStopsThenPlaysFromZero)
{
    const QString path = wave(QStringLiteral("a.wav"));
    PlaySoundFile(path, QStringLiteral("S1"), 0, 0);
    EXPECT_EQ(m_log.commands(),
              (QStringList{QStringLiteral("close busS1"),
                           QStringLiteral("open \"%1\" type waveaudio alias busS1 wait").arg(path),
                           QStringLiteral("stop busS1"), QStringLiteral("play busS1 from 0")}));
    // An asynchronous play waits for nothing, not even a pause of 0 ms.
    EXPECT_TRUE(m_instant.waits().empty());
    EXPECT_TRUE(mci::isPlaying(QStringLiteral("busS1")));
}

// Only the last three characters count, in any case: "long.wave" ends in "ave" and "long.midi" in
// "idi", so neither finds a device although the contents would play.
TEST_F(CommandStrings, TheLastThreeCharactersChooseTheDevice)
{
    const QString wav = wave(QStringLiteral("w.wav"));
    writeFile(QStringLiteral("m.mid"), oneNoteMidi(60, 100));
    struct Case
    {
        QString name; // copied from one of the two files above
        const char *type;
    };
    const Case cases[] = {
        {QStringLiteral("upper.WAV"), "waveaudio"}, {QStringLiteral("mixed.Wav"), "waveaudio"},
        {QStringLiteral("lower.mid"), "sequencer"}, {QStringLiteral("upper.MID"), "sequencer"},
        {QStringLiteral("long.wave"), nullptr},     {QStringLiteral("long.midi"), nullptr},
        {QStringLiteral("text.txt"), nullptr},      {QStringLiteral("nodot"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Picks the contents to copy, not the expected device: "long.midi" gets real MIDI data, so
        // it is its name alone that keeps it from playing.
        const bool midi = c.name.contains(QStringLiteral("mid"), Qt::CaseInsensitive);
        const QString path = folder() + u'/' + c.name;
        QFile::copy(midi ? folder() + QStringLiteral("/m.mid") : wav, path);
        // Something plays on the channel first: a file of another kind still closes it.
        PlaySoundFile(wav, QStringLiteral("S3"), 0, 0);
        ASSERT_TRUE(mci::isOpen(QStringLiteral("busS3")));
        m_log.clear();
        PlaySoundFile(path, QStringLiteral("S3"), 0, 0);
        if (c.type) {
            // Close, open, stop and play. The count is asserted first because the next check reads
            // the second entry.
            ASSERT_EQ(m_log.commands().size(), 4);
            EXPECT_EQ(m_log.commands()[1],
                      QStringLiteral("open \"%1\" type %2 alias busS3 wait").arg(path, c.type));
            EXPECT_TRUE(mci::isPlaying(QStringLiteral("busS3")));
        } else {
            EXPECT_EQ(m_log.commands(), QStringList{QStringLiteral("close busS3")});
            EXPECT_FALSE(mci::isOpen(QStringLiteral("busS3")));
        }
    }
}

// The check for the file comes before the close, so a path that leads to no file leaves the
// channel as it was. A file that exists but has an unknown ending does close it, as the test above
// shows.
TEST_F(CommandStrings, MissingFileOrEmptyPathSendsNothingAndTheSoundPlaysOn)
{
    PlaySoundFile(wave(QStringLiteral("a.wav")), QStringLiteral("S1"), 0, 0);
    m_log.clear();
    PlaySoundFile(QString(), QStringLiteral("S1"), -1, 0);
    PlaySoundFile(folder() + QStringLiteral("/missing.wav"), QStringLiteral("S1"), 0, 0);
    PlaySoundFile(folder(), QStringLiteral("S1"), 0, 0); // a folder is no file
    EXPECT_TRUE(m_log.commands().isEmpty());
    EXPECT_TRUE(mci::isPlaying(QStringLiteral("busS1")));
}

TEST_F(CommandStrings, PathsWithSpacesAndJapaneseNamesPlay)
{
    QDir(folder()).mkdir(QStringLiteral("my sounds"));
    const QString names[] = {
        QStringLiteral("my sounds/bus stop chime.wav"),
        QString::fromUtf16(u"my sounds/次は 東京駅.wav"),
        // The wave dash comes back from code page 932 as a full-width tilde.
        QString::fromUtf16(u"チャイム〜２.wav"),
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = wave(name);
        ASSERT_TRUE(QFile::exists(path));
        m_log.clear();
        PlaySoundFile(path, QStringLiteral("S2"), 0, 0);
        ASSERT_EQ(m_log.bytes().size(), 4u);
        // Compared as bytes, because the decoded command would hold another character than the
        // path wherever a wave dash stood. That the sound plays shows that the file is found all
        // the same.
        EXPECT_EQ(m_log.bytes()[1],
                  toCp932(QStringLiteral("open \"%1\" type waveaudio alias busS2 wait").arg(path)));
        EXPECT_TRUE(mci::isPlaying(QStringLiteral("busS2")));
    }
}

TEST_F(CommandStrings, AQuoteInThePathCannotEndIt)
{
    // A file name written to look like the rest of an open command.
    const QString name = QStringLiteral("x\" type sequencer alias busS4 wait.wav");
    const QString path = wave(name);
    ASSERT_TRUE(QFile::exists(path));
    PlaySoundFile(path, QStringLiteral("S1"), 0, 0);
    EXPECT_TRUE(mci::isPlaying(QStringLiteral("busS1")));
    EXPECT_FALSE(mci::isOpen(QStringLiteral("busS4")));
    // Exactly one device: the text inside the file name opened nothing of its own.
    EXPECT_EQ(mci::openDeviceCount(), 1);

    const auto command = mci::parseCommand(
        QStringLiteral("open \"/a/x\" type sequencer alias evil wait.wav\" type waveaudio alias "
                       "busS1 wait"));
    ASSERT_TRUE(command);
    // The path runs on past the inner quote to the last one in the command, so the "alias evil"
    // inside it stays part of the name and the real type and alias are read after it.
    EXPECT_EQ(command->path, QStringLiteral("/a/x\" type sequencer alias evil wait.wav"));
    EXPECT_EQ(command->alias, QStringLiteral("busS1"));
    EXPECT_EQ(command->type, mci::DeviceType::WaveAudio);
}

// All four channels get their close, though only S1 and S3 are open here. Closing an alias that is
// not open merely returns an error.
TEST_F(CommandStrings, CloseAllSoundsClosesTheFourChannelsInOrder)
{
    PlaySoundFile(wave(QStringLiteral("a.wav")), QStringLiteral("S1"), 0, 0);
    PlaySoundFile(wave(QStringLiteral("b.wav")), QStringLiteral("S3"), 0, 0);
    m_log.clear();
    mdlSndAPI::CloseAllSounds();
    EXPECT_EQ(m_log.commands(),
              (QStringList{QStringLiteral("close busS1"), QStringLiteral("close busS2"),
                           QStringLiteral("close busS3"), QStringLiteral("close busS4")}));
    EXPECT_EQ(mci::openDeviceCount(), 0);
}

TEST_F(CommandStrings, AliasesFollowTheProgramName)
{
    // An alias is the program name followed by the channel, here "faruna2" and "S1". The name is
    // read at each call, so after the change back to "bus", CloseAllSounds closes busS1 to busS4
    // and leaves faruna2S1 playing.
    mdlSndAPI::setProgramName(QStringLiteral("faruna2"));
    EXPECT_EQ(mdlSndAPI::programName(), QStringLiteral("faruna2"));
    PlaySoundFile(wave(QStringLiteral("a.wav")), QStringLiteral("S1"), 0, 0);
    EXPECT_TRUE(mci::isOpen(QStringLiteral("faruna2S1")));
    // Another model's channel of the same name is untouched.
    mdlSndAPI::setProgramName(QStringLiteral("bus"));
    mdlSndAPI::CloseAllSounds();
    EXPECT_TRUE(mci::isPlaying(QStringLiteral("faruna2S1")));
}

TEST_F(CommandStrings, PauseFollowsASynchronousPlayOnly)
{
    const QString path = wave(QStringLiteral("a.wav"));
    PlaySoundFile(path, QStringLiteral("S2"), -1, 250);
    PlaySoundFile(path, QStringLiteral("S2"), 0, 250);
    // A negative pause would have been an endless sleep.
    PlaySoundFile(path, QStringLiteral("S2"), 1, -1);
    // The first play gives -1 for the end of the sound and then 250. The second is asynchronous
    // and adds nothing. The third shows that 1 is as synchronous as -1, and that its pause of -1
    // becomes 0; passed on as it is, it would look like another wait for the end.
    EXPECT_EQ(m_instant.waits(), (std::vector<int>{-1, 250, -1, 0}));
}

// Keywords are read in any case, while the alias keeps the spelling it was given, as in "BUSs1";
// matching without regard to case is left to the lookup. An alias may contain spaces: from "my bus
// S1 wait" only the final "wait" is taken off.
TEST(CommandParser, ReadsExactlyTheCommandsOfTheChannels)
{
    using Verb = mci::Command::Verb;
    struct Case
    {
        const char *text;
        Verb verb;
        const char *alias;
        const char *path;
        mci::DeviceType type;
        bool wait;
    };
    const auto Wave = mci::DeviceType::WaveAudio;
    const auto Seq = mci::DeviceType::Sequencer;
    const Case cases[] = {
        {"open \"/s/a.wav\" type waveaudio alias busS1 wait", Verb::Open, "busS1", "/s/a.wav", Wave,
         true},
        {"open \"/s/a b.mid\" type sequencer alias busS2 wait", Verb::Open, "busS2", "/s/a b.mid",
         Seq, true},
        {"OPEN \"/s/a.wav\" TYPE WaveAudio ALIAS x", Verb::Open, "x", "/s/a.wav", Wave, false},
        {"open \"/s/a.wav\" type waveaudio alias my bus S1 wait", Verb::Open, "my bus S1",
         "/s/a.wav", Wave, true},
        {"play busS1 from 0", Verb::Play, "busS1", "", Wave, false},
        {"play busS1 from 0 wait", Verb::Play, "busS1", "", Wave, true},
        {"Play BUSs1 From 0 Wait", Verb::Play, "BUSs1", "", Wave, true},
        {"stop busS3", Verb::Stop, "busS3", "", Wave, false},
        {"close busS4", Verb::Close, "busS4", "", Wave, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto command = mci::parseCommand(QString::fromUtf8(c.text));
        ASSERT_TRUE(command);
        EXPECT_EQ(command->verb, c.verb);
        EXPECT_EQ(command->alias, QString::fromUtf8(c.alias));
        EXPECT_EQ(command->path, QString::fromUtf8(c.path));
        // Only an open names a device, so the Wave in the other rows merely fills the field and is
        // not compared.
        if (c.verb == Verb::Open)
            EXPECT_EQ(command->type, c.type);
        EXPECT_EQ(command->wait, c.wait);
    }
}

// Each text is close to a valid command but breaks one rule or leaves out a part. A play must say
// "from 0" and no other position, an open needs a quoted path, a known type and an alias, and
// "play from 0" has no alias left once the keywords are taken away. A quote in an alias is refused
// too.
TEST(CommandParser, RefusesEverythingElse)
{
    const char *refused[] = {
        "",
        "open",
        "open /s/a.wav type waveaudio alias a wait",   // unquoted
        "open \"/s/a.wav type waveaudio alias a wait", // one quote
        "open \"\" type waveaudio alias a wait",       // no path
        "open \"/s/a.wav\" type cdaudio alias a wait", // another device
        "open \"/s/a.wav\" type waveaudio wait",       // no alias
        "open \"/s/a.wav\" alias a",
        "play busS1",
        "play busS1 from 10",
        "play from 0",
        "stop",
        "close",
        "close all\"",
        "status busS1 mode",
        "seek busS1 to start",
    };
    for (const char *text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(mci::parseCommand(QString::fromUtf8(text)));
    }
}

TEST_F(CommandStrings, ErrorsAreReturnedNotRaised)
{
    const QString path = wave(QStringLiteral("a.wav"));
    // Kept in a variable so that exactly the same command can be sent twice.
    const QByteArray open =
        toCp932(QStringLiteral("open \"%1\" type waveaudio alias Ch wait").arg(path));
    EXPECT_EQ(mciSendString("sing busS1"), mci::UnrecognizedCommand);
    EXPECT_EQ(mciSendString("play busS9 from 0"), mci::UnknownAlias);
    EXPECT_EQ(mciSendString("stop busS9"), mci::UnknownAlias);
    EXPECT_EQ(mciSendString("close busS9"), mci::UnknownAlias);
    EXPECT_EQ(mciSendString(open), mci::NoError);
    // A second open does not replace the first, which is why PlaySoundFile closes its channel
    // before it opens a file.
    EXPECT_EQ(mciSendString(open), mci::AliasInUse);
    // Aliases do not care about case.
    EXPECT_EQ(mciSendString("play cH from 0"), mci::NoError);
    EXPECT_TRUE(mci::isPlaying(QStringLiteral("CH")));
    EXPECT_EQ(mciSendString("CLOSE ch"), mci::NoError);
    EXPECT_FALSE(mci::isOpen(QStringLiteral("Ch")));
    EXPECT_EQ(
        mciSendString(toCp932(
            QStringLiteral("open \"%1/none.wav\" type waveaudio alias n wait").arg(folder()))),
        mci::CannotOpenFile);
    // The first device was closed by "CLOSE ch", and the failed open left nothing behind under its
    // alias.
    EXPECT_EQ(mci::openDeviceCount(), 0);
}

} // namespace
