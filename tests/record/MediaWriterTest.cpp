// Recording files written and read back with FFmpeg's decoders: the frames of each format at
// their times and rate, equal to the panel's pictures (H.264 within 40 dB, GIF exactly), the
// sound where it was put, and a file that still plays when the disk fills up halfway.

#include "record/MediaWriter.h"
#include "MediaReader.h"
#include "RecordFixture.h"
#include "record/RecordFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace faruna;
using faruna::test::DecodedMedia;
using faruna::test::RecordedPanel;

namespace {

// Frames of the scrolling panel at their times, written into a file of `format`; the frames
// at the indexes in `kept` are handed back as a player would show them.
struct Written
{
    bool ok = false;
    QString error;
    std::map<int, QImage> kept;
};

// Renders, writes and finishes in one go. The picture is put into `kept` before it is written, so
// after a failed write the map may hold a frame the file lacks; callers check `ok` first. Index 0
// is always kept: 90 frames with every tenth kept leave 0, 10 and so on up to 80.
Written writePanel(RecordedPanel &panel, const QString &path, RecordFormat format, int frames,
                   double scale = 1.0, int keepEvery = 10)
{
    Written written;
    MediaWriter writer;
    RecordSettings settings;
    settings.format = format;
    settings.framesPerSecond = formatInfo(format).framesPerSecond;
    // The size comes from a rendered frame, not from a calculation, so the writer is told exactly
    // what it will be given at this scale.
    settings.size = panel.frameAt(0, scale).size();
    if (!writer.open(path, settings)) {
        written.error = writer.error();
        return written;
    }
    for (int i = 0; i < frames; ++i) {
        // The frame's time in milliseconds: at 30 frames a second, frame 15 is drawn as it looks
        // at 500 ms. The writer gets only the index.
        const QImage frame = panel.frameAt(i * 1000.0 / settings.framesPerSecond, scale);
        if (i % keepEvery == 0)
            written.kept[i] = RecordedPanel::overBlack(frame);
        if (!writer.writeVideo(frame, i)) {
            written.error = writer.error();
            return written;
        }
    }
    written.ok = writer.finish();
    written.error = writer.error();
    return written;
}

// The frames of a decoded file at the indexes asked for.
DecodedMedia decodeKeeping(const QString &path, const std::map<int, QImage> &wanted,
                           std::map<int, QImage> &got)
{
    // Only the keys of `wanted` matter here. An index the file never reached is simply absent from
    // `got`, which is why callers look for it before comparing.
    return faruna::test::decodeMedia(path, [&](int index, double, const QImage &image) {
        if (wanted.count(index))
            got[index] = image;
    });
}

// Masks the alpha byte away, so a picture with alpha and an RGB32 one can be compared by colour
// alone. It walks the area of `a`, so `b` must be at least as large.
int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    }
    return count;
}

