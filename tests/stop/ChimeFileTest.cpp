// The user's own chime: a file that cannot be played is refused with its reason, at the
// settings' OK (the dialog stays open) and at a press, where the built-in chime sounds instead
// and the reason is told once; a good wave is read once, kept decoded, read again only when it
// changes, and heard.

#include "stop/ChimeFile.h"
#include "common/ProgramKeys.h"
#include "display/DisplayRig.h"
#include "settings/ModelSettings.h"
#include "sound/SampleBuffer.h"
#include "sound/SoundTestSupport.h"
#include "stop/AnnouncerDialog.h"
#include "stop/StopAnnouncer.h"
#include "support/WriteTargets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace faruna;
using namespace faruna::test;

namespace {

constexpr int Rate = AudioMixer::PreferredRate;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A mono wave of one level, `frames` long at `rate`.
QByteArray levelWaveBytes(double value, int frames, int rate = Rate)
{
    return waveBytes(level(value, frames), rate);
}

QString put(const QString &folder, const char *name, const QByteArray &bytes)
{
    const QString path = folder + u'/' + QString::fromUtf8(name);
    writeFile(path, bytes);
    return path;
}

// The file's times, to the nanosecond.
struct stat timesOf(const QString &path)
{
    struct stat status
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status;
}

// The file's times set back to `before`, as if it had never been written.
void keepTimes(const QString &path, const struct stat &before)
{
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Messages from the `from`th on that tell of the chime file at `path` and the built-in chime.
std::size_t countTold(const MessageRecorder &messages, const QString &path, std::size_t from = 0)
{
    std::size_t told = 0;
    for (std::size_t i = from; i < messages.messages().size(); ++i) {
        const QString &text = messages.messages()[i].text;
        told += text.contains(path) && text.contains(QStringLiteral("ピンポーン"));
    }
    return told;
}

} // namespace

TEST(ChimeFile, WhatCannotBePlayedIsRefusedWithItsReasonAlsoAtTheDialogsOk)
{
    const QString notRegular = QStringLiteral("普通のファイルではありません");
    const QString missing = QStringLiteral("ファイルがありません");
    const QString folder = QStringLiteral("フォルダーです");
    const QString notWave = QStringLiteral("再生できる WAVE ファイルではありません");
    struct Case
    {
        std::optional<TargetKind> kind; // a place made by WriteTarget
        const char *name;
        std::function<QString(const QString &folder)> make; // or a file of these bytes
        QString says;
    };
    const QByteArray wave = levelWaveBytes(0.25, 480);
    QByteArray truncated = wave;
    truncated.chop(400);
    const std::vector<Case> cases = {
        {TargetKind::Missing, nullptr, {}, missing},
        {TargetKind::DanglingLink, nullptr, {}, missing},
        {TargetKind::LinkLoop, nullptr, {}, missing},
        {TargetKind::Folder, nullptr, {}, folder},
        {TargetKind::LinkToFolder, nullptr, {}, folder},
        {TargetKind::Fifo, nullptr, {}, notRegular},
        {TargetKind::LinkToFifo, nullptr, {}, notRegular},
        {TargetKind::Socket, nullptr, {}, notRegular},
        {TargetKind::Device, nullptr, {}, notRegular},
        {TargetKind::LinkToDevice, nullptr, {}, notRegular},
        // Its bytes are text.
        {TargetKind::LinkToRegular, nullptr, {}, notWave},
        {std::nullopt, "empty", [](const QString &f) { return put(f, "empty.wav", QByteArray()); },
         QStringLiteral("空のファイルです")},
        {std::nullopt, "text named .wav",
         [](const QString &f) { return put(f, "text.wav", QStringLiteral("ピンポーン").toUtf8()); },
         notWave},
        {std::nullopt, "a wave cut short",
         [&](const QString &f) { return put(f, "cut.wav", truncated); }, notWave},
        {std::nullopt, "a wave without samples",
         [](const QString &f) { return put(f, "silent.wav", waveBytes({}, Rate)); },
         QStringLiteral("音が入っていません")},
        {std::nullopt, "one byte over the limit",
         [&](const QString &f) {
             // A good wave's header, then a hole: the file takes no room on the disk.
             const QString path = put(f, "large.wav", wave);
             QFile file(path);
             EXPECT_TRUE(file.resize(ChimeFile::MaxBytes + 1));
             return path;
         },
         QStringLiteral("大きすぎます（16 MB まで）")},
        {std::nullopt, "a relative path",
         [](const QString &) { return QStringLiteral("chime.wav"); }, QStringLiteral("完全なパス")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind ? targetKindName(*c.kind) : c.name);
        QTemporaryDir scratch;
        std::optional<WriteTarget> target;
        QString path;
        if (c.kind) {
            target.emplace(*c.kind, scratch.path(), QStringLiteral("chime.wav"));
            if (!target->ready())
                continue; // a device node where this user may not make one
            path = target->path();
        } else {
            path = c.make(scratch.path());
        }

        const ChimeFile chime = ChimeFile::read(path, Rate);
        EXPECT_FALSE(chime.isUsable());
        EXPECT_TRUE(chime.problem().contains(c.says)) << chime.problem().toStdString();
        EXPECT_EQ(ChimeFile(chime).samples(Rate), nullptr);

        AnnouncerDialog dialog;
        dialog.txtChimeFile->setText(path);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.chimeProblem().contains(c.says)) << dialog.chimeProblem().toStdString();
        // Edited, the old reason goes; the chime off, the file is not needed.
        dialog.txtChimeFile->setText(path + u' ');
        EXPECT_TRUE(dialog.chimeProblem().isEmpty());
        dialog.chkChime->setChecked(false);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.chosenChime().has_value());
    }
}

