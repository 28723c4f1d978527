/*
 * Demuxes a media file, sends its best video and best audio stream through their decoders, and
 * scores pictures against each other in decibels. decodeMedia opens both decoders first, then
 * feeds packets in file order; one shared lambda collects whatever frames come out, and the
 * decoders are flushed at the end. Pictures go to the callback and are not stored, while their
 * times and the resampled sound gather in the returned struct. The three comparison functions
 * differ in what they sum, but share one conversion from squared error to decibels.
 */
#include "MediaReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <cmath>
#include <limits>

namespace faruna::test {

namespace {

// Owns its codec context and frees it on every way out of decodeMedia; avcodec_free_context
// accepts a null context, so a decoder that was never opened needs no special case. Stream -1
// matches no packet.
struct Decoder
{
    AVCodecContext *context = nullptr;
    int stream = -1;
    ~Decoder() { avcodec_free_context(&context); }
};

// Returns false with the decoder untouched when the file has no such stream or FFmpeg has no
// decoder for it. Once allocated, the context belongs to the decoder, so a later failure here does
// not leak it.
bool openDecoder(AVFormatContext *format, AVMediaType type, Decoder &decoder)
{
    const AVCodec *codec = nullptr;
    const int index = av_find_best_stream(format, type, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        return false;
    decoder.context = avcodec_alloc_context3(codec);
    decoder.stream = index;
    return avcodec_parameters_to_context(decoder.context, format->streams[index]->codecpar) >= 0 &&
           avcodec_open2(decoder.context, codec, nullptr) >= 0;
}

} // namespace

DecodedMedia decodeMedia(const QString &path,
                         const std::function<void(int, double, const QImage &)> &onFrame)
{
    DecodedMedia media;
    AVFormatContext *format = nullptr;
    // The explicit protocol keeps FFmpeg from reading a colon in the path as the end of a protocol
    // name.
    const QByteArray url = QByteArray("file:") + QFile::encodeName(path);
    if (avformat_open_input(&format, url.constData(), nullptr, nullptr) < 0)
        return media;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return media;
    }
    media.opened = true;
    media.container = QString::fromLatin1(format->iformat->name);
    Decoder video;
    Decoder audio;
    if (openDecoder(format, AVMEDIA_TYPE_VIDEO, video)) {
        media.videoCodec = QString::fromLatin1(video.context->codec->name);
        media.width = video.context->width;
        media.height = video.context->height;
        const AVRational rate = format->streams[video.stream]->avg_frame_rate;
        // A stream without a known average rate has 0/0 here, which must not be divided.
        media.framesPerSecond = rate.den ? av_q2d(rate) : 0;
    }
    SwrContext *resample = nullptr;
    if (openDecoder(format, AVMEDIA_TYPE_AUDIO, audio)) {
        media.audioCodec = QString::fromLatin1(audio.context->codec->name);
        media.sampleRate = 48000;
        AVChannelLayout stereo{};
        av_channel_layout_default(&stereo, 2);
        swr_alloc_set_opts2(&resample, &stereo, AV_SAMPLE_FMT_FLT, 48000, &audio.context->ch_layout,
                            audio.context->sample_fmt, audio.context->sample_rate, 0, nullptr);
        swr_init(resample);
    }
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    SwsContext *toRgb = nullptr;
    bool soundStarted = false;
    // Takes out every frame the decoder has ready, since one packet can yield none or several. It
    // must run after each send, or the decoder's output queue fills and it stops accepting
    // packets. The shared frame is unreferenced each round for reuse.
    const auto drain = [&](Decoder &decoder) {
        while (avcodec_receive_frame(decoder.context, frame) >= 0) {
            const AVRational base = format->streams[decoder.stream]->time_base;
            const std::int64_t pts =
                frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
            const double seconds = double(pts) * av_q2d(base);
            if (&decoder == &video) {
                QImage image(frame->width, frame->height, QImage::Format_RGB32);
                // Returns the old context while size and pixel format stay the same and replaces
                // it otherwise, so the result must be stored back. BGRA is the byte order of
                // Format_RGB32 on little-endian machines.
                toRgb = sws_getCachedContext(
                    toRgb, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                    frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr,
                    nullptr, nullptr);
                std::uint8_t *planes[4] = {image.bits()};
                int strides[4] = {int(image.bytesPerLine())};
                sws_scale(toRgb, frame->data, frame->linesize, 0, frame->height, planes, strides);
                if (onFrame)
                    onFrame(media.frames, seconds, image);
                media.frameSeconds.push_back(seconds);
                ++media.frames;
            } else {
                if (!soundStarted) {
                    media.soundStartSeconds = seconds;
                    soundStarted = true;
                }
                // Output samples per channel, with slack for rounding and for samples the
                // resampler still holds. 1024 samples at 44100 Hz give 1114 + 256 = 1370.
                const int room = frame->nb_samples * 48000 / frame->sample_rate + 256;
                const std::size_t at = media.sound.size();
                media.sound.resize(at + std::size_t(room) * 2);
                std::uint8_t *out = reinterpret_cast<std::uint8_t *>(media.sound.data() + at);
                const int made = swr_convert(
                    resample, &out, room, const_cast<const std::uint8_t **>(frame->extended_data),
                    frame->nb_samples);
                // Shrinks the buffer to what was really produced, two floats per sample; a
                // negative error code adds nothing.
                media.sound.resize(at + std::size_t(std::max(made, 0)) * 2);
            }
            av_frame_unref(frame);
        }
    };
    while (true) {
        const int read = av_read_frame(format, packet);
        if (read < 0) {
            media.damaged = read != AVERROR_EOF;
            break;
        }
        Decoder *decoder = packet->stream_index == video.stream   ? &video
                           : packet->stream_index == audio.stream ? &audio
                                                                  : nullptr;
        if (decoder && decoder->context) {
            if (avcodec_send_packet(decoder->context, packet) < 0)
                media.damaged = true;
            drain(*decoder);
        }
        av_packet_unref(packet);
    }
    // A null packet tells a decoder that the input has ended, which releases the frames it was
    // holding back for reordering or delay.
    for (Decoder *decoder : {&video, &audio}) {
        if (decoder->context) {
            avcodec_send_packet(decoder->context, nullptr);
            drain(*decoder);
        }
    }
    sws_freeContext(toRgb);
    swr_free(&resample);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return media;
}

namespace {

// Turns a sum of squared errors into decibels against the peak of 255. A mean squared error of
// 6.5025 gives 65025 / 6.5025 = 10000, hence 40 dB. The zero test also covers a count of zero, so
// empty pictures compare as equal.
double ratio(double squared, std::int64_t count)
{
    if (squared == 0)
        return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(255.0 * 255.0 / (squared / double(count)));
}

double luma(QRgb p)
{
    return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
}

} // namespace

double psnrLuma(const QImage &a, const QImage &b)
{
    double squared = 0;
    std::int64_t count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const double d = luma(a.pixel(x, y)) - luma(b.pixel(x, y));
            squared += d * d;
            ++count;
        }
    }
    return ratio(squared, count);
}