// Hidden files are included because the writer's unfinished file starts with a dot; without them a
// leftover would go unnoticed. Folders are not listed.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(RecordFormat, TheExtensionChoosesTheFormat)
{
    struct Case
    {
        const char *path;
        std::optional<RecordFormat> format;
    };
    // Letter case is ignored and only the last suffix counts, so a path ending in `.mp4.part` has
    // no format. A bare `mp4` has no dot and is a name, not a suffix.
    const Case cases[] = {
        {"trip.mp4", RecordFormat::Mp4}, {"/a/b/TRIP.MP4", RecordFormat::Mp4},
        {"loop.gif", RecordFormat::Gif}, {"trip.WebM", RecordFormat::WebM},
        {"trip.mkv", std::nullopt},      {"trip", std::nullopt},
        {"mp4", std::nullopt},           {"trip.mp4.part", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatForPath(QString::fromUtf8(c.path)), c.format) << c.path;
    // A suffix is added only where none is recognised. The second case asks for MP4 but keeps
    // `.gif`: what the path already says wins over the format passed in.
    EXPECT_EQ(withFormatSuffix(QStringLiteral("/tmp/trip"), RecordFormat::Mp4),
              QStringLiteral("/tmp/trip.mp4"));
    EXPECT_EQ(withFormatSuffix(QStringLiteral("/tmp/loop.gif"), RecordFormat::Mp4),
              QStringLiteral("/tmp/loop.gif"));
}

TEST(RecordFormat, DebiansFfmpegHasEveryFormatsEncoders)
{
    // The chosen video encoder must be one the format itself lists, and the audio encoder is empty
    // for GIF alone, which has no sound.
    for (const RecordFormat format : {RecordFormat::Mp4, RecordFormat::WebM, RecordFormat::Gif}) {
        QString why;
        const auto chosen = chooseEncoders(format, why);
        ASSERT_TRUE(chosen) << why.toStdString();
        EXPECT_TRUE(formatInfo(format).video.contains(chosen->video));
        EXPECT_EQ(chosen->audio.isEmpty(), format == RecordFormat::Gif);
    }
}

TEST(MediaWriter, H264FramesAreTheRenderersFramesAtTheirTimes)
{
    // 150 % makes an odd width (753), which 4:2:0 video cannot hold: a black column is added.
    for (const double scale : {1.0, 1.5}) {
        RecordedPanel panel;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("trip.mp4"));
        const Written written = writePanel(panel, path, RecordFormat::Mp4, 90, scale);
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        // The finished file stands alone in the folder, so the temporary one is gone.
        EXPECT_EQ(filesIn(folder.path()), QStringList{QStringLiteral("trip.mp4")});

        std::map<int, QImage> decoded;
        const DecodedMedia media = decodeKeeping(path, written.kept, decoded);
        ASSERT_TRUE(media.opened);
        EXPECT_EQ(media.videoCodec, QStringLiteral("h264"));
        EXPECT_TRUE(media.container.contains(QStringLiteral("mp4")));
        const QSize size = written.kept.begin()->second.size();
        // Rounds up to even: 753 becomes 754, while 502 stays 502.
        EXPECT_EQ(media.width, (size.width() + 1) & ~1);
        EXPECT_EQ(media.height, (size.height() + 1) & ~1);
        EXPECT_DOUBLE_EQ(media.framesPerSecond, 30.0);
        ASSERT_EQ(media.frames, 90);
        EXPECT_FALSE(media.damaged);
        // Each frame is checked on its own, since a right average rate could still hide a frame
        // that is shifted or held too long.
        for (int i = 0; i < media.frames; ++i)
            EXPECT_NEAR(media.frameSeconds[size_t(i)], i / 30.0, 1e-6) << i;
        for (const auto &[index, expected] : written.kept) {
            ASSERT_TRUE(decoded.count(index)) << index;
            // Cuts off the added column or row so that both pictures have the same size and the
            // padding does not enter the score.
            const QImage shown = decoded[index].copy(QRect(QPoint(), size));
            // 4:2:0 video keeps the colour of each 2 x 2 block, the brightness of every pixel.
            EXPECT_GE(faruna::test::psnrLuma(expected, shown), 40.0) << scale << " frame " << index;
            EXPECT_GE(faruna::test::psnrBlocks(expected, shown), 33.0)
                << scale << " frame " << index;
            if (media.width > size.width()) {
                // The added column stays black.
                const QRgb pad = decoded[index].pixel(media.width - 1, media.height / 2);
                // The sum over three channels allows 8 for each, as lossy coding seldom returns an
                // exact black.
                EXPECT_LE(qRed(pad) + qGreen(pad) + qBlue(pad), 24) << index;
            }
        }
    }
}

TEST(MediaWriter, TheScrollMovesInTheRecording)
{
    // A file of one frame repeated would pass a loose comparison with any one of them.
    RecordedPanel panel;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trip.mp4"));
    // 31 frames with every tenth kept give 0, 10, 20 and 30, the four pictures expected below.
    const Written written = writePanel(panel, path, RecordFormat::Mp4, 31);
    ASSERT_TRUE(written.ok);
    std::map<int, QImage> decoded;
    decodeKeeping(path, written.kept, decoded);
    ASSERT_EQ(decoded.size(), 4u);
    const QSize size = written.kept.at(0).size();
    // Compares the rendered frame 10 with the decoded frame 20 on purpose. They must differ
    // clearly, which fails if the file repeats one picture or the panel stands still.
    EXPECT_LT(faruna::test::psnr(written.kept.at(10), decoded[20].copy(QRect(QPoint(), size))),
              30.0);
}