TEST(ChimeFile, AGoodWaveIsDecodedOnceAndConvertedFromWhatWasRead)
{
    QTemporaryDir scratch;
    // Half the mixer's rate, one channel: heard on both sides, twice as many frames.
    const QString path = put(scratch.path(), "own.wav", levelWaveBytes(0.25, 1200, Rate / 2));
    ChimeFile chime = ChimeFile::read(path, Rate);
    ASSERT_TRUE(chime.isUsable()) << chime.problem().toStdString();
    EXPECT_TRUE(chime.problem().isEmpty());
    EXPECT_TRUE(chime.isCurrent());
    const auto samples = chime.samples(Rate);
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples, chime.samples(Rate));
    EXPECT_EQ(samples->rate(), Rate);
    EXPECT_EQ(samples->frames(), 2400u);
    EXPECT_NEAR(samples->sample(1200, 0), 0.25, 1e-3);
    EXPECT_NEAR(samples->sample(1200, 1), 0.25, 1e-3);

    // The device plays at another rate: converted from the bytes read, not from the file.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(chime.isCurrent());
    const auto other = chime.samples(44100);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->rate(), 44100);
    EXPECT_NEAR(double(other->frames()), 2205, 2);

    // A missing file stays as it was read until it is there again.
    ChimeFile gone = ChimeFile::read(path, Rate);
    EXPECT_TRUE(gone.isCurrent());
    put(scratch.path(), "own.wav", levelWaveBytes(0.25, 1200));
    EXPECT_FALSE(gone.isCurrent());
}

namespace {

// The stop button of the console rig, its announcer speaking into a recording engine.
class StopChime : public ::testing::Test
{
protected:
    StopChime()
        : settings(rig.dir.filePath(QStringLiteral("bus.conf"))),
          announcer(*rig.panel, keys, *rig.ctl, rig.model, *rig.controller, settings,
                    [this] { return rig.ctl->tape().tape().engine(); })
    {
        rig.ctl->SetRouteAsKeyed(QStringLiteral("123"), QStringLiteral("1"));
    }

    void useChime(const QString &path)
    {
        StopSettings stop = announcer.stopSettings();
        stop.chimeFile = path;
        ASSERT_TRUE(announcer.setStopSettings(stop));
    }
    // Pressed, the lamp lit, and out again at the next stop; what was said.
    std::size_t pressAndArrive()
    {
        announcer.pressStopButton();
        settle();
        EXPECT_TRUE(rig.model.state().stopRequested);
        rig.ctl->Command2_Click(1);
        std::size_t said = 0;
        for (const QString &call : rig.spoken)
            said += call == QStringLiteral("speak:次、とまります。");
        return said;
    }
    std::shared_ptr<const SampleBuffer> builtin() const
    {
        return SampleBuffer::fromWave(StopAnnouncer::builtinChime(), ChimeFile::playbackRate());
    }

    DisplayRig rig; // records the message boxes
    ModelSettings settings;
    ProgramKeys keys;
    StopAnnouncer announcer;
    const MessageRecorder &messages = rig.messages;
};

} // namespace

