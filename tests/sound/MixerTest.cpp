// The mixer itself, as the speech engine uses it: in-memory buffers played, cut and finished.

#include "SoundTestSupport.h"
#include "sound/PriorityMutex.h"
#include "sound/SampleBuffer.h"
#include "sound/SoftLimiter.h"
#include "sound/SoundFont.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

using namespace faruna;
using namespace faruna::test;

namespace {

// Checks the sound mixer and the parts it rests on, from sample conversion to thread priority. The
// Mixer tests queue voices, advance time only through render() and then read the mixed result with
// output(), so positions can be checked to the frame. The limiter, conversion and sound font tests
// call their functions directly, without rendering. The last two tests depend on the system: they
// read thread scheduling from /proc and skip their real-time checks where the user may not use
// such priorities.
constexpr int Buffer = AudioMixer::BufferFrames;

// Adds nothing to DiskAudioTest; it only gives these tests a suite name of their own, with
// m_mixer, render(), output() and rate() inherited.
class Mixer : public DiskAudioTest
{
};

TEST_F(Mixer, PcmBufferPlaysOnceAndGoesAway)
{
    // Speech comes as 16-bit mono at 22 050 Hz.
    const std::vector<std::int16_t> pcm = level(0.5, 2205); // 100 ms
    // Conversion to the device rate happens here, before playing, so 2205 samples at 22 050 Hz
    // become about 4800 frames at 48 kHz.
    const auto buffer = SampleBuffer::fromPcm16(pcm.data(), pcm.size(), 1, 22050, rate());
    ASSERT_TRUE(buffer);
    EXPECT_NEAR(buffer->durationMs(), 100.0, 0.5);
    const AudioMixer::VoiceId spoken = m_mixer.playBuffer(buffer);
    // playBuffer() adds and starts in one step, so the voice counts as playing before anything has
    // been rendered.
    EXPECT_TRUE(m_mixer.isVoicePlaying(spoken));
    render(20 * Buffer);
    EXPECT_FALSE(m_mixer.isVoicePlaying(spoken));
    const auto out = output();
    // Counts the frames near the source level instead of comparing exact spans, because resampling
    // may disturb the first and last few.
    std::size_t loud = 0;
    for (float s : out)
        loud += std::fabs(s - 0.5f) < 0.02f;
    // 100 ms at 48 kHz is 4800 frames; the margin of 24 is half a percent, so a sound played twice
    // or cut short would fail.
    EXPECT_NEAR(double(loud), 4800.0, 24.0);
}

TEST_F(Mixer, RemovingABufferCutsItAndStartsAreRecorded)
{
    // 48 000 stereo frames of a constant level, long enough that only removeVoice() can silence it
    // within this test.
    const auto a = std::make_shared<SampleBuffer>(std::vector<float>(2 * 48000, 0.25f), rate());
    const AudioMixer::VoiceId first = m_mixer.addVoice(a);
    // addVoice() alone leaves the voice waiting; the two buffers rendered next must stay silent
    // until startVoice().
    EXPECT_FALSE(m_mixer.isVoicePlaying(first));
    render(2 * Buffer);
    m_mixer.startVoice(first);
    render(3 * Buffer);
    const auto start = m_mixer.voiceStart(first);
    ASSERT_TRUE(start);
    // The start is counted in frames since the mixer began: two silent buffers came first, so the
    // voice starts at 2 * Buffer.
    EXPECT_EQ(start->frame, std::uint64_t(2 * Buffer));
    const AudioMixer::VoiceId second = m_mixer.playBuffer(a);
    render(Buffer);
    // Five buffers were mixed before the second voice joined, two silent and three with the first
    // voice alone.
    EXPECT_EQ(m_mixer.voiceStart(second)->frame, std::uint64_t(5 * Buffer));
    // Both voices go before the next render, so the buffer after it must be exactly zero, with no
    // fade.
    m_mixer.removeVoice(second);
    m_mixer.removeVoice(first);
    EXPECT_FALSE(m_mixer.isVoicePlaying(first));
    EXPECT_FALSE(m_mixer.isVoicePlaying(second));
    render(Buffer);
    const auto out = output();
    ASSERT_GE(out.size(), std::size_t(7 * Buffer));
    // Both voices play the same data, so the sixth buffer holds 0.25 + 0.25 = 0.5. Only the seven
    // rendered buffers are compared, whatever follows them in the output.
    EXPECT_EQ(spans({out.begin(), out.begin() + 7 * Buffer}),
              (std::vector<Span>{
                  {0.0f, 2 * Buffer}, {0.25f, 3 * Buffer}, {0.5f, Buffer}, {0.0f, Buffer}}));
}

TEST_F(Mixer, OutputIsLimitedAndStereoIsKept)
{
    // Left loud, right quiet, on three voices at once: 3 x 0.5 would pass full scale.
    std::vector<float> frames;
    // Samples are interleaved, left before right, and the sound is exactly one buffer long, so the
    // second rendered buffer must be silent.
    for (int i = 0; i < Buffer; ++i) {
        frames.push_back(0.5f);
        frames.push_back(-0.125f);
    }
    const auto buffer = std::make_shared<SampleBuffer>(frames, rate());
    for (int i = 0; i < 3; ++i)
        m_mixer.playBuffer(buffer);
    render(2 * Buffer);
    const auto left = output(Take::Left);
    const auto right = output(Take::Right);
    ASSERT_EQ(left.size(), std::size_t(2 * Buffer));
    const auto loud = spans(left);
    // Two spans mean that the limited level stays constant through the whole buffer, without a
    // ramp at its start.
    ASSERT_EQ(loud.size(), 2u);
    EXPECT_EQ(loud[0].frames, std::size_t(Buffer));
    // The left sum of 1.5 is bent to just under or at full scale, not wrapped or left above 1.
    EXPECT_GT(loud[0].value, 0.999f);
    EXPECT_LE(loud[0].value, 1.0f);
    EXPECT_EQ(loud[1], (Span{0.0f, std::size_t(Buffer)}));
    // The right sum, 3 * -0.125 = -0.375, comes out unchanged although the left is being limited:
    // a loud side must not pull the quiet one down.
    EXPECT_EQ(spans(right), (std::vector<Span>{{-0.375f, Buffer}, {0.0f, Buffer}}));
}

TEST_F(Mixer, CompactSpeechIsHeardOnBothSidesAsItsStereoFloatWould)
{
    // A rising ramp of 16-bit samples, so that every frame differs.
    std::vector<std::int16_t> pcm;
    for (int i = 0; i < 3 * Buffer; ++i)
        pcm.push_back(std::int16_t(i * 20 - 15000));
    // Written at the device rate, so neither form is resampled and the two can be compared
    // exactly.
    const QByteArray wave = waveBytes(pcm, rate());
    const auto compact = SampleBuffer::speechFromWave(wave, rate());
    const auto plain = SampleBuffer::fromWave(wave, rate());
    ASSERT_TRUE(compact && plain);
    // Without this the test could pass while comparing the plain form with itself.
    ASSERT_TRUE(compact->isCompact());
    m_mixer.playBuffer(compact);
    // Exactly the length of the compact sound, so the plain one that follows never overlaps it.
    render(3 * Buffer);
    // Mixed from the second buffer on: the same buffer, at a distance from the first one.
    m_mixer.playBuffer(plain);
    render(4 * Buffer);
    const auto left = output(Take::Left);
    const auto right = output(Take::Right);
    ASSERT_EQ(left.size(), std::size_t(7 * Buffer));
    // Checks each frame twice over: the compact sound against the plain buffer's own data, then
    // the plain sound, 3 * Buffer frames later, against the compact one. Equality is exact, so
    // both forms must scale 16-bit samples alike.
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        ASSERT_EQ(left[i], plain->data()[i * 2]) << i;
        ASSERT_EQ(right[i], plain->data()[i * 2 + 1]) << i;
        ASSERT_EQ(left[3 * Buffer + i], left[i]) << i;
        ASSERT_EQ(right[3 * Buffer + i], right[i]) << i;
    }
}

