#pragma once
// The kinds of file a recording can be: MP4 (H.264 and AAC, the default), WebM (VP9 and Opus)
// and animated GIF (no sound). Chosen by the file's extension; the encoders each needs are
// looked up in the FFmpeg found at run time.

#include <QString>
#include <QStringList>
#include <optional>

namespace faruna {

enum class RecordFormat
{
    Mp4,
    WebM,
    Gif
};

struct RecordFormatInfo
{
    RecordFormat format;
    const char *suffix;    // without the dot
    const char *muxer;     // FFmpeg's name of the container
    const char *caption;   // for the operator
    QStringList video;     // encoders that will do, best first
    QStringList audio;     // none for GIF
    const char *videoKind; // what the video encoder makes, for a message
    const char *audioKind;
    int framesPerSecond; // what the recording is made at unless asked otherwise
};

const RecordFormatInfo &formatInfo(RecordFormat format);

// The format a file name asks for by its extension (any case); nothing for another or none.
std::optional<RecordFormat> formatForPath(const QString &path);
// The path with the format's extension added when it has none.
QString withFormatSuffix(const QString &path, RecordFormat format);
// File dialog filters, MP4 first.
QString fileDialogFilters();

// The encoders of a format that this machine has.
struct ChosenEncoders
{
    QString video;
    QString audio; // empty for GIF
};

// Looks the format's encoders up; nothing, with the operator's message in `why`, when FFmpeg
// cannot be loaded or lacks an encoder the format needs.
std::optional<ChosenEncoders> chooseEncoders(RecordFormat format, QString &why);

} // namespace faruna