TEST_F(StopChime, ReadWhenChosenAndKeptDecodedUntilTheFileChanges)
{
    const QString path = put(rig.dir.path(), "own.wav", levelWaveBytes(0.25, 4800));
    useChime(path);
    const auto chosen = announcer.chime();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->frames(), 4800u);
    EXPECT_NEAR(chosen->sample(100, 0), 0.25, 1e-3);

    // Overwritten in place with bytes of the same length, its time put back: a press does not
    // read the file, so what was decoded still plays.
    const struct stat before = timesOf(path);
    QByteArray garbage = levelWaveBytes(0.25, 4800);
    garbage.fill('x');
    writeFile(path, garbage);
    keepTimes(path, before);
    ASSERT_EQ(timesOf(path).st_ino, before.st_ino);
    EXPECT_EQ(pressAndArrive(), 1u);
    EXPECT_EQ(announcer.chime(), chosen);

    // Changed for real: read again at the next press.
    writeFile(path, levelWaveBytes(0.5, 2400));
    EXPECT_EQ(pressAndArrive(), 2u);
    const auto changed = announcer.chime();
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->frames(), 2400u);
    EXPECT_NEAR(changed->sample(100, 0), 0.5, 1e-3);
    settle();
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(StopChime, AFileThatBecameUnusableFallsBackToTheBuiltInChimeToldOnce)
{
    const QString path = put(rig.dir.path(), "own.wav", levelWaveBytes(0.25, 4800));
    useChime(path);
    ASSERT_EQ(announcer.chime()->frames(), 4800u);
    const std::size_t builtinFrames = builtin()->frames();
    ASSERT_NE(builtinFrames, 4800u);

    const struct
    {
        const char *name;
        std::function<void()> spoil;
        QString says;
    } cases[] = {
        {"removed", [&] { QFile::remove(path); }, QStringLiteral("ファイルがありません")},
        {"damaged", [&] { writeFile(path, "RIFF-but-not-a-wave"); },
         QStringLiteral("WAVE ファイルではありません")},
    };
    std::size_t said = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = messages.messages().size();
        // Back at the first stop: four presses and arrivals to come.
        rig.ctl->SetRouteAsKeyed(QStringLiteral("123"), QStringLiteral("1"));
        c.spoil();
        // Every press: the built-in chime and the announcement after it; the reason once.
        for (int press = 0; press < 3; ++press) {
            EXPECT_EQ(pressAndArrive(), ++said);
            EXPECT_EQ(announcer.chime()->frames(), builtinFrames);
            settle();
        }
        ASSERT_EQ(countTold(messages, path, before), 1u);
        EXPECT_TRUE(messages.messages().back().text.contains(c.says));
        EXPECT_EQ(messages.messages().back().owner, rig.panel.get());

        // Put right, it plays again, and a later fault is news again.
        writeFile(path, levelWaveBytes(0.25, 4800));
        EXPECT_EQ(pressAndArrive(), ++said);
        EXPECT_EQ(announcer.chime()->frames(), 4800u);
        settle();
        EXPECT_EQ(countTold(messages, path, before), 1u);
    }
}

namespace {

// The stop button without an announcer, heard on the mixer's output: the chime alone.
class StopChimeHeard : public DiskAudioTest
{
protected:
    void SetUp() override
    {
        DiskAudioTest::SetUp();
        rig.emplace(false);
        settings.emplace(rig->dir.filePath(QStringLiteral("bus.conf")));
        announcer.emplace(*rig->panel, keys, *rig->ctl, rig->model, *rig->controller, *settings,
                          [] { return nullptr; });
        rig->ctl->SetRouteAsKeyed(QStringLiteral("123"), QStringLiteral("1"));
    }
    void TearDown() override
    {
        announcer.reset();
        settings.reset();
        rig.reset();
        DiskAudioTest::TearDown();
    }
    // A press, the chime mixed whole, and the lamp out at the next stop; the frame it began at.
    std::size_t pressAndHear(std::size_t frames)
    {
        const std::size_t from = std::size_t(m_mixer.framesRendered());
        announcer->pressStopButton();
        settle();
        EXPECT_TRUE(rig->model.state().stopRequested);
        render(int(frames) + 2 * AudioMixer::BufferFrames);
        rig->ctl->Command2_Click(1);
        return from;
    }

    std::optional<DisplayRig> rig; // records the message boxes
    std::optional<ModelSettings> settings;
    ProgramKeys keys;
    std::optional<StopAnnouncer> announcer;
};

} // namespace

TEST_F(StopChimeHeard, TheUsersWaveIsHeardAndTheBuiltInOneOnceItIsGone)
{
    const QString path = put(folder(), "own.wav", levelWaveBytes(0.25, 3000));
    StopSettings stop = announcer->stopSettings();
    stop.chimeFile = path;
    ASSERT_TRUE(announcer->setStopSettings(stop));
    const std::size_t own = pressAndHear(3000);
    ASSERT_TRUE(QFile::remove(path));
    const auto builtin = SampleBuffer::fromWave(StopAnnouncer::builtinChime(), rate());
    ASSERT_NE(builtin, nullptr);
    const std::size_t fallback = pressAndHear(builtin->frames());
    settle();

    const std::vector<float> out = output();
    ASSERT_GE(out.size(), fallback + builtin->frames());
    // The user's wave from the first buffer mixed after the press, whole and nothing after.
    const std::vector<Span> heard = spans(std::vector<float>(
        out.begin() + std::ptrdiff_t(own), out.begin() + std::ptrdiff_t(fallback)));
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], (Span{0.25f, 3000}));
    EXPECT_EQ(heard[1].value, 0.0f);
    // Then the built-in chime, as it is.
    double off = 0;
    for (std::size_t i = 0; i < builtin->frames(); ++i)
        off += std::fabs(out[fallback + i] - builtin->sample(i, 0));
    EXPECT_LT(off / double(builtin->frames()), 1e-4);
    EXPECT_EQ(countTold(rig->messages, path), 1u);
}
