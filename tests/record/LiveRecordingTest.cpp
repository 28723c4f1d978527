// Recording while the program runs: frames taken at their moments from the display's picture,
// the mixer's sound beside them, the panel's menu and key that start and stop it, its sign over
// the panel that never shows in the recording, and a full disk that ends it with a message.

#include "MediaReader.h"
#include "RecordFixture.h"
#include "app/PanelView.h"
#include "display/FrameSource.h"
#include "record/LiveRecorder.h"
#include "record/RecordingIndicator.h"
#include "sound/AudioMixer.h"
#include "sound/SampleBuffer.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>

using namespace faruna;
using faruna::test::RecordedPanel;

namespace {

// The mixer without a device, moved on by the test.
class OfflineMixer
{
public:
    // The mixer is one shared instance, so it is closed before its clock is switched. Declare this
    // object ahead of the recorder: it is then destroyed last, and the normal clock returns only
    // after the recorder is gone.
    OfflineMixer()
    {
        AudioMixer::instance().close();
        AudioMixer::instance().setOfflineClock(true);
    }
    ~OfflineMixer()
    {
        AudioMixer::instance().close();
        AudioMixer::instance().setOfflineClock(false);
    }
};

// A display whose every frame is mostly noise, so that its file grows fast.
class NoisySource : public FrameSource
{
public:
    QSize designSize() const override { return {320, 240}; }
    double liveTimeMs() const override { return 0; }
    // Time and scale are ignored; each call draws new noise, so neither a frame nor its successor
    // compresses well.
    QImage renderAt(double, double) override
    {
        QImage image(designSize(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            // Only the low 24 bits are random. Alpha stays at 255, since in a premultiplied format
            // no channel may exceed it.
            for (int x = 0; x < image.width(); ++x)
                line[x] = 0xFF000000u | (m_random.generate() & 0xFFFFFF);
        }
        return image;
    }

private:
    // The fixed seed gives the same noise on every run.
    QRandomGenerator m_random{3};
};

// A tenth of a second of a 1 kHz tone at half volume: 4800 frames at 48000 a second, left and
// right interleaved with equal values.
std::shared_ptr<const SampleBuffer> click()
{
    std::vector<float> samples(4800 * 2);
    for (size_t n = 0; n < 4800; ++n)
        samples[n * 2] = samples[n * 2 + 1] = 0.5f * float(std::sin(2 * M_PI * 1000 * n / 48000.0));
    return std::make_shared<SampleBuffer>(samples, 48000);
}

// Finds the first entry with exactly this text, or null. Submenus are not searched.
QAction *findAction(QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

TEST(LiveRecorder, FramesAndSoundAreTakenAtTheirMoments)
{
    OfflineMixer offline;
    RecordedPanel panel;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("live.mp4"));
    // Starts away from zero, so that recording time has to be counted from the moment of start().
    std::atomic<qint64> now{5000};
    LiveRecorder recorder(panel.panel);
    recorder.setClock([&] { return now.load(); });
    QString why;
    ASSERT_TRUE(recorder.start(path, 1.0, why)) << why.toStdString();
    ASSERT_TRUE(AudioMixer::instance().isOpen());
    QSignalSpy stopped(&recorder, &LiveRecorder::stopped);
    AudioMixer &mixer = AudioMixer::instance();
    // Read after start(), so that frames already rendered by then are not asked for again.
    std::uint64_t mixed = mixer.framesRendered();
    // Two seconds in steps of 10 ms, the strip scrolling with the clock; a click at 1 s.
    for (int ms = 10; ms <= 2000; ms += 10) {
        now = 5000 + ms;
        panel.clock.set(ms);
        panel.panel.ChimeiCtl->advanceScroll();
        if (ms == 1000)
            mixer.playBuffer(click());
        // 48 sound frames for each millisecond: 480 are due at 10 ms, 96000 at 2 s. Only the
        // shortfall is rendered, and the count is read back from the mixer, which keeps the sound
        // in step with the clock.
        const std::uint64_t due = std::uint64_t(ms) * 48;
        if (due > mixed) {
            mixer.advance(int(due - mixed));
            mixed = mixer.framesRendered();
        }
        // Last in the step: clock, strip and sound have all moved on, so a frame taken now shows
        // this moment.
        recorder.takeDueFrames();
    }
    EXPECT_EQ(recorder.elapsedMs(), 2000);
    recorder.stop();
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_TRUE(stopped.at(0).at(0).toBool()) << stopped.at(0).at(1).toString().toStdString();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.framesLeftOut(), 0);