// Averages the difference over each 2 x 2 block before squaring, so errors that cancel within a
// block cost nothing: +4, -4, 0 and 0 sum to 0. Each block counts three times, once per colour
// channel.
double psnrBlocks(const QImage &a, const QImage &b)
{
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    double squared = 0;
    std::int64_t count = 0;
    const auto channel = [](const QImage &image, int x, int y, int shift) {
        return int((reinterpret_cast<const QRgb *>(image.constScanLine(y))[x] >> shift) & 0xFF);
    };
    // Rounds down to even so that a block never reaches past the edge: 753 becomes 752, and the
    // last odd column or row is left out.
    const int width = first.width() & ~1;
    const int height = first.height() & ~1;
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            for (int shift = 0; shift <= 16; shift += 8) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx)
                        sum += channel(first, x + dx, y + dy, shift) -
                               channel(second, x + dx, y + dy, shift);
                }
                const double d = sum / 4.0;
                squared += d * d;
                ++count;
            }
        }
    }
    return ratio(squared, count);
}

double psnr(const QImage &a, const QImage &b)
{
    double squared = 0;
    std::int64_t count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Red, green and blue in turn; alpha is left out, and each channel counts as a sample
            // of its own.
            for (const int shift : {16, 8, 0}) {
                const int d = int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF);
                squared += double(d) * d;
                ++count;
            }
        }
    }
    return ratio(squared, count);
}

} // namespace faruna::test