TEST(MediaWriter, GifFramesKeepEveryColourOfAFrameThatFitsAPalette)
{
    // Frames of 256 colours, a different 256 in each: every pixel comes back as it was.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("colours.gif"));
    MediaWriter writer;
    RecordSettings settings;
    settings.format = RecordFormat::Gif;
    settings.framesPerSecond = 25;
    settings.size = QSize(64, 48);
    ASSERT_TRUE(writer.open(path, settings)) << writer.error().toStdString();
    std::vector<QImage> frames;
    for (int i = 0; i < 20; ++i) {
        QImage frame(settings.size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                // Tiles of 4 x 3 pixels, 16 across and 16 down, number the colours 0 to 255 and
                // fill the 64 x 48 frame exactly. Red is the tile number, so all 256 colours
                // differ; green and blue shift with the frame index, so every frame needs its own
                // palette. Tile 255 in frame 1 is red 255, green (1785 + 13) % 256 = 6 and blue
                // (40 + 255) % 256 = 39.
                const int colour = (x / 4 + 16 * (y / 3)) % 256;
                frame.setPixel(x, y,
                               qRgb(colour, (colour * 7 + i * 13) % 256, (i * 40 + colour) % 256));
            }
        }
        frames.push_back(frame);
        ASSERT_TRUE(writer.writeVideo(frame, i));
    }
    ASSERT_TRUE(writer.finish()) << writer.error().toStdString();
    std::map<int, QImage> decoded;
    const DecodedMedia media = faruna::test::decodeMedia(
        path, [&](int index, double, const QImage &image) { decoded[index] = image; });
    ASSERT_EQ(media.frames, 20);
    EXPECT_EQ(media.videoCodec, QStringLiteral("gif"));
    // Zero tolerance: a palette carried over from another frame, dithering or a reduced colour
    // count would each show up as differing pixels.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(differingPixels(frames[size_t(i)], decoded[i]), 0) << "frame " << i;
}

TEST(MediaWriter, GifOfThePanelKeepsItsColoursAndTimes)
{
    // The panel's own picture has more colours than a GIF palette holds (its rounded, shaded
    // art alone 266): nearly every pixel stays exact, the rest take the nearest colour.
    RecordedPanel panel;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("loop.gif"));
    // Keeps every seventh of the 50 frames, 0 to 49, so the last frame is compared too.
    const Written written = writePanel(panel, path, RecordFormat::Gif, 50, 1.0, 7);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    std::map<int, QImage> decoded;
    const DecodedMedia media = decodeKeeping(path, written.kept, decoded);
    ASSERT_TRUE(media.opened);
    EXPECT_EQ(media.videoCodec, QStringLiteral("gif"));
    EXPECT_TRUE(media.audioCodec.isEmpty());
    EXPECT_EQ(media.width, 502);
    EXPECT_EQ(media.height, 292);
    ASSERT_EQ(media.frames, 50);
    // GIF counts in hundredths of a second: 25 frames a second is 4 of them exactly.
    for (int i = 0; i < media.frames; ++i)
        EXPECT_NEAR(media.frameSeconds[size_t(i)], i * 0.04, 1e-6) << i;
    for (const auto &[index, expected] : written.kept) {
        ASSERT_TRUE(decoded.count(index)) << index;
        // At most about one pixel in twenty may differ, 7329 rounded down of 146584. The decibel
        // bound after it limits how far those pixels may be off, which a count alone would not
        // tell.
        EXPECT_LT(differingPixels(expected, decoded[index]), 502 * 292 / 20) << "frame " << index;
        EXPECT_GE(faruna::test::psnr(expected, decoded[index]), 38.0) << "frame " << index;
    }
}

TEST(MediaWriter, WebmHoldsVp9AndOpus)
{
    RecordedPanel panel;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trip.webm"));
    const Written written = writePanel(panel, path, RecordFormat::WebM, 30);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    std::map<int, QImage> decoded;
    const DecodedMedia media = decodeKeeping(path, written.kept, decoded);
    ASSERT_TRUE(media.opened);
    EXPECT_EQ(media.videoCodec, QStringLiteral("vp9"));
    // The name is that of the decoder FFmpeg picked, and either its own or the libopus one may be
    // installed as the default. No sound was written in this test, yet the file is expected to
    // have an audio stream.
    EXPECT_TRUE(media.audioCodec == QStringLiteral("opus") ||
                media.audioCodec == QStringLiteral("libopus"))
        << media.audioCodec.toStdString();
    EXPECT_EQ(media.frames, 30);
    // The loop would pass on missing frames only if `kept` were empty; the frame count above makes
    // sure that indexes 0, 10 and 20 were decoded.
    for (const auto &[index, expected] : written.kept)
        EXPECT_GE(faruna::test::psnrLuma(expected, decoded[index].copy(QRect(0, 0, 502, 292))),
                  38.0)
            << index;
}