    std::map<int, QImage> frames;
    const test::DecodedMedia media = test::decodeMedia(path, [&](int i, double, const QImage &f) {
        if (i % 20 == 0)
            frames[i] = f.copy(0, 0, 502, 292);
    });
    ASSERT_EQ(media.frames, 61); // 0 s to 2 s, both ends
    for (int i = 0; i < media.frames; ++i)
        EXPECT_NEAR(media.frameSeconds[size_t(i)], i / 30.0, 1e-6);
    for (const auto &[index, image] : frames) {
        // A frame is taken at the first 10 ms step that reaches its moment. Frame 20 is due at
        // 666.7 ms and so shows the panel of 670 ms; frame 60 falls exactly on 2000.
        const QImage expected =
            RecordedPanel::overBlack(panel.frameAt(std::ceil(index * 1000.0 / 30 / 10) * 10));
        EXPECT_GE(test::psnrLuma(expected, image), 40.0) << index;
    }
    // The click is heard at 1 s, within a frame.
    double heard = -1;
    // The left channel is enough, as the click is equal on both. The level 0.2 lies well under its
    // peak of 0.5 but above small coding noise.
    for (size_t n = 0; n < media.sound.size() / 2; ++n) {
        if (std::abs(media.sound[n * 2]) > 0.2) {
            heard = media.soundStartSeconds + double(n) / 48000;
            break;
        }
    }
    EXPECT_NEAR(heard, 1.0, 1.0 / 30);
}

TEST(LiveRecorder, AFullDiskEndsTheRecordingWithAMessage)
{
    OfflineMixer offline;
    NoisySource source;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("full.mp4"));
    qint64 now = 0;
    LiveRecorder recorder(source);
    recorder.setClock([&] { return now; });
    QSignalSpy stopped(&recorder, &LiveRecorder::stopped);
    // Stands in for a full disk: 3 << 20 is 3 MiB, which the noise reaches soon.
    faruna::test::FileSizeLimit limit(3 << 20);
    QString why;
    ASSERT_TRUE(recorder.start(path, 1.0, why)) << why.toStdString();
    // The upper bound stops the loop after 100 s of recorded time if no failure is told; the count
    // check below then fails.
    for (int frame = 1; frame <= 3000 && stopped.isEmpty(); ++frame) {
        // The division rounds down, so 1 ms is added to be past the frame's moment: frame 1 is due
        // at 33.3 ms and the clock says 34. Each turn makes one more frame due.
        now = frame * 1000 / 30 + 1;
        recorder.takeDueFrames();
        // The failure is told through the event loop.
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_FALSE(stopped.at(0).at(0).toBool());
    const QString message = stopped.at(0).at(1).toString();
    EXPECT_TRUE(message.contains(QStringLiteral("ディスクがいっぱい"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("それまでの録画は"))) << message.toStdString();
    EXPECT_FALSE(recorder.isRecording());
    // The file must still open and hold at least a second of pictures: what was recorded before
    // the failure is kept.
    const test::DecodedMedia media = test::decodeMedia(path);
    EXPECT_TRUE(media.opened);
    EXPECT_GE(media.frames, 30);
}

TEST(LiveRecorder, TheMenuAndTheKeyStartAndStopIt)
{
    RecordedPanel panel;
    QTemporaryDir folder;
    PanelView view(panel.panel, folder.filePath(QStringLiteral("bus.view")));
    QString asked;
    QString answer = folder.filePath(QStringLiteral("trip")); // no extension: MP4
    // Answers in place of a file dialog. `answer` is captured by reference, so changing it later
    // changes the next reply.
    view.setRecordFileChooser([&](const QString &suggested) {
        asked = suggested;
        return answer;
    });
    QStringList shown;
    QAction *chosen = nullptr;
    QString chooseText;
    // Runs in place of showing the menu: notes the visible entries and triggers the one named by
    // `chooseText`. With an empty text it only lists them.
    view.setMenuPresenter([&](QMenu &menu, const QPoint &) {
        shown.clear();
        for (QAction *action : menu.actions()) {
            if (!action->isSeparator())
                shown << action->text();
        }
        chosen = chooseText.isEmpty() ? nullptr : findAction(menu, chooseText);
        if (chosen) {
            EXPECT_EQ(chosen->shortcut().toString(), QStringLiteral("Ctrl+R"));
            chosen->trigger();
        }
    });
    // sendEvent delivers at once, so `shown` and `chosen` are filled in when this returns.
    const auto openMenu = [&](const QString &choose) {
        chooseText = choose;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 150),
                                panel.panel.mapToGlobal(QPoint(5, 150)));
        QApplication::sendEvent(&panel.panel, &event);
    };
    panel.panel.show();
    // Taken before recording starts, to compare with the panel's picture while the sign is up.
    const QImage before = panel.frameAt(panel.panel.liveTimeMs());

