/*
 * Encodes pictures and stereo float sound into an MP4, WebM or GIF file. open() creates a hidden
 * file beside the target and sets up muxer, encoders and converters in a State; writeVideo() and
 * writeAudio() convert their input and pass it to encode(), whose packets reach the disk through
 * the muxer and writeOut(). finish() drains what is still held, writes the trailer and renames the
 * file into place, while discard() deletes it. The first failure is kept in m_error and stops
 * further writing. Nothing here takes a lock, so calls must not overlap: LiveRecorder joins its
 * worker before it calls finish().
 */
#include "MediaWriter.h"

#include "record/FfmpegLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace faruna {

namespace {

// A keyframe, and with it an MP4 fragment, every second: a recording cut off by a full disk
// loses at most the last second.
constexpr int KeyframeSeconds = 1;
// Size of the buffer between the muxer and writeOut(). A write error can therefore show up some
// packets after the one that caused it, which is why encode() also looks at the error field of the
// AVIOContext.
constexpr int AvioBufferBytes = 64 * 1024;

// The file as FFmpeg writes it: through our own descriptor, so no path is ever read as one of
// FFmpeg's protocols ("pipe:", "concat:", ...).
struct OutputFile
{
    // Owned by the State and closed in closeAll(); -1 means there is nothing to close.
    int fd = -1;
    // Reason of the latest failed write or fsync, 0 while there was none. fail() prefers it to
    // FFmpeg's code when it words the message.
    int lastErrno = 0;
};

// Called by FFmpeg whenever its buffer is to be written out. It returns the full size or a
// negative error, never a partial count.
int writeOut(void *opaque, std::uint8_t *data, int size)
{
    auto *file = static_cast<OutputFile *>(opaque);
    int left = size;
    while (left > 0) {
        // write() may take less than it was given. With 65536 bytes asked and 40000 taken, data
        // moves on by 40000 and the loop goes round again for the remaining 25536.
        const ssize_t written = ::write(file->fd, data, size_t(left));
        if (written < 0) {
            // A signal interrupted the call before anything was written; the same bytes are tried
            // again.
            if (errno == EINTR)
                continue;
            // Stored here because the code that FFmpeg hands back later passes through the muxer
            // first, while fail() needs the system's own reason to recognise a full disk.
            file->lastErrno = errno;
            return AVERROR(errno);
        }
        data += written;
        left -= int(written);
    }
    return size;
}

// Lets a muxer go back and fill in fields it could not know earlier, such as lengths, and returns
// the new position or a negative error.
std::int64_t seekOut(void *opaque, std::int64_t offset, int whence)
{
    auto *file = static_cast<OutputFile *>(opaque);
    // With AVSEEK_SIZE FFmpeg asks for the size of the file and expects the position to stay where
    // it is, so this is answered by fstat and not by a seek.
    if (whence & AVSEEK_SIZE) {
        struct stat info
        {
        };
        return ::fstat(file->fd, &info) == 0 ? std::int64_t(info.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is FFmpeg's own flag and would make whence invalid for lseek; what remains is
    // SEEK_SET, SEEK_CUR or SEEK_END.
    const off_t at = ::lseek(file->fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : std::int64_t(at);
}

// No space left, file size limit reached and quota used up count as the same thing for the
// operator. An error of 0 matches none of them.
bool diskFull(int error)
{
    return error == ENOSPC || error == EFBIG || error == EDQUOT;
}

} // namespace

// One encoder with its track in the file. The two have different owners: closeAll() frees the
// context itself, while the stream goes with the AVFormatContext.
struct MediaWriter::Codec
{
    AVCodecContext *context = nullptr;
    AVStream *stream = nullptr;
};

// Everything that lives as long as one open file; m_state being null is what "not open" means. The
// pointers start null and are filled step by step, so closeAll() can clean up after open() has
// stopped at any point.
struct MediaWriter::State
{
    const FfmpegLibrary &ff;
    OutputFile file;
    AVFormatContext *format = nullptr;
    AVIOContext *io = nullptr;
    // av_write_trailer may be called only after a successful avformat_write_header, so finish()
    // checks this before it touches the muxer.
    bool headerWritten = false;
    Codec video;
    Codec audio;
    // One packet reused for both tracks; encode() leaves it empty after each round.
    AVPacket *packet = nullptr;
    // The frame as it comes (B, G, R, unused), at the encoded size with black beyond it.
    AVFrame *source = nullptr;
    // The picture in the encoder's pixel format. This frame and the scaler below stay null for
    // GIF.
    AVFrame *converted = nullptr;
    SwsContext *scale = nullptr;
    // GIF: each frame's own palette, made and applied by FFmpeg's palette filters.
    AVFilterGraph *graph = nullptr;
    AVFilterContext *graphIn = nullptr;
    AVFilterContext *graphOut = nullptr;
    AVFrame *filtered = nullptr;
    // Sound: resampled into the encoder's format, cut into the encoder's frames.
    SwrContext *resample = nullptr;
    // Holds resampled sound until a whole encoder frame is there.
    AVAudioFifo *fifo = nullptr;
    AVFrame *audioFrame = nullptr;
    // Output space of the resampler, kept between calls so that its memory is reused: two planes
    // for planar samples, one for interleaved ones.
    std::vector<std::vector<std::uint8_t>> planes;
    // Timestamp of the next sound frame, in samples at the encoded rate.
    std::int64_t audioPts = 0;
    int skipSamples = 0; // of the encoder's lead-in, still to drop from the sound handed in

    explicit State(const FfmpegLibrary &library) : ff(library) {}
};

MediaWriter::MediaWriter() = default;

// A file still open is finished, not dropped. Its result reaches nobody, so a caller who wants to
// know it must call finish() first.
MediaWriter::~MediaWriter()
{
    if (m_state)
        finish();
}

bool MediaWriter::isOpen() const
{
    return m_state != nullptr;
}

// Returns false in every case, so callers can write "return fail(...)". The first message stays,
// since later errors are usually consequences of it. A full disk comes first, then another system
// error, and only then the caller's own text with FFmpeg's explanation, which is added for
// negative codes; callers without a code pass 0.
bool MediaWriter::fail(const QString &what, int code)
{
    if (!m_error.isEmpty())
        return false;
    const int ioErrno = m_state ? m_state->file.lastErrno : 0;
    if (diskFull(ioErrno) || diskFull(AVUNERROR(code))) {
        m_error = QStringLiteral("ディスクがいっぱいになったため、録画を止めました。");
    } else if (ioErrno != 0) {
        m_error = QStringLiteral("録画ファイルに書き込めなくなったため、録画を止めました（%1）。")
                      .arg(QString::fromLocal8Bit(std::strerror(ioErrno)));
    } else {
        const QString detail = m_state && code < 0
                                   ? QStringLiteral("（%1）").arg(m_state->ff.errorText(code))
                                   : QString();
        m_error = what + detail;
    }
    return false;
}

bool MediaWriter::open(const QString &path, const RecordSettings &settings)
{
    // An earlier recording is completed under its own path before the fields are reset. Its error
    // text is cleared just below, so it is lost unless the caller finished that recording first.
    if (m_state)
        finish();
    m_error.clear();
    m_kept = false;
    m_framesWritten = 0;
    m_lastIndex = -1;
    m_audioFramesIn = 0;
    m_settings = settings;
    m_path = path;
    m_asidePath.clear();

    // Besides bounding memory, the lower limits keep later arithmetic valid: the frame rate
    // becomes the denominator of a time base, and writeAudio() divides by the sample rate.
    // isEmpty() covers a width or height of zero or less.
    if (settings.size.isEmpty() || settings.size.width() > 16384 ||
        settings.size.height() > 16384 || settings.framesPerSecond < 1 ||
        settings.framesPerSecond > 120 || settings.sampleRate < 8000 ||
        settings.sampleRate > 192000) {
        m_error = QStringLiteral("録画の大きさか速さが扱える範囲にありません。");
        return false;
    }
    QString why;
    const auto encoders = chooseEncoders(settings.format, why);
    if (!encoders) {
        m_error = why;
        return false;
    }
    // The target may be new, a regular file or a symbolic link; a directory or a device is refused
    // now rather than at the final rename. A link is itself replaced by that rename, and what it
    // points to is left alone.
    const QFileInfo target(path);
    if (target.fileName().isEmpty() ||
        (target.exists() && !target.isFile() && !target.isSymLink())) {
        m_error =
            QStringLiteral("録画ファイル「%1」は作れません。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Beside its place, so the rename at the end stays on one file system.
    QByteArray aside = QFile::encodeName(target.dir().filePath(
        QLatin1Char('.') + target.fileName() + QStringLiteral("-XXXXXX.part")));
    // The 5 is the length of ".part", which follows the six X characters that mkostemps replaces.
    // For "clip.mp4" the pattern is ".clip.mp4-XXXXXX.part". The file is created exclusively, so
    // two recordings never share one.
    const int fd = ::mkostemps(aside.data(), 5, O_CLOEXEC);
    if (fd < 0) {
        m_error = QStringLiteral("録画ファイルを「%1」に作れません（%2）。")
                      .arg(QDir::toNativeSeparators(target.absolutePath()),
                           QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ::fchmod(fd, 0644);
    // Kept outside the State because finish() and discard() need the name after closeAll() has
    // destroyed the State.
    m_asidePath = QFile::decodeName(aside);
    // From here on a failure has to go through finish(): without a written header it closes the
    // descriptor, frees what was allocated so far and deletes the temporary file, while the
    // message set by fail() remains.
    m_state = std::make_unique<State>(*FfmpegLibrary::get());
    State &s = *m_state;
    const FfmpegLibrary &ff = s.ff;
    s.file.fd = fd;

    const RecordFormatInfo &info = formatInfo(settings.format);
    int code = ff.avformat_alloc_output_context2(&s.format, nullptr, info.muxer, nullptr);
    if (code < 0 || !s.format) {
        fail(QStringLiteral("録画ファイルを用意できません。"), code);
        finish();
        return false;
    }
    // The buffer must come from FFmpeg's allocator, because the library may free and replace it
    // while it works.
    auto *buffer = static_cast<unsigned char *>(ff.av_malloc(AvioBufferBytes));
    // The 1 makes the context writable, and no read callback is given. The address of s.file is
    // handed to the callbacks, so the State must stay at the same place in memory until the
    // context is freed.
    s.io = buffer ? ff.avio_alloc_context(buffer, AvioBufferBytes, 1, &s.file, nullptr, &writeOut,
                                          &seekOut)
                  : nullptr;
    // av_free accepts null, so this covers both a missing buffer and a buffer for which no context
    // could be made.
    if (!s.io) {
        ff.av_free(buffer);
        fail(QStringLiteral("録画に使うメモリーが足りません。"), 0);
        finish();
        return false;
    }
    s.format->pb = s.io;
    // Tells the muxer that pb belongs to the caller, so FFmpeg does not close it; closeAll() does.
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    s.packet = ff.av_packet_alloc();
    // The order matters: both encoders add their streams before the header is written, as the
    // header describes the tracks. An empty audio name means a file without sound; audio.context
    // then stays null and writeAudio() accepts samples without using them.
    if (!s.packet || !openVideo(encoders->video) ||
        (!encoders->audio.isEmpty() && !openAudio(encoders->audio))) {
        finish();
        return false;
    }
    AVDictionary *options = nullptr;
    if (settings.format == RecordFormat::Mp4) {
        // Self-contained fragments: everything up to the last one plays without the trailer.
        ff.av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    }
    // FFmpeg takes the options it knows out of the dictionary and leaves the others in it, so it
    // is freed whether or not the call succeeded. The call may also change the time base of a
    // stream, which is why encode() reads it anew for each packet.
    code = ff.avformat_write_header(s.format, &options);
    ff.av_dict_free(&options);
    if (code < 0) {
        fail(QStringLiteral("録画ファイルの始まりを書けません。"), code);
        finish();
        return false;
    }
    s.headerWritten = true;
    return true;
}

// Opens the encoder, adds its stream and prepares the frames between a QImage and the encoder.
// Whatever is allocated before a failure is left in the State for closeAll(). The settings on the
// context must be in place before avcodec_open2.
bool MediaWriter::openVideo(const QString &encoder)
{
    State &s = *m_state;
    const FfmpegLibrary &ff = s.ff;
    const bool gif = m_settings.format == RecordFormat::Gif;
    const AVCodec *codec = ff.avcodec_find_encoder_by_name(encoder.toLatin1().constData());
    AVCodecContext *c = codec ? ff.avcodec_alloc_context3(codec) : nullptr;
    s.video.context = c;
    if (!c)
        return fail(QStringLiteral("%1 のエンコーダーを用意できません。").arg(encoder), 0);
    const int fps = m_settings.framesPerSecond;
    // 4:2:0 video has whole chroma pixels only for even sizes: an odd edge gets a black line.
    const int width = gif ? m_settings.size.width() : (m_settings.size.width() + 1) & ~1;
    // Adding 1 and clearing the lowest bit rounds up to even: 291 becomes 292, and 292 stays 292.
    const int height = gif ? m_settings.size.height() : (m_settings.size.height() + 1) & ~1;
    c->width = width;
    c->height = height;
    // One tick is one frame, so the index given to writeVideo() serves directly as the timestamp.
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->sample_aspect_ratio = AVRational{1, 1};
    // At 30 frames a second this is a keyframe at least every 30 frames.
    c->gop_size = fps * KeyframeSeconds;
    c->pix_fmt = gif ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
    if (!gif) {
        // These labels tell the player how to turn the colours back into RGB. They have to agree
        // with the conversion by sws_scale, which is given no coefficients of its own and so uses
        // the BT.601 default with limited range.
        c->color_range = AVCOL_RANGE_MPEG;
        c->colorspace = AVCOL_SPC_SMPTE170M;
        c->color_primaries = AVCOL_PRI_SMPTE170M;
        c->color_trc = AVCOL_TRC_SMPTE170M;
    }
    // Some containers keep the codec's parameters once in the header instead of in the stream. The
    // encoder must know this before it is opened.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    if (m_settings.format == RecordFormat::Mp4) {
        // A live recording has to keep up with the display, so it trades compression for speed.
        // The crf below fixes the quality, so the quicker preset costs mostly file size.
        ff.av_dict_set(&options, "preset", m_settings.live ? "veryfast" : "faster", 0);
        ff.av_dict_set(&options, "crf", "16", 0);
        // Flat colours and sharp edges: a drawing, not a film.
        ff.av_dict_set(&options, "tune", "animation", 0);
        // No frames decoded out of order: a fragmented MP4 has no edit list to move the
        // picture back by their delay, and it would lag the sound.
        c->max_b_frames = 0;
    } else if (m_settings.format == RecordFormat::WebM) {
        ff.av_dict_set(&options, "deadline", m_settings.live ? "realtime" : "good", 0);
        ff.av_dict_set(&options, "cpu-used", m_settings.live ? "8" : "4", 0);
        ff.av_dict_set(&options, "crf", "20", 0);
        // With crf set, a bitrate of 0 asks libvpx for constant quality instead of using crf as a
        // bound beside a target rate.
        ff.av_dict_set(&options, "b", "0", 0);
        ff.av_dict_set(&options, "row-mt", "1", 0);
    }
    int code = ff.avcodec_open2(c, codec, &options);
    ff.av_dict_free(&options);
    if (code < 0)
        return fail(QStringLiteral("%1 のエンコーダーを開けません。").arg(encoder), code);
    // The stream belongs to s.format and is freed with it.
    s.video.stream = ff.avformat_new_stream(s.format, nullptr);
    if (!s.video.stream)
        return fail(QStringLiteral("録画ファイルを用意できません。"), 0);
    // A fine clock for the track: the sound encoder's lead-in moves every track of an MP4 by
    // its length (21.3 ms for AAC), which whole frames could not hold.
    s.video.stream->time_base =
        m_settings.format == RecordFormat::Mp4 ? AVRational{1, 90000} : c->time_base;
    s.video.stream->avg_frame_rate = c->framerate;
    s.video.stream->r_frame_rate = c->framerate;
    // Copied after the encoder was opened, since opening it is what produces the header data the
    // muxer needs.
    code = ff.avcodec_parameters_from_context(s.video.stream->codecpar, c);
    if (code < 0)
        return fail(QStringLiteral("録画ファイルを用意できません。"), code);

    s.source = ff.av_frame_alloc();
    if (!s.source)
        return fail(QStringLiteral("録画に使うメモリーが足りません。"), 0);
    s.source->format = AV_PIX_FMT_BGR0;
    s.source->width = width;
    s.source->height = height;
    // FFmpeg chooses the alignment, so a row may be longer than width * 4 bytes. That is why rows
    // are cleared here and copied in writeVideo() one at a time, by linesize.
    if ((code = ff.av_frame_get_buffer(s.source, 0)) < 0)
        return fail(QStringLiteral("録画に使うメモリーが足りません。"), code);
    // writeVideo() copies only the picture's own pixels, so the line added to an odd size keeps
    // the black written here for the whole recording.
    for (int y = 0; y < height; ++y)
        std::memset(s.source->data[0] + std::ptrdiff_t(y) * s.source->linesize[0], 0,
                    size_t(width) * 4);
    if (gif)
        return openPaletteFilter();
    s.converted = ff.av_frame_alloc();
    if (!s.converted)
        return fail(QStringLiteral("録画に使うメモリーが足りません。"), 0);
    s.converted->format = c->pix_fmt;
    s.converted->width = width;
    s.converted->height = height;
    if ((code = ff.av_frame_get_buffer(s.converted, 0)) < 0)
        return fail(QStringLiteral("録画に使うメモリーが足りません。"), code);
    // Both sizes are equal: only the pixel format changes, nothing is scaled.
    s.scale = ff.sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, c->pix_fmt,
                                SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!s.scale)
        return fail(QStringLiteral("録画の色変換を用意できません。"), 0);
    return true;
}

// Builds the graph that turns BGR0 frames into 256-colour frames: a source named "in", the filters
// of the text below, and a sink named "out".
bool MediaWriter::openPaletteFilter()
{
    State &s = *m_state;
    const FfmpegLibrary &ff = s.ff;
    s.graph = ff.avfilter_graph_alloc();
    s.filtered = ff.av_frame_alloc();
    if (!s.graph || !s.filtered)
        return fail(QStringLiteral("録画に使うメモリーが足りません。"), 0);
    // Describes the frames to come, since the source cannot see them in advance. It must match
    // s.source in size and format, and its time base must be the one in which writeVideo() counts.
    const QByteArray in =
        QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/%4:pixel_aspect=1/1")
            .arg(s.source->width)
            .arg(s.source->height)
            .arg(int(AV_PIX_FMT_BGR0))
            .arg(m_settings.framesPerSecond)
            .toLatin1();
    int code = ff.avfilter_graph_create_filter(&s.graphIn, ff.avfilter_get_by_name("buffer"), "in",
                                               in.constData(), nullptr, s.graph);
    if (code >= 0)
        code = ff.avfilter_graph_create_filter(&s.graphOut, ff.avfilter_get_by_name("buffersink"),
                                               "out", nullptr, nullptr, s.graph);
    if (code < 0)
        return fail(QStringLiteral("GIF の色の表を用意できません。"), code);
    AVFilterInOut *outputs = ff.avfilter_inout_alloc();
    AVFilterInOut *inputs = ff.avfilter_inout_alloc();
    if (!outputs || !inputs) {
        ff.avfilter_inout_free(&outputs);
        ff.avfilter_inout_free(&inputs);
        return fail(QStringLiteral("録画に使うメモリーが足りません。"), 0);
    }
    // The names are seen from outside the filter text: the output of our source feeds the text's
    // open input "in", and the text's open output "out" feeds our sink. Hence "outputs" carries
    // graphIn and "inputs" carries graphOut. The strings are freed together with the lists, so
    // they must come from FFmpeg's allocator.
    outputs->name = ff.av_strdup("in");
    outputs->filter_ctx = s.graphIn;
    inputs->name = ff.av_strdup("out");
    inputs->filter_ctx = s.graphOut;
    // Each frame gets a palette of its own colours: a panel has far fewer than 256, so every
    // pixel keeps its exact colour, and no frame waits for the whole clip to be seen.
    code = ff.avfilter_graph_parse_ptr(
        s.graph,
        "split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=0[p];"
        "[b][p]paletteuse=new=1:dither=none",
        &inputs, &outputs, nullptr);
    // Parsing changes both pointers to whatever is still unconnected, so they are freed on success
    // and on failure alike.
    ff.avfilter_inout_free(&outputs);
    ff.avfilter_inout_free(&inputs);
    // Checks the links and settles the formats between the filters; frames can be sent only after
    // this.
    if (code >= 0)
        code = ff.avfilter_graph_config(s.graph, nullptr);
    if (code < 0)
        return fail(QStringLiteral("GIF の色の表を用意できません。"), code);
    return true;
}

// Opens the sound encoder and the two stages before it: the resampler, which takes interleaved
// stereo floats at the recording's rate, and the FIFO, which regroups its output into frames of
// the encoder's size.
bool MediaWriter::openAudio(const QString &encoder)
{
    State &s = *m_state;
    const FfmpegLibrary &ff = s.ff;
    const AVCodec *codec = ff.avcodec_find_encoder_by_name(encoder.toLatin1().constData());
    AVCodecContext *c = codec ? ff.avcodec_alloc_context3(codec) : nullptr;
    s.audio.context = c;
    if (!c)
        return fail(QStringLiteral("%1 のエンコーダーを用意できません。").arg(encoder), 0);
    // Both encoders take 48 kHz; Opus takes nothing else.
    constexpr int EncodedRate = 48000;
    c->sample_rate = EncodedRate;
    ff.av_channel_layout_default(&c->ch_layout, 2);
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    if (codec->sample_fmts) {
        // Starts with the encoder's first format and moves to a float one if the list has it; the
        // last match wins. A list of S16 and FLT therefore ends at FLT. writeAudio() and
        // encodeAudioFromFifo() count in floats and tell planar from interleaved samples by this
        // choice.
        c->sample_fmt = codec->sample_fmts[0];
        for (const AVSampleFormat *f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
            if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT)
                c->sample_fmt = *f;
        }
    }
    c->bit_rate = m_settings.format == RecordFormat::Mp4 ? 192000 : 128000;
    c->time_base = AVRational{1, EncodedRate};
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int code = ff.avcodec_open2(c, codec, nullptr);
    if (code < 0)
        return fail(QStringLiteral("%1 のエンコーダーを開けません。").arg(encoder), code);
    s.audio.stream = ff.avformat_new_stream(s.format, nullptr);
    if (!s.audio.stream)
        return fail(QStringLiteral("録画ファイルを用意できません。"), 0);
    s.audio.stream->time_base = c->time_base;
    if ((code = ff.avcodec_parameters_from_context(s.audio.stream->codecpar, c)) < 0)
        return fail(QStringLiteral("録画ファイルを用意できません。"), code);

    AVChannelLayout stereo{};
    ff.av_channel_layout_default(&stereo, 2);
    // The output side comes first in the argument list, then the input side. The rate conversion
    // happens here, so callers keep handing in sound at settings.sampleRate.
    code = ff.swr_alloc_set_opts2(&s.resample, &c->ch_layout, c->sample_fmt, c->sample_rate,
                                  &stereo, AV_SAMPLE_FMT_FLT, m_settings.sampleRate, 0, nullptr);
    ff.av_channel_layout_uninit(&stereo);
    if (code < 0 || (code = ff.swr_init(s.resample)) < 0)
        return fail(QStringLiteral("録画の音の変換を用意できません。"), code);
    if (c->initial_padding > 0) {
        // The encoders begin with a lead-in (21.3 ms for AAC, 6.5 ms for Opus), and a muxer
        // would move every track by it: the sound's timestamps start after it instead, so the
        // first frame is at 0. Opus players skip the lead-in by the stream's own header; AAC
        // players skip it by an edit list, which a fragmented MP4 lacks: they play it, so the
        // sound is handed in that much earlier (its first 21 ms are left out).
        s.audioPts = c->initial_padding;
        if (m_settings.format == RecordFormat::Mp4)
            s.skipSamples = c->initial_padding;
    }
    // A frame size of 0 means that the encoder takes frames of any length; 1024 is then as good a
    // portion as another.
    const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
    // Four frames are only the starting room: the FIFO grows by itself when more is written.
    s.fifo = ff.av_audio_fifo_alloc(c->sample_fmt, 2, frameSize * 4);
    s.audioFrame = ff.av_frame_alloc();
    if (!s.fifo || !s.audioFrame)
        return fail(QStringLiteral("録画に使うメモリーが足りません。"), 0);
    s.audioFrame->nb_samples = frameSize;
    s.audioFrame->format = c->sample_fmt;
    s.audioFrame->sample_rate = c->sample_rate;
    ff.av_channel_layout_default(&s.audioFrame->ch_layout, 2);
    if ((code = ff.av_frame_get_buffer(s.audioFrame, 0)) < 0)
        return fail(QStringLiteral("録画に使うメモリーが足りません。"), code);
    return true;
}

// Sends one frame, or null to make the encoder give up what it holds, and passes on the packets
// that are ready. One frame may yield no packet or several, so success does not mean that anything
// reached the file.
bool MediaWriter::encode(Codec &codec, AVFrame *frame)
{
    State &s = *m_state;
    const FfmpegLibrary &ff = s.ff;
    int code = ff.avcodec_send_frame(codec.context, frame);
    // AVERROR_EOF means the encoder was already told to end, which is harmless here.
    if (code < 0 && code != AVERROR_EOF)
        return fail(QStringLiteral("エンコーダーが失敗したため、録画を止めました。"), code);
    while (true) {
        code = ff.avcodec_receive_packet(codec.context, s.packet);
        // EAGAIN says the encoder wants more input, EOF that it is empty. Reading up to this point
        // each time also keeps the next avcodec_send_frame from being refused.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0)
            return fail(QStringLiteral("エンコーダーが失敗したため、録画を止めました。"), code);
        // From the encoder's ticks to the stream's: frame 1 at 30 frames a second is tick 1 of
        // 1/30 and becomes 3000 in a track that counts in 1/90000.
        ff.av_packet_rescale_ts(s.packet, codec.context->time_base, codec.stream->time_base);
        s.packet->stream_index = codec.stream->index;
        // Holds packets back until those of both tracks can be written in time order. It takes
        // over the packet's data and leaves the packet blank, so it can be reused without an
        // unref.
        code = ff.av_interleaved_write_frame(s.format, s.packet);
        if (code < 0 || s.io->error < 0)
            return fail(QStringLiteral("録画ファイルに書き込めなくなったため、録画を止めました。"),
                        code < 0 ? code : s.io->error);
    }
}

// Adds a picture at the given frame index. Indices must rise but may skip: with 4 and then 7,
// picture 4 stays on screen for three frame times.
bool MediaWriter::writeVideo(const QImage &frame, std::int64_t index)
{
    if (!m_state || failed())
        return false;
    if (index <= m_lastIndex)
        return true; // that moment has its frame already
    State &s = *m_state;
    const FfmpegLibrary &ff = s.ff;
    // Encoder and buffers are fixed to the size given to open(), so a picture of another size ends
    // the recording.
    if (frame.size() != m_settings.size)
        return fail(QStringLiteral("録画の途中で画面の大きさが変わりました。"), 0);
    // Both accepted formats are 32 bits per pixel and lie in memory as B, G, R and a fourth byte
    // on a little-endian machine, which is the layout of BGR0. Others are converted first.
    const QImage bgr0 = frame.format() == QImage::Format_ARGB32_Premultiplied ||
                                frame.format() == QImage::Format_RGB32
                            ? frame
                            : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The filter graph may still hold a reference to the last picture. In that case FFmpeg gives
    // the frame a new buffer with the old contents copied in, so the black edge survives as well.
    int code = ff.av_frame_make_writable(s.source);
    if (code < 0)
        return fail(QStringLiteral("録画に使うメモリーが足りません。"), code);
    // Premultiplied pixels are their colour over black already; the fourth byte is left out.
    const size_t rowBytes = size_t(bgr0.width()) * 4;
    for (int y = 0; y < bgr0.height(); ++y)
        std::memcpy(s.source->data[0] + std::ptrdiff_t(y) * s.source->linesize[0],
                    bgr0.constScanLine(y), rowBytes);
    s.source->pts = index;
    m_lastIndex = index;
    if (s.graph) {
        // KEEP_REF leaves s.source ours for the next picture; without it the graph would take the
        // frame's buffer away.
        code = ff.av_buffersrc_add_frame_flags(s.graphIn, s.source, AV_BUFFERSRC_FLAG_KEEP_REF);
        if (code < 0)
            return fail(QStringLiteral("GIF の色の表を作れません。"), code);
        // Fetches frames until the graph has no more to give for now. Each one is released after
        // encoding, so that s.filtered is empty for the next.
        while ((code = ff.av_buffersink_get_frame(s.graphOut, s.filtered)) >= 0) {
            const bool ok = encode(s.video, s.filtered);
            ff.av_frame_unref(s.filtered);
            if (!ok)
                return false;
            ++m_framesWritten;
        }
        if (code != AVERROR(EAGAIN) && code != AVERROR_EOF)
            return fail(QStringLiteral("GIF の色の表を作れません。"), code);
        return true;
    }
    // The encoder may still be working with earlier pictures, and writing into a shared buffer
    // would change them.
    if ((code = ff.av_frame_make_writable(s.converted)) < 0)
        return fail(QStringLiteral("録画に使うメモリーが足りません。"), code);
    ff.sws_scale(s.scale, s.source->data, s.source->linesize, 0, s.source->height,
                 s.converted->data, s.converted->linesize);
    s.converted->pts = index;
    if (!encode(s.video, s.converted))
        return false;
    ++m_framesWritten;
    return true;
}

// Takes interleaved stereo; "frames" counts sample pairs. A file without a sound track, or a count
// of zero or less, is a success with nothing done.
bool MediaWriter::writeAudio(const float *samples, int frames)
{
    if (!m_state || failed())
        return false;
    State &s = *m_state;
    if (!s.audio.context || frames <= 0)
        return true;
    const FfmpegLibrary &ff = s.ff;
    AVCodecContext *c = s.audio.context;
    // Upper bound for what the resampler can return, with 64 spare for rounding and held samples.
    // For 1024 frames at 44100 Hz it is 1114 + 64 = 1178.
    const int room = int(std::int64_t(frames) * c->sample_rate / m_settings.sampleRate) + 64;
    const bool planar = c->sample_fmt == AV_SAMPLE_FMT_FLTP;
    const int planeCount = planar ? 2 : 1;
    // For a room of 1178 this is 4712 bytes in each of two planes, or 9424 bytes in the single
    // interleaved one.
    const size_t planeBytes = size_t(room) * sizeof(float) * (planar ? 1 : 2);
    s.planes.resize(size_t(planeCount));
    std::uint8_t *out[2] = {};
    for (int i = 0; i < planeCount; ++i) {
        s.planes[size_t(i)].resize(planeBytes);
        out[i] = s.planes[size_t(i)].data();
    }
    const auto *in = reinterpret_cast<const std::uint8_t *>(samples);
    const int made = ff.swr_convert(s.resample, out, room, &in, frames);
    if (made < 0)
        return fail(QStringLiteral("録画の音を変換できません。"), made);
    m_audioFramesIn += frames;
    // The lead-in may span several calls. With 1024 to skip and 480 made, the whole chunk is
    // dropped and 544 remain for the next calls.
    int skip = std::min(made, s.skipSamples);
    s.skipSamples -= skip;
    if (made > skip) {
        const bool interleaved = !planar;
        // Dropped samples are stepped over in bytes; an interleaved one holds two floats.
        const size_t offset = size_t(skip) * sizeof(float) * (interleaved ? 2 : 1);
        std::uint8_t *from[2] = {out[0] + offset, planar ? out[1] + offset : nullptr};
        if (ff.av_audio_fifo_write(s.fifo, reinterpret_cast<void **>(from), made - skip) <
            made - skip)
            return fail(QStringLiteral("録画に使うメモリーが足りません。"), 0);
    }
    return encodeAudioFromFifo(false);
}

// Cuts the FIFO into encoder frames. With frames of 1024 and 2500 samples waiting, two are encoded
// and 452 stay for the next call. With "last" set, those 452 go out too, followed by 572 of
// silence; that belongs to the end, as padding in mid-recording would be an audible gap.
bool MediaWriter::encodeAudioFromFifo(bool last)
{
    State &s = *m_state;
    const FfmpegLibrary &ff = s.ff;
    const int frameSize = s.audioFrame->nb_samples;
    while (ff.av_audio_fifo_size(s.fifo) >= frameSize ||
           (last && ff.av_audio_fifo_size(s.fifo) > 0)) {
        int code = ff.av_frame_make_writable(s.audioFrame);
        if (code < 0)
            return fail(QStringLiteral("録画に使うメモリーが足りません。"), code);
        const int got =
            ff.av_audio_fifo_read(s.fifo, reinterpret_cast<void **>(s.audioFrame->data), frameSize);
        if (got < frameSize) {
            // The last frame is filled up with silence.
            const bool planar = s.audio.context->sample_fmt == AV_SAMPLE_FMT_FLTP;
            const size_t sampleBytes = sizeof(float) * (planar ? 1 : 2);
            for (int plane = 0; plane < (planar ? 2 : 1); ++plane)
                std::memset(s.audioFrame->data[plane] + size_t(got) * sampleBytes, 0,
                            size_t(frameSize - got) * sampleBytes);
        }
        // Time advances by whole frames, whatever the clock says, so gaps in the sound must be
        // filled with silence by the caller, as LiveRecorder does.
        s.audioFrame->pts = s.audioPts;
        s.audioPts += frameSize;
        if (!encode(s.audio, s.audioFrame))
            return false;
    }
    return true;
}

// Ends the file and returns true when it is whole and in its place. After a failure a recording
// with at least one encoded picture is still kept, so a false result does not mean there is no
// file: kept() tells.
bool MediaWriter::finish()
{
    // A repeated call does nothing and gives the result of the first one again.
    if (!m_state)
        return !failed() && m_kept;
    State &s = *m_state;
    const FfmpegLibrary &ff = s.ff;
    if (s.headerWritten && !failed()) {
        // What the filters and encoders still hold goes out, then the trailer.
        if (s.graph) {
            // A null frame marks the end of the clip; the graph then releases what it still holds
            // until the sink reports the end.
            int code = ff.av_buffersrc_add_frame_flags(s.graphIn, nullptr, 0);
            while (code >= 0 && (code = ff.av_buffersink_get_frame(s.graphOut, s.filtered)) >= 0) {
                const bool ok = encode(s.video, s.filtered);
                ff.av_frame_unref(s.filtered);
                if (!ok)
                    break;
                ++m_framesWritten;
            }
        }
        // The video encoder is ended after the filters are drained, because it accepts no frames
        // after the null one. For sound, likewise, the rest of the FIFO goes first.
        if (!failed())
            encode(s.video, nullptr);
        if (!failed() && s.audio.context && encodeAudioFromFifo(true))
            encode(s.audio, nullptr);
    }
    bool complete = false;
    if (s.headerWritten) {
        // After a failure the trailer is still tried: a disk that filled up may have room for
        // it once the encoders' buffers are gone, and a GIF or WebM then closes cleanly.
        const int code = ff.av_write_trailer(s.format);
        // Pushes the last buffered bytes to writeOut(). An error there appears in the context's
        // error field, so it can be checked only after this.
        ff.avio_flush(s.io);
        if ((code < 0 || s.io->error < 0) && !failed())
            fail(QStringLiteral("録画ファイルの終わりを書けません。"),
                 code < 0 ? code : s.io->error);
        complete = !failed();
    }
    // The data is brought to the disk before the rename, so that a crash does not leave the final
    // name on a file whose contents were never stored.
    if (complete && ::fsync(s.file.fd) != 0) {
        s.file.lastErrno = errno;
        fail(QStringLiteral("録画ファイルを書き終えられません。"), 0);
        complete = false;
    }
    struct stat info
    {
    };
    // Worked out before closeAll(), which closes the descriptor and destroys the State. A failed
    // recording without a single encoded picture is deleted.
    const bool hasData = ::fstat(s.file.fd, &info) == 0 && info.st_size > 0 && s.headerWritten &&
                         (m_framesWritten > 0 || complete);
    closeAll();
    const QByteArray aside = QFile::encodeName(m_asidePath);
    if (hasData) {
        // Replaces an existing file at the target in one step, so that file stays untouched until
        // the new one is ready.
        if (::rename(aside.constData(), QFile::encodeName(m_path).constData()) == 0) {
            m_kept = true;
        } else {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            // An earlier failure keeps its message. Otherwise the text names the temporary file,
            // which is left on the disk with the recording in it.
            if (!failed())
                m_error = QStringLiteral(
                              "録画ファイルを「%1」に置けません（%2）。録画は「%3」にあります。")
                              .arg(QDir::toNativeSeparators(m_path), why,
                                   QDir::toNativeSeparators(m_asidePath));
            complete = false;
        }
    } else {
        ::unlink(aside.constData());
    }
    return complete && m_kept;
}

// Drops the recording without draining the encoders or writing a trailer. A file already at the
// target path is not touched. After finish() there is no State, so the call has no effect and the
// finished file stays.
void MediaWriter::discard()
{
    if (!m_state)
        return;
    closeAll();
    ::unlink(QFile::encodeName(m_asidePath).constData());
    m_kept = false;
}

// Frees whatever open() got as far as creating. Most of FFmpeg's free functions used here take the
// address of the pointer and accept null inside it; the others are guarded by a check.
void MediaWriter::closeAll()
{
    if (!m_state)
        return;
    State &s = *m_state;
    const FfmpegLibrary &ff = s.ff;
    ff.avcodec_free_context(&s.video.context);
    ff.avcodec_free_context(&s.audio.context);
    ff.av_packet_free(&s.packet);
    ff.av_frame_free(&s.source);
    ff.av_frame_free(&s.converted);
    ff.av_frame_free(&s.filtered);
    ff.av_frame_free(&s.audioFrame);
    if (s.scale)
        ff.sws_freeContext(s.scale);
    ff.avfilter_graph_free(&s.graph);
    ff.swr_free(&s.resample);
    if (s.fifo)
        ff.av_audio_fifo_free(s.fifo);
    // Freed before the AVIOContext, to which its pb still points. The streams go with it.
    if (s.format)
        ff.avformat_free_context(s.format);
    if (s.io) {
        // The buffer is taken from the context and not remembered from open(), as FFmpeg may have
        // replaced it since. avio_context_free releases the context but not its buffer.
        ff.av_free(s.io->buffer);
        ff.avio_context_free(&s.io);
    }
    if (s.file.fd >= 0)
        ::close(s.file.fd);
    // Destroys the State, so references to it, such as "s" in finish(), must not be used after
    // closeAll() returns.
    m_state.reset();
}

} // namespace faruna