TEST(SoftLimiterCurve, QuietSamplesPassAndLoudOnesBendBelowFullScale)
{
    // Below -1 dBFS nothing changes, bit for bit.
    for (float s : {0.0f, 0.25f, -0.5f, 0.89f, -0.89f, SoftLimiter::Knee, -SoftLimiter::Knee})
        EXPECT_EQ(SoftLimiter::apply(s), s) << s;
    // Above it: rising, symmetric, continuous at the knee, never beyond full scale.
    float previous = SoftLimiter::Knee;
    // Steps from just above the knee to 4.0, four times full scale, keeping the last result so
    // that any dip in the curve shows.
    for (float s = SoftLimiter::Knee + 0.001f; s < 4.0f; s += 0.01f) {
        const float limited = SoftLimiter::apply(s);
        EXPECT_GE(limited, previous) << s;
        EXPECT_LE(limited, 1.0f) << s;
        EXPECT_LE(limited, s) << s;
        // Negating the input must negate the result exactly, or loud sounds would gain an offset.
        EXPECT_EQ(SoftLimiter::apply(-s), -limited) << s;
        previous = limited;
    }
    // Just past the knee the output still follows the input to within a millionth, so there is no
    // step where the bend begins.
    EXPECT_NEAR(SoftLimiter::apply(SoftLimiter::Knee + 1e-4f), SoftLimiter::Knee + 1e-4f, 1e-6f);
    EXPECT_LT(SoftLimiter::apply(0.95f), 0.95f);
    EXPECT_GT(SoftLimiter::apply(1.0f), 0.97f);
    EXPECT_GT(SoftLimiter::apply(3.0f), 0.9999f);
    // Infinities need their own check, since a curve that divides by its input could turn them
    // into NaN.
    EXPECT_EQ(SoftLimiter::apply(std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ(SoftLimiter::apply(-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_EQ(SoftLimiter::apply(std::numeric_limits<float>::quiet_NaN()), 0.0f);

    // The buffer form does the same to every sample; a NaN from a broken source is silence
    // there too, never passed on to the device.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Mixes untouched, limited and NaN samples, so that a bad one is seen not to spoil its
    // neighbours.
    std::vector<float> buffer = {0.5f, 1.5f, -2.0f, 0.0f, -0.7f, nan, -nan, 0.25f};
    SoftLimiter::process(buffer.data(), buffer.size());
    // NaN never equals anything, itself included, so one left in the buffer would fail this
    // comparison.
    EXPECT_EQ(buffer, (std::vector<float>{0.5f, SoftLimiter::apply(1.5f), SoftLimiter::apply(-2.0f),
                                          0.0f, -0.7f, 0.0f, 0.0f, 0.25f}));
}

TEST(SampleBufferConversion, RatesAndFormatsBecomeStereoFloat)
{
    struct Case
    {
        const char *what;
        QByteArray wave;
        std::size_t frames; // at 48 kHz
        float left;
    };
    // Two interleaved frames: 8192 / 32768 = 0.25 on the left and -0.25 on the right.
    const std::vector<std::int16_t> stereo = {8192, -8192, 8192, -8192};
    const Case cases[] = {
        {"48 kHz mono", waveBytes(level(0.25, 480), 48000), 480, 0.25f},
        {"24 kHz mono", waveBytes(level(0.25, 240), 24000), 480, 0.25f},
        {"8-bit 48 kHz", waveBytes(level(0.5, 480), 48000, 1, 8), 480, 0.5f},
        {"stereo", waveBytes(stereo, 48000, 2), 2, 0.25f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto buffer = SampleBuffer::fromWave(c.wave, 48000);
        ASSERT_TRUE(buffer);
        // Frames are counted at the target rate: 240 at 24 kHz last 10 ms, which is 480 at 48 kHz.
        EXPECT_EQ(buffer->frames(), c.frames);
        EXPECT_EQ(buffer->rate(), 48000);
        // Reads the left sample of the middle frame, away from the edges that resampling may
        // disturb; with 480 frames that is index 480, frame 240.
        EXPECT_NEAR(buffer->data()[2 * (c.frames / 2)], c.left, 0.01f);
    }
    const auto split = SampleBuffer::fromWave(waveBytes(stereo, 48000, 2), 48000);
    // Index 1 is the first frame's right side; the table above checks only the left, so swapped or
    // merged channels would show here.
    EXPECT_FLOAT_EQ(split->data()[1], -0.25f);
    // Longer than the mixer keeps: refused, not held.
    const std::vector<std::int16_t> huge(std::size_t(SampleBuffer::MaxSeconds * 8000) + 8000);
    EXPECT_FALSE(SampleBuffer::fromPcm16(huge.data(), huge.size(), 1, 8000, 48000));
}

TEST(SampleBufferConversion, SpeechIsHeldAsOneSixteenBitChannelAQuarterOfTheSize)
{
    // A full-scale square wave: resampled, its edges overshoot full scale.
    std::vector<std::int16_t> square;
    // The sign flips every 20 samples, so the steep edges recur throughout the 100 ms.
    for (int i = 0; i < 2205; ++i)
        square.push_back((i / 20) % 2 ? std::int16_t(-32768) : std::int16_t(32767));
    // The sides differ in sign and size, so taking one side alone cannot pass for their mean.
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < 480; ++i)
        stereo.insert(stereo.end(), {std::int16_t(8192), std::int16_t(-4096)});
    const struct
    {
        const char *name;
        QByteArray wave;
        float tolerance; // from the stereo float conversion's left, clipped to 16 bits
        bool overshoots; // the float conversion passes full scale
    } cases[] = {
        {"mono at the device rate", waveBytes(level(0.25, 480) + level(-0.5, 480), 48000), 0.0f,
         false},
        {"mono resampled", waveBytes(square, 22050), 1.0f / 32768, true},
        {"stereo", waveBytes(stereo, 48000, 2), 0.0f, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto plain = SampleBuffer::fromWave(c.wave, 48000);
        const auto compact = SampleBuffer::speechFromWave(c.wave, 48000);
        ASSERT_TRUE(plain && compact);
        EXPECT_TRUE(compact->isCompact());
        EXPECT_FALSE(plain->isCompact());
        // Compact buffers have no float array to point at, so callers must read them through
        // sample().
        EXPECT_EQ(compact->data(), nullptr);
        ASSERT_EQ(compact->frames(), plain->frames());
        // One 16-bit sample a frame takes 2 bytes; two floats take 8.
        EXPECT_EQ(compact->bytes(), compact->frames() * 2);
        EXPECT_EQ(plain->bytes(), plain->frames() * 8);
        const float *first = plain->data();
        const float *last = first + plain->frames() * 2;
        // Proves that the square wave really passes full scale as floats; otherwise the clipping
        // below would go untested.
        EXPECT_EQ(std::any_of(first, last, [](float v) { return std::fabs(v) > 1.0f; }),
                  c.overshoots);
        for (std::size_t i = 0; i < plain->frames(); ++i) {
            // The expected value is the mean of both sides, clipped to what 16 bits can hold: -1.0
            // at the bottom but 32767 / 32768 at the top.
            const float want = std::clamp(0.5f * (plain->sample(i, 0) + plain->sample(i, 1)), -1.0f,
                                          32767.0f / 32768);
            // The tolerance is zero where the mean is already a whole 16-bit step, and one step
            // where resampling gives values in between.
            ASSERT_NEAR(compact->sample(i, 0), want, c.tolerance) << i;
            // The single stored channel answers for both sides.
            ASSERT_EQ(compact->sample(i, 1), compact->sample(i, 0)) << i;
        }
    }
    // The stereo file's two sides meet in the middle: (0.25 - 0.125) / 2.
    const auto mean = SampleBuffer::speechFromWave(waveBytes(stereo, 48000, 2), 48000);
    EXPECT_EQ(mean->sample(0, 0), 0.0625f);
    // Four bytes begin like a wave file but hold no format or data, so no buffer comes back.
    EXPECT_FALSE(SampleBuffer::speechFromWave(QByteArray("RIFF"), 48000));
}

TEST(SampleBufferConversion, JoinedSoundsFollowEachOtherInTheirForm)
{
    const auto a = SampleBuffer::speechFromWave(waveBytes(level(0.25, 3), 48000), 48000);
    const auto b = SampleBuffer::speechFromWave(waveBytes(level(-0.5, 2), 48000), 48000);
    const auto plain = std::make_shared<SampleBuffer>(std::vector<float>{0.125f, -0.125f}, 48000);
    // Same level and length as the first sound but kept at 24 kHz, for the refusal below.
    const auto other = SampleBuffer::speechFromWave(waveBytes(level(0.25, 3), 24000), 24000);
    // Reads through sample(), which works for both the compact and the float form.
    const auto values = [](const SampleBuffer &buffer, int channel) {
        std::vector<float> v;
        for (std::size_t i = 0; i < buffer.frames(); ++i)
            v.push_back(buffer.sample(i, channel));
        return v;
    };

    // A null part is passed over, leaving 3 + 2 = 5 frames; as both real parts are compact, so is
    // the result.
    const auto speech = SampleBuffer::joined({a, nullptr, b});
    ASSERT_TRUE(speech);
    EXPECT_TRUE(speech->isCompact());
    EXPECT_EQ(values(*speech, 0), (std::vector<float>{0.25f, 0.25f, 0.25f, -0.5f, -0.5f}));

    const auto mixed = SampleBuffer::joined({a, plain});
    ASSERT_TRUE(mixed);
    // One float part is enough to make the whole result float, since a single 16-bit channel could
    // not keep its two sides apart.
    EXPECT_FALSE(mixed->isCompact());
    EXPECT_EQ(values(*mixed, 0), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.125f}));
    // The speech part repeats its one channel on the right, while the stereo frame keeps its own
    // -0.125.
    EXPECT_EQ(values(*mixed, 1), (std::vector<float>{0.25f, 0.25f, 0.25f, -0.125f}));

    // Joining does not resample: parts at different rates are refused, as is a list with no real
    // sound in it.
    EXPECT_FALSE(SampleBuffer::joined({a, other}));
    EXPECT_FALSE(SampleBuffer::joined({nullptr}));
    EXPECT_FALSE(SampleBuffer::joined({}));
}

TEST(SampleBufferConversion, RatesOutsideOneHertzTo384KilohertzAreBadFiles)
{
    // 44 bytes claiming 2 147 483 592 Hz and no samples.
    const QByteArray claims2GHz = QByteArray::fromHex(
        "524946462400000057415645666d74201000000001000100c8ffff7f90ffffff020010006461746100000000");
    EXPECT_FALSE(SampleBuffer::fromWave(claims2GHz, 48000));
    struct Case
    {
        int rate;
        bool accepted;
    };
    // Tries both ends of the accepted range, and 384 001 as the first rate beyond it.
    for (const Case c : {Case{1, true}, Case{8000, true}, Case{384000, true}, Case{384001, false},
                         Case{1000000, false}}) {
        SCOPED_TRACE(c.rate);
        const auto buffer = SampleBuffer::fromWave(waveBytes(level(0.25, 4), c.rate), 48000);
        EXPECT_EQ(bool(buffer), c.accepted);
        // The length is rounded up, so a short sound never shrinks to nothing: four samples make
        // 192 000 frames at 1 Hz, 24 at 8 kHz, and 0.5 rounded up to 1 at 384 kHz.
        if (buffer)
            EXPECT_EQ(buffer->frames(), std::size_t(std::ceil(4.0 * 48000 / c.rate)));
    }
    const std::vector<std::int16_t> pcm = level(0.25, 4);
    // Raw samples carry no header, so the same limits must hold for the rate passed in, zero
    // included.
    EXPECT_FALSE(SampleBuffer::fromPcm16(pcm.data(), pcm.size(), 1, 0, 48000));
    EXPECT_FALSE(SampleBuffer::fromPcm16(pcm.data(), pcm.size(), 1, 400000, 48000));
}

TEST(SoundFontPlaces, DebianPlacesInOrderAndOnlyRealSoundFonts)
{
    EXPECT_EQ(defaultSoundFontPlaces(),
              (QStringList{QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2"),
                           QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2"),
                           QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")}));
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.sf2"));
    const QString font = dir.filePath(QStringLiteral("font.sf2"));
    const QString other = dir.filePath(QStringLiteral("other.sf2"));
    writeFile(text, "not a sound font");
    // The RIFF and sfbk marks alone are enough to be listed; there are no instruments inside. The
    // length is given because of the zero bytes.
    writeFile(font, QByteArray("RIFF\x04\0\0\0sfbk", 12));
    writeFile(other, QByteArray("RIFF\x04\0\0\0sfbk", 12));
    // The list mixes a missing file, a text file and two acceptable ones, the latter in reverse
    // alphabetical order to show that the given order is kept and nothing is sorted.
    setSoundFontPlaces({dir.filePath(QStringLiteral("none.sf2")), text, other, font});
    EXPECT_EQ(findSoundFonts(), (QStringList{other, font}));
    // An empty list brings the defaults back, which also keeps the temporary paths from reaching
    // later tests.
    setSoundFontPlaces({});
    EXPECT_EQ(soundFontPlaces(), defaultSoundFontPlaces());
}

// The fields of /proc/self/task/<task>/stat after the command's closing parenthesis: field N of
// the whole line is at N - 3 (priority 18, real-time priority 40, scheduling class 41).
QList<QByteArray> taskStat(const QString &task)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command may itself contain spaces and parentheses, so the split starts after the last
    // closing one; + 2 also steps over the space behind it.
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// The scheduling class and real-time priority of this process's thread named `name`; nothing
// when there is no such thread.
std::optional<std::pair<int, int>> threadScheduling(const QString &name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    // Each directory here is named after the id of one thread of this process.
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        // A thread may end between the listing and this open, so an unreadable one is passed over.
        // The name is matched by its beginning, because a number can follow it.
        if (!comm.open(QIODevice::ReadOnly) ||
            !QString::fromUtf8(comm.readAll()).trimmed().startsWith(name))
            continue;
        const QList<QByteArray> fields = taskStat(task);
        // Index 38 is read below, so at least 39 fields are needed.
        if (fields.size() < 39)
            return std::nullopt;
        // Class first, then priority: fields 41 and 40 of the line, at indexes 38 and 37.
        return std::make_pair(fields[38].toInt(), fields[37].toInt());
    }
    return std::nullopt;
}

// Whether this process may put a thread on the round-robin class at all.
bool realTimeAllowed()
{
    // Tried on a thread of its own, so the caller's scheduling stays as it was. The result is read
    // only after join(), so a plain bool will do.
    bool allowed = false;
    std::thread probe([&] {
        sched_param parameter{};
        parameter.sched_priority = 1;
        allowed = pthread_setschedparam(pthread_self(), SCHED_RR, &parameter) == 0;
    });
    probe.join();
    return allowed;
}

TEST(PriorityMutexLock, AHolderRunsAtTheRealTimeWaitersPriorityUntilItLetsGo)
{
    if (!realTimeAllowed())
        GTEST_SKIP() << "this user may not use real-time priorities";
    PriorityMutex mutex;
    // Without priority inheritance the loop below would only run into its time limit.
    ASSERT_TRUE(mutex.inheritsPriority());
    const QString self = QString::number(gettid());
    // Field 18 is at index 15. It is read afresh on every call, because the kernel changes it
    // while this thread holds the lock.
    const auto priority = [&] { return taskStat(self).value(15).toInt(); };
    const int own = priority();
    // The kernel's priority of a round-robin thread at level p.
    const int boosted = -1 - AudioMixer::AudioThreadPriority;
    // Taken before the waiter exists, so the waiter is bound to block.
    mutex.lock();
    std::atomic<bool> entered{false};
    std::thread waiter([&] {
        sched_param parameter{};
        parameter.sched_priority = AudioMixer::AudioThreadPriority;
        // Raised before asking for the lock, so that the waiter already has a priority to lend
        // when it blocks.
        pthread_setschedparam(pthread_self(), SCHED_RR, &parameter);
        mutex.lock();
        entered = true;
        mutex.unlock();
    });
    // Until the waiter blocks on the lock and lends its priority to this thread.
    const auto started = std::chrono::steady_clock::now();
    // Nothing signals the moment the waiter blocks, so the priority itself is polled, for ten
    // seconds at most.
    while (priority() != boosted &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
        QThread::yieldCurrentThread();
    EXPECT_EQ(priority(), boosted);
    // The holder is boosted while the waiter is still outside: the priority was lent, the lock was
    // not handed over.
    EXPECT_FALSE(entered);
    mutex.unlock();
    waiter.join();
    EXPECT_TRUE(entered);
    // The loan ends with the unlock; a priority that stayed raised would let this thread crowd out
    // others.
    EXPECT_EQ(priority(), own);
    // Shows that the waiter's unlock left the mutex free and usable after the hand-over.
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
}

TEST(LiveMixer, MixesInHalfABufferOnARealTimeAudioThread)
{
    QTemporaryDir dir;
    AudioMixer &mixer = AudioMixer::instance();
    // The mixer is one shared instance and may still be open from an earlier test; the driver and
    // clock chosen below must be in place before open().
    mixer.close();
    // The disk driver paced like a sound card, on the live clock as the program plays.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir.filePath(QStringLiteral("out.f32"))));
    // With no delay set, the disk driver waits about one buffer's duration for each buffer, which
    // gives it a sound card's pace.
    qunsetenv("SDL_DISKAUDIODELAY");
    mixer.setManualClock(false);
    ASSERT_TRUE(mixer.open());
    EXPECT_EQ(mixer.bufferFrames(), AudioMixer::DevicePeriodFrames);
    EXPECT_EQ(2 * mixer.bufferFrames(), AudioMixer::BufferFrames);
    // A few periods mixed: the audio thread has set itself up.
    const auto started = std::chrono::steady_clock::now();
    // Here the audio thread drives the mixing, so the test can only wait for the frame count to
    // grow, again for ten seconds at most.
    while (mixer.framesRendered() < std::uint64_t(4 * mixer.bufferFrames()) &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
        QThread::yieldCurrentThread();
    ASSERT_GE(mixer.framesRendered(), std::uint64_t(4 * mixer.bufferFrames()));
    // Read while the device is open, since the audio thread ends when it closes.
    const auto scheduling = threadScheduling(QStringLiteral("SDLAudioP"));
    const bool allowed = realTimeAllowed();
    const bool realTime = mixer.audioThreadRealTime();
    // Everything needed has been copied by now, so the device is closed before the checks below,
    // any of which may leave the test early.
    mixer.close();
    qputenv("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(scheduling);
    if (!allowed) {
        // Without the right to raise it, the thread must still mix at normal scheduling, and the
        // mixer must report that truthfully.
        EXPECT_FALSE(realTime);
        EXPECT_EQ(scheduling->first, SCHED_OTHER);
        GTEST_SKIP() << "this user may not use real-time priorities";
    }
    EXPECT_TRUE(realTime);
    // Compares what the kernel reports with what the mixer says of itself, so a request that had
    // no effect would be noticed.
    EXPECT_EQ(scheduling->first, SCHED_RR);
    EXPECT_EQ(scheduling->second, AudioMixer::AudioThreadPriority);
}

} // namespace