    openMenu(QStringLiteral("録画を開始"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(shown.last(), QStringLiteral("録画を開始"));
    EXPECT_TRUE(asked.endsWith(QStringLiteral(".mp4")));
    // The suggestion lies beside the view file and begins with that file's base name, bus.
    EXPECT_TRUE(asked.startsWith(folder.filePath(QStringLiteral("bus-"))));
    ASSERT_TRUE(view.isRecording());
    // The sign stands over the panel as a window of its own, never in the picture.
    RecordingIndicator *sign = view.recordingIndicator();
    ASSERT_TRUE(sign);
    EXPECT_TRUE(sign->isWindow());
    EXPECT_TRUE(sign->isVisible());
    // The last digit is left open, so any time from 0:00 to 0:09 passes on a slow machine.
    EXPECT_TRUE(sign->text().startsWith(QStringLiteral("録画中 0:0")));
    EXPECT_TRUE(
        sign->geometry().intersects(QRect(panel.panel.mapToGlobal(QPoint()), panel.panel.size())));
    EXPECT_EQ(panel.frameAt(panel.panel.liveTimeMs()), before);

    openMenu(QString());
    EXPECT_EQ(shown.last(), QStringLiteral("録画を停止"));
    // Ctrl+R on the panel stops it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier);
    QApplication::sendEvent(&panel.panel, &press);
    EXPECT_FALSE(view.isRecording());
    EXPECT_EQ(view.recordingIndicator(), nullptr);
    EXPECT_TRUE(panel.messages.messages().empty());
    // The chosen name had no extension, so the file is looked for with .mp4 added.
    const test::DecodedMedia media = test::decodeMedia(answer + QStringLiteral(".mp4"));
    EXPECT_TRUE(media.opened);
    EXPECT_GE(media.frames, 1);

    // And starts it again; a cancelled file choice starts nothing.
    answer.clear();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier);
    QApplication::sendEvent(&panel.panel, &again);
    EXPECT_FALSE(view.isRecording());
    // A name the recorder cannot take is told, and nothing starts.
    answer = folder.filePath(QStringLiteral("trip.txt"));
    openMenu(QStringLiteral("録画を開始"));
    EXPECT_FALSE(view.isRecording());
    // The first message of the whole test: neither the finished recording nor the cancelled choice
    // left one.
    ASSERT_EQ(panel.messages.messages().size(), 1u);
    EXPECT_TRUE(
        panel.messages.messages()[0].text.startsWith(QStringLiteral("録画を始められません")));
}
