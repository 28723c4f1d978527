/*
 * Keeps one table of the recording formats and answers from it: which format a path means, what
 * suffix a path gets, what a file dialog offers, and which encoders a recording will use. The
 * first three need only the table. Choosing encoders also asks the loaded FFmpeg, so its answer
 * depends on the machine, and a refusal comes with a text for the operator.
 */
#include "RecordFormat.h"

#include "record/FfmpegLibrary.h"

#include <QFileInfo>
#include <array>

namespace faruna {

namespace {

// Built on the first call and kept until the program ends, so references handed out by formatInfo
// stay valid. Order matters: the first entry is formatInfo's fallback and heads the dialog
// filters.
const std::array<RecordFormatInfo, 3> &formats()
{
    // GIF counts time in hundredths of a second: 25 frames a second is 4 of them exactly.
    static const std::array<RecordFormatInfo, 3> table{{
        {RecordFormat::Mp4,
         "mp4",
         "mp4",
         "MP4 動画",
         {QStringLiteral("libx264")},
         {QStringLiteral("aac")},
         "H.264",
         "AAC",
         30},
        {RecordFormat::WebM,
         "webm",
         "webm",
         "WebM 動画",
         {QStringLiteral("libvpx-vp9")},
         {QStringLiteral("libopus"), QStringLiteral("opus")},
         "VP9",
         "Opus",
         30},
        {RecordFormat::Gif,
         "gif",
         "gif",
         "GIF アニメーション",
         {QStringLiteral("gif")},
         {},
         "GIF",
         "",
         25},
    }};
    return table;
}

// The first of `names` that this FFmpeg can encode with.
QString firstEncoder(const FfmpegLibrary &ffmpeg, const QStringList &names)
{
    // List order is preference: for WebM, "opus" is tried only when "libopus" is absent. An empty
    // result means none was found.
    for (const QString &name : names) {
        if (ffmpeg.avcodec_find_encoder_by_name(name.toLatin1().constData()))
            return name;
    }
    return {};
}

} // namespace

const RecordFormatInfo &formatInfo(RecordFormat format)
{
    for (const RecordFormatInfo &info : formats()) {
        if (info.format == format)
            return info;
    }
    return formats().front();
}

std::optional<RecordFormat> formatForPath(const QString &path)
{
    // Only what follows the last dot counts, in either case: "a.b.MP4" gives "mp4".
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const RecordFormatInfo &info : formats()) {
        if (suffix == QLatin1String(info.suffix))
            return info.format;
    }
    return std::nullopt;
}

QString withFormatSuffix(const QString &path, RecordFormat format)
{
    // Any suffix is left alone, even one that belongs to another format; "clip" as WebM becomes
    // "clip.webm".
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + QLatin1String(formatInfo(format).suffix);
}

QString fileDialogFilters()
{
    QStringList filters;
    for (const RecordFormatInfo &info : formats())
        filters << QStringLiteral("%1 (*.%2)")
                       .arg(QString::fromUtf8(info.caption), QLatin1String(info.suffix));
    // Qt splits filters at ";;"; an entry reads "MP4 動画 (*.mp4)".
    return filters.join(QStringLiteral(";;"));
}

// `why` is written only when nullopt is returned.
std::optional<ChosenEncoders> chooseEncoders(RecordFormat format, QString &why)
{
    const FfmpegLibrary *ffmpeg = FfmpegLibrary::get();
    if (!ffmpeg) {
        why = QStringLiteral("録画に使う FFmpeg のライブラリを読み込めません（%1）。\n"
                             "libavcodec、libavformat、libavfilter、libswscale、libswresample "
                             "をインストールしてください。")
                  .arg(FfmpegLibrary::missing());
        return std::nullopt;
    }
    const RecordFormatInfo &info = formatInfo(format);
    const auto lacking = [&](const char *kind, const QStringList &names) {
        return QStringLiteral(
                   "この FFmpeg には %1 のエンコーダー（%2）がないため、%3 は録画できません。"
                   "\nほかの形式を選んでください。")
            .arg(QLatin1String(kind), names.join(QStringLiteral("、")),
                 QString::fromUtf8(info.caption));
    };
    ChosenEncoders chosen;
    chosen.video = firstEncoder(*ffmpeg, info.video);
    if (chosen.video.isEmpty()) {
        why = lacking(info.videoKind, info.video);
        return std::nullopt;
    }
    // GIF lists no sound encoders, so its `audio` stays empty and that is no failure.
    if (!info.audio.isEmpty()) {
        chosen.audio = firstEncoder(*ffmpeg, info.audio);
        if (chosen.audio.isEmpty()) {
            why = lacking(info.audioKind, info.audio);
            return std::nullopt;
        }
    }
    return chosen;
}

} // namespace faruna