// Sound in the file: clicks put at known moments are heard there, within one video frame.
TEST(MediaWriter, SoundIsHeardWhereItWasPut)
{
    for (const RecordFormat format : {RecordFormat::Mp4, RecordFormat::WebM}) {
        RecordedPanel panel;
        QTemporaryDir folder;
        const QString path =
            folder.filePath(QStringLiteral("sound.") + QLatin1String(formatInfo(format).suffix));
        MediaWriter writer;
        RecordSettings settings;
        settings.format = format;
        settings.size = QSize(502, 292);
        settings.sampleRate = 44100; // a device that gave another rate than asked
        ASSERT_TRUE(writer.open(path, settings)) << writer.error().toStdString();
        const QImage frame = panel.frameAt(0);
        const std::vector<double> clicks = {0.5, 1.25, 2.0};
        // Three seconds, written a video frame at a time with the sound of that frame.
        const int perFrame = settings.sampleRate / 30;
        std::vector<float> sound(size_t(perFrame) * 2);
        for (int i = 0; i < 90; ++i) {
            ASSERT_TRUE(writer.writeVideo(frame, i));
            for (int n = 0; n < perFrame; ++n) {
                // Time counted from the start of the recording, not of this frame, so a click that
                // crosses a frame boundary continues without a break.
                const double t = double(i * perFrame + n) / settings.sampleRate;
                float value = 0;
                for (const double click : clicks) {
                    // Each click is a tenth of a second of a 1000 Hz tone at half volume. Its
                    // phase starts at zero at the click, so it passes the 0.2 threshold within a
                    // fraction of a millisecond.
                    if (t >= click && t < click + 0.1)
                        value = 0.5f * float(std::sin(2 * M_PI * 1000 * (t - click)));
                }
                // The same value goes to left and right, so reading back the left channel is
                // enough.
                sound[size_t(n) * 2] = sound[size_t(n) * 2 + 1] = value;
            }
            ASSERT_TRUE(writer.writeAudio(sound.data(), perFrame));
        }
        ASSERT_TRUE(writer.finish()) << writer.error().toStdString();
        const DecodedMedia media = faruna::test::decodeMedia(path);
        ASSERT_EQ(media.sampleRate, 48000);
        ASSERT_FALSE(media.sound.empty());
        // Onsets: the first sample loud enough after a quiet stretch.
        std::vector<double> heard;
        // The start of the current quiet stretch, or -1 while the sound is loud. The tone itself
        // dips under the threshold twice in each cycle, but only for a moment; requiring more than
        // 0.2 seconds of quiet keeps those dips from counting as new clicks. The real gaps, such
        // as 0.6 to 1.25, are well above that.
        double quietSince = -1;
        for (size_t n = 0; n < media.sound.size() / 2; ++n) {
            // Adds the time of the first decoded sound, so audio that starts late in the file is
            // measured at its true position.
            const double t = media.soundStartSeconds + double(n) / 48000;
            if (std::abs(media.sound[n * 2]) > 0.2) {
                if (quietSince >= 0 && t - quietSince > 0.2)
                    heard.push_back(t);
                quietSince = -1;
            } else if (quietSince < 0) {
                quietSince = t;
            }
        }
        // The count comes first because the loop after it pairs the onsets by index; an extra or
        // lost click would otherwise be compared with the wrong one.
        ASSERT_EQ(heard.size(), clicks.size()) << formatInfo(format).suffix;
        for (size_t k = 0; k < clicks.size(); ++k) {
            EXPECT_NEAR(heard[k], clicks[k], 1.0 / 30) << formatInfo(format).suffix << " " << k;
        }
        ASSERT_GT(media.frames, 0);
        EXPECT_NEAR(media.frameSeconds[0], 0.0, 1e-6) << formatInfo(format).suffix;
    }
}

