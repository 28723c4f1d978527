// faruna-record as a user runs it on the demo folder: the progress bar, a file of the trip's
// length at 30 frames a second whose frames are the panel's at their moments, and the stepping
// sound heard at each step; a folder without the model's settings is refused.

#include "MediaReader.h"
#include "app/App.h"
#include "app/Form1.h"
#include "common/Wait.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/ScrollClock.h"
#include "display/DisplayController.h"
#include "display/DisplayModel.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace faruna;

namespace {

const QString Tool = QStringLiteral(FARUNA_BINARY_DIR "/tools/faruna-record/faruna-record");
const QString DemoFolder = QStringLiteral(FARUNA_BINARY_DIR "/demo");
// The lamp test of a route setting, before the first stop shows.
constexpr double LampMs = 3000;

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList &arguments)
{
    QProcess process;
    process.setProgram(Tool);
    process.setArguments(arguments);
    process.start();
    ToolRun run;
    if (!process.waitForFinished(240000))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The demo model, driven to each stop at the moment faruna-record steps to it, pictured at
// chosen times: what the recording should show.
class ReferenceTrip
{
public:
    explicit ReferenceTrip(double everyMs) : m_everyMs(everyMs)
    {
        QFile::copy(DemoFolder + QStringLiteral("/faruna.in4"),
                    m_folder.filePath(QStringLiteral("faruna.in4")));
        // The lamp test's wait moves the clock on, as it moves the recording's.
        setWaitHook([this](int ms) {
            if (ms > 0)
                m_clock.advance(ms);
        });
        m_app = std::make_unique<App>(QStringLiteral("faruna"), m_folder.path());
        m_app->start();
        m_app->panel().ChimeiCtl->setScrollClock(&m_clock);
        drive([&](auto done) {
            m_app->displayController().setRoute(QStringLiteral("12"), QStringLiteral("1"), done);
        });
    }
    ~ReferenceTrip() { setWaitHook({}); }

    int stops() const { return m_app->displayModel().state().recordCount; }

    // The panel at `ms` into the trip, over black; stepping on as the trip would have.
    QImage at(double ms)
    {
        while (m_app->displayModel().state().record < stops() &&
               ms >= LampMs + m_everyMs * m_app->displayModel().state().record) {
            m_clock.set(LampMs + m_everyMs * m_app->displayModel().state().record);
            drive(
                [&](auto done) { m_app->displayController().step(StepDirection::Forward, done); });
        }
        const QImage face = m_app->panel().renderAt(ms, 1.0);
        QImage shown(face.size(), QImage::Format_RGB32);
        shown.fill(Qt::black);
        QPainter(&shown).drawImage(0, 0, face);
        return shown;
    }

private:
    template <typename Call> void drive(Call call)
    {
        bool done = false;
        call([&](const CommandResult &) { done = true; });
        for (int i = 0; i < 1000 && !done; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(done);
    }

    double m_everyMs;
    test::MessageRecorder m_messages;
    QTemporaryDir m_folder;
    ManualScrollClock m_clock;
    std::unique_ptr<App> m_app;
};

// Where sound starts after a quiet stretch, in seconds.
std::vector<double> onsets(const test::DecodedMedia &media, double level, double quietSeconds)
{
    std::vector<double> found;
    double quietSince = 0;
    bool quiet = true;
    for (size_t n = 0; n < media.sound.size() / 2; ++n) {
        const double t = media.soundStartSeconds + double(n) / media.sampleRate;
        const bool loud =
            std::abs(media.sound[n * 2]) > level || std::abs(media.sound[n * 2 + 1]) > level;
        if (loud) {
            if (quiet && t - quietSince >= quietSeconds)
                found.push_back(t);
            quiet = false;
            quietSince = t;
        } else if (!quiet && t - quietSince > 0.005) {
            quiet = true;
        }
    }
    return found;
}

} // namespace

TEST(FarunaRecord, RecordsTheDemoTripAsItRuns)
{
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("trip.mp4"));
    const double everyMs = 1500;
    const ToolRun run =
        runTool({QStringLiteral("--folder"), DemoFolder, QStringLiteral("--route"),
                 QStringLiteral("12"), QStringLiteral("--section"), QStringLiteral("1"),
                 QStringLiteral("--every"), QStringLiteral("1.5s"), QStringLiteral("--out"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The bar grows to its end, redrawn in place.
    EXPECT_TRUE(run.err.contains(QStringLiteral("\r[##############################] 100%")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("] 50%")) ||
                run.err.contains(QStringLiteral("]  50%")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("を録画しました"))) << run.out.toStdString();

    ReferenceTrip reference(everyMs);
    const int stops = reference.stops();
    ASSERT_GT(stops, 5);
    // Each stop for one interval after the lamp test, the last one too.
    const double lengthMs = LampMs + stops * everyMs;
    std::map<int, QImage> sampled;
    const test::DecodedMedia media =
        test::decodeMedia(out, [&](int index, double, const QImage &image) {
            if (index % 17 == 0)
                sampled[index] = image.copy(0, 0, 502, 292);
        });
    ASSERT_TRUE(media.opened);
    EXPECT_EQ(media.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(media.audioCodec, QStringLiteral("aac"));
    ASSERT_EQ(media.frames, int(std::ceil(lengthMs * 30 / 1000)));
    for (int i = 0; i < media.frames; ++i)
        ASSERT_NEAR(media.frameSeconds[size_t(i)], i / 30.0, 1e-6) << i;
    for (const auto &[index, image] : sampled) {
        // The reference's lamp test took no time: it is compared from the first stop on.
        if (index * 1000.0 / 30 < LampMs)
            continue;
        const QImage expected = reference.at(index * 1000.0 / 30);
        EXPECT_GE(test::psnrLuma(expected, image), 40.0) << "frame " << index;
    }

    // The stepping sound starts at each step, within a frame.
    const std::vector<double> heard = onsets(media, 0.05, 0.3);
    int checked = 0;
    for (int k = 1; k < stops; ++k) {
        const double step = (LampMs + k * everyMs) / 1000;
        const auto near = std::find_if(heard.begin(), heard.end(),
                                       [&](double t) { return std::abs(t - step) <= 1.0 / 30; });
        checked += near != heard.end();
    }
    // The route's tune may still sound over the first steps; every later one is heard on time.
    EXPECT_GE(checked, stops - 4) << heard.size() << " onsets";
    EXPECT_LE(heard.size(), size_t(stops + 4));
}

TEST(FarunaRecord, TheTapeSpeaksEachAnnouncement)
{
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("tape.webm"));
    const ToolRun run =
        runTool({QStringLiteral("--folder"), DemoFolder, QStringLiteral("--route"),
                 QStringLiteral("12"), QStringLiteral("--tape"), QStringLiteral("--every"),
                 QStringLiteral("1s"), QStringLiteral("--out"), out});
    if (run.exitCode != 0 && run.err.contains(QStringLiteral("音声合成が使えない")))
        GTEST_SKIP() << "no announcer on this machine";
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const test::DecodedMedia media = test::decodeMedia(out);
    ASSERT_TRUE(media.opened);
    EXPECT_EQ(media.videoCodec, QStringLiteral("vp9"));
    // Each announcement is heard out: speech takes seconds, far more than the interval.
    ReferenceTrip reference(1000);
    const double seconds = media.frames / 30.0;
    EXPECT_GT(seconds, LampMs / 1000 + reference.stops() * 2.0);
    const std::vector<double> heard = onsets(media, 0.05, 0.8);
    EXPECT_GE(heard.size(), size_t(reference.stops()));
}

TEST(FarunaRecord, RefusesWhatItCannotRecord)
{
    QTemporaryDir folder;
    struct Case
    {
        QStringList arguments;
        const char *told;
        int exitCode; // 1: cannot record this; 2: a wrong argument, told with the usage
    };
    const QString out = folder.filePath(QStringLiteral("x.mp4"));
    const Case cases[] = {
        {{QStringLiteral("--folder"), folder.path(), QStringLiteral("--route"),
          QStringLiteral("12"), QStringLiteral("--out"), out},
         "設定ファイル",
         1},
        {{QStringLiteral("--folder"), DemoFolder, QStringLiteral("--route"), QStringLiteral("99"),
          QStringLiteral("--out"), out},
         "系統 99",
         1},
        {{QStringLiteral("--folder"), DemoFolder, QStringLiteral("--route"), QStringLiteral("12"),
          QStringLiteral("--out"), folder.filePath(QStringLiteral("x.avi"))},
         ".mp4",
         2},
        {{QStringLiteral("--folder"), DemoFolder, QStringLiteral("--route"), QStringLiteral("12"),
          QStringLiteral("--every"), QStringLiteral("soon"), QStringLiteral("--out"), out},
         "--every",
         2},
        {{QStringLiteral("--folder"), DemoFolder, QStringLiteral("--model"), QStringLiteral("../x"),
          QStringLiteral("--route"), QStringLiteral("12"), QStringLiteral("--out"), out},
         "機種",
         2},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.told;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.told))) << run.err.toStdString();
        EXPECT_EQ(run.err.contains(QStringLiteral("使い方: faruna-record")), c.exitCode == 2)
            << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.told;
    }
    // Nothing is left aside either.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
