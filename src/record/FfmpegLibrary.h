/*
 * Gathers FFmpeg's functions into one table of pointers that is filled at run time, so the program
 * can start on a machine without FFmpeg. The macro lists are the single source for it: the struct
 * below expands them to declare one pointer per function, and load() expands the same lists again
 * to open each library and look each function up. get() hands out the table after a complete load
 * and nullptr otherwise. MediaWriter then makes its FFmpeg calls through the table, while the
 * types, constants and macros it uses still come from the headers included here.
 */
#pragma once
// FFmpeg's encoding, muxing, scaling, resampling and filtering functions, from the libraries
// loaded when the first recording starts. The members carry FFmpeg's own names and types.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>

namespace faruna {

// Each list names the functions taken from one library.
#define FARUNA_AVUTIL_FUNCTIONS(X)                                                                 \
    X(av_frame_alloc)                                                                              \
    X(av_frame_free)                                                                               \
    X(av_frame_get_buffer)                                                                         \
    X(av_frame_make_writable)                                                                      \
    X(av_frame_unref)                                                                              \
    X(av_dict_set)                                                                                 \
    X(av_dict_free)                                                                                \
    X(av_strerror)                                                                                 \
    X(av_channel_layout_default)                                                                   \
    X(av_channel_layout_uninit)                                                                    \
    X(av_opt_set)                                                                                  \
    X(av_malloc)                                                                                   \
    X(av_free)                                                                                     \
    X(av_strdup)                                                                                   \
    X(av_log_set_level)                                                                            \
    X(av_audio_fifo_alloc)                                                                         \
    X(av_audio_fifo_free)                                                                          \
    X(av_audio_fifo_write)                                                                         \
    X(av_audio_fifo_read)                                                                          \
    X(av_audio_fifo_size)
// The encoder side: a context is opened, frames go in through avcodec_send_frame and packets come
// out of avcodec_receive_packet. The av_packet functions stand in this list despite their short
// prefix, because packets belong to libavcodec and not to libavutil.
#define FARUNA_AVCODEC_FUNCTIONS(X)                                                                \
    X(avcodec_find_encoder_by_name)                                                                \
    X(avcodec_alloc_context3)                                                                      \
    X(avcodec_open2)                                                                               \
    X(avcodec_free_context)                                                                        \
    X(avcodec_parameters_from_context)                                                             \
    X(avcodec_send_frame)                                                                          \
    X(avcodec_receive_packet)                                                                      \
    X(av_packet_alloc)                                                                             \
    X(av_packet_free)                                                                              \
    X(av_packet_rescale_ts)                                                                        \
    X(av_packet_unref)
// The muxer, and the buffered output under it. avio_alloc_context is taken rather than a function
// that opens a path, since MediaWriter supplies its own write and seek callbacks.
#define FARUNA_AVFORMAT_FUNCTIONS(X)                                                               \
    X(avformat_alloc_output_context2)                                                              \
    X(avformat_free_context)                                                                       \
    X(avformat_new_stream)                                                                         \
    X(avformat_write_header)                                                                       \
    X(av_interleaved_write_frame)                                                                  \
    X(av_write_trailer)                                                                            \
    X(avio_alloc_context)                                                                          \
    X(avio_context_free)                                                                           \
    X(avio_flush)
// Colour conversion for MP4 and WebM. A GIF goes through the palette filters instead, yet a
// missing swscale still leaves get() at nullptr for it, as load() asks for the complete set.
#define FARUNA_SWSCALE_FUNCTIONS(X)                                                                \
    X(sws_getContext)                                                                              \
    X(sws_scale)                                                                                   \
    X(sws_freeContext)
// Sound conversion to the encoder's rate and sample format. swr_alloc_set_opts2 describes channels
// with AVChannelLayout, so the headers of the build must be new enough to have that type.
#define FARUNA_SWRESAMPLE_FUNCTIONS(X)                                                             \
    X(swr_alloc_set_opts2)                                                                         \
    X(swr_init)                                                                                    \
    X(swr_convert)                                                                                 \
    X(swr_free)
// Used for the palette of GIF recordings. The last two functions feed frames into the graph and
// fetch them from it; they are declared in the buffersrc and buffersink headers but exported by
// the same library. The last entry of a list has no trailing backslash, so a function added after
// it needs one put on the line above.
#define FARUNA_AVFILTER_FUNCTIONS(X)                                                               \
    X(avfilter_graph_alloc)                                                                        \
    X(avfilter_graph_free)                                                                         \
    X(avfilter_get_by_name)                                                                        \
    X(avfilter_graph_create_filter)                                                                \
    X(avfilter_graph_parse_ptr)                                                                    \
    X(avfilter_inout_alloc)                                                                        \
    X(avfilter_inout_free)                                                                         \
    X(avfilter_graph_config)                                                                       \
    X(av_buffersrc_add_frame_flags)                                                                \
    X(av_buffersink_get_frame)

// The libraries in the order they are loaded: each one's name, the major version of it the
// build's headers declare, and the list of the functions taken from it.
#define FARUNA_FFMPEG_LIBRARIES(X)                                                                 \
    X("avutil", LIBAVUTIL_VERSION_MAJOR, FARUNA_AVUTIL_FUNCTIONS)                                  \
    X("avcodec", LIBAVCODEC_VERSION_MAJOR, FARUNA_AVCODEC_FUNCTIONS)                               \
    X("avformat", LIBAVFORMAT_VERSION_MAJOR, FARUNA_AVFORMAT_FUNCTIONS)                            \
    X("swscale", LIBSWSCALE_VERSION_MAJOR, FARUNA_SWSCALE_FUNCTIONS)                               \
    X("swresample", LIBSWRESAMPLE_VERSION_MAJOR, FARUNA_SWRESAMPLE_FUNCTIONS)                      \
    X("avfilter", LIBAVFILTER_VERSION_MAJOR, FARUNA_AVFILTER_FUNCTIONS)

// An instance starts with null pointers and is filled by load() before anyone else sees it. It is
// handed out as const and never freed, so a reference to it, such as the one in MediaWriter's
// State, stays valid for the rest of the program. To use another FFmpeg function, add its name to
// the list of its library: the pointer and the lookup both follow from that.
struct FfmpegLibrary
{
    // The loaded libraries, nullptr when one of them or one function is missing on this machine
    // (missing() then says which). Loaded once, on the first call.
    static const FfmpegLibrary *get();
    // The run-time name of the library that could not be loaded, for the operator; empty when
    // all are there.
    static QString missing();

// Declares a pointer with the same name and exact type as the FFmpeg function: av_free becomes a
// pointer to a function that takes void * and returns nothing. The leading :: is needed because
// the member hides the global function of that name inside the struct. decltype does not evaluate
// its operand, so this creates no link-time need for the function.
#define FARUNA_FFMPEG_SLOT(name) decltype(&::name) name = nullptr;
// Takes the same three arguments as the loading macro in load(), so that both fit
// FARUNA_FFMPEG_LIBRARIES. The library name and the major version play no part in a declaration
// and are ignored.
#define FARUNA_FFMPEG_SLOTS(library, major, functions) functions(FARUNA_FFMPEG_SLOT)
    // Expands to the pointer members, in the order of the lists. The two helper macros are
    // undefined right after, so they do not reach the files that include this header.
    FARUNA_FFMPEG_LIBRARIES(FARUNA_FFMPEG_SLOTS)
#undef FARUNA_FFMPEG_SLOTS
#undef FARUNA_FFMPEG_SLOT

    // FFmpeg's text for an error code.
    QString errorText(int code) const;
};

} // namespace faruna