TEST(MediaWriter, AFullDiskStopsTheRecordingAndKeepsWhatPlays)
{
    struct Case
    {
        RecordFormat format;
        int atLeastFrames; // what must play of what was written before the disk filled up
    };
    for (const Case c :
         {Case{RecordFormat::Mp4, 30}, Case{RecordFormat::WebM, 10}, Case{RecordFormat::Gif, 10}}) {
        RecordedPanel panel;
        QTemporaryDir folder;
        const QString path =
            folder.filePath(QStringLiteral("full.") + QLatin1String(formatInfo(c.format).suffix));
        MediaWriter writer;
        RecordSettings settings;
        settings.format = c.format;
        settings.framesPerSecond = formatInfo(c.format).framesPerSecond;
        settings.size = QSize(502, 292);
        ASSERT_TRUE(writer.open(path, settings));
        // A patch of noise on every frame makes the file grow fast.
        QRandomGenerator random(7);
        int written = 0;
        {
            // The limit of 614400 bytes lives in this block only. Finishing happens inside it, so
            // the writer has to close the file with no room to grow, while decoding happens after
            // it.
            faruna::test::FileSizeLimit limit(600 * 1024);
            ASSERT_TRUE(limit.active());
            // The upper bound only keeps the loop from running on if the limit has no effect; the
            // check that fewer than 3000 were written catches that case.
            for (int i = 0; i < 3000; ++i) {
                QImage frame = panel.frameAt(i * 1000.0 / settings.framesPerSecond);
                for (int y = 100; y < 196; ++y) {
                    auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
                    // A patch of 96 x 96 random pixels hardly compresses. The alpha byte is set to
                    // full, so the random colours are also valid premultiplied values.
                    for (int x = 200; x < 296; ++x)
                        line[x] = 0xFF000000u | (random.generate() & 0xFFFFFF);
                }
                if (!writer.writeVideo(frame, i))
                    break;
                // Counts accepted frames only, not the one that failed. The decoded file may hold
                // fewer, since frames still inside the encoder can be lost, but never more.
                ++written;
            }
            EXPECT_TRUE(writer.failed()) << formatInfo(c.format).suffix;
            // Finishing reports failure although a playable file remains; what was saved is told
            // by kept(), checked further down.
            EXPECT_FALSE(writer.finish());
        }
        EXPECT_LT(written, 3000);
        EXPECT_TRUE(writer.error().contains(QStringLiteral("ディスクがいっぱい")))
            << writer.error().toStdString();
        EXPECT_TRUE(writer.kept());
        // The file is in its place, and nothing is left aside.
        EXPECT_EQ(filesIn(folder.path()), QStringList{QFileInfo(path).fileName()});
        const DecodedMedia media = faruna::test::decodeMedia(path);
        ASSERT_TRUE(media.opened) << formatInfo(c.format).suffix;
        EXPECT_GE(media.frames, c.atLeastFrames) << formatInfo(c.format).suffix;
        EXPECT_LE(media.frames, written) << formatInfo(c.format).suffix;
        EXPECT_EQ(media.width, 502);
    }
}

TEST(MediaWriter, AFileThatCannotBeMadeIsRefusedWithItsReason)
{
    QTemporaryDir folder;
    MediaWriter writer;
    RecordSettings settings;
    settings.size = QSize(502, 292);
    // No such folder; a folder in the file's place; no size.
    EXPECT_FALSE(writer.open(folder.filePath(QStringLiteral("none/trip.mp4")), settings));
    EXPECT_TRUE(writer.error().contains(QStringLiteral("作れません")))
        << writer.error().toStdString();
    // The folder bears the very name asked for, so the writer must refuse rather than replace it.
    // It does not show in the final listing, which holds files only.
    QDir(folder.path()).mkdir(QStringLiteral("taken.mp4"));
    EXPECT_FALSE(writer.open(folder.filePath(QStringLiteral("taken.mp4")), settings));
    EXPECT_FALSE(writer.error().isEmpty());
    // A default QSize is invalid, with -1 for both sides. The path itself is usable here, so the
    // refusal can only come from the size.
    settings.size = QSize();
    EXPECT_FALSE(writer.open(folder.filePath(QStringLiteral("trip.mp4")), settings));
    EXPECT_FALSE(writer.isOpen());
    // None of the three refusals may leave a file behind, not even a hidden temporary one.
    EXPECT_EQ(filesIn(folder.path()), QStringList());
}

TEST(MediaWriter, AnUnfinishedFileIsNotInPlaceUntilFinished)
{
    RecordedPanel panel;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trip.mp4"));
    MediaWriter writer;
    RecordSettings settings;
    settings.size = QSize(502, 292);
    ASSERT_TRUE(writer.open(path, settings));
    ASSERT_TRUE(writer.writeVideo(panel.frameAt(0), 0));
    EXPECT_FALSE(QFileInfo::exists(path));
    // While writing, the data sits in a hidden file in the same folder, named after the target
    // with a `.part` ending. Nobody can mistake a half-written recording for a finished one, and
    // the target name appears only once finish() has succeeded.
    const QStringList aside = filesIn(folder.path());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside[0].startsWith(QStringLiteral(".trip.mp4-")));
    EXPECT_TRUE(aside[0].endsWith(QStringLiteral(".part")));
    EXPECT_TRUE(writer.finish());
    EXPECT_EQ(filesIn(folder.path()), QStringList{QStringLiteral("trip.mp4")});
}
