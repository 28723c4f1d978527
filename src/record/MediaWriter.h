#pragma once
// One recording file: frames of the panel and the mixer's sound in, an MP4, WebM or GIF file out.
// The file is written aside, beside its place, and renamed into place when it is complete. A
// full disk or a failing encoder ends the recording: what was written up to then is closed as
// well as it can be (the MP4 is written in self-contained fragments, so it plays up to the last
// one) and put in place all the same. Not thread-safe: one thread feeds it.

#include "record/RecordFormat.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

struct AVFrame;

namespace faruna {

struct RecordSettings
{
    RecordFormat format = RecordFormat::Mp4;
    QSize size;               // of every frame, pixels
    int framesPerSecond = 30; // frame index n is shown at n / framesPerSecond seconds
    int sampleRate = 48000;   // of the stereo sound handed in; GIF has no sound
    bool live = false;        // encoders set to keep up with the display at once
};

class MediaWriter
{
public:
    MediaWriter();
    ~MediaWriter(); // finishes a file still open
    MediaWriter(const MediaWriter &) = delete;
    MediaWriter &operator=(const MediaWriter &) = delete;

    // Starts the file that will be `path`. False, with error(), when the format's encoders are
    // missing or the file cannot be made.
    bool open(const QString &path, const RecordSettings &settings);

    // A frame of settings.size, premultiplied ARGB32 (what has no face is drawn black), shown
    // from frame index `index` on; indexes rise, and a gap holds the frame before. False once
    // the recording has failed.
    bool writeVideo(const QImage &frame, std::int64_t index);
    // Interleaved stereo float samples at settings.sampleRate, following the ones before.
    bool writeAudio(const float *samples, int frames);

    // Ends the file and puts it in place. True when it is complete; false after a failure,
    // when what could be kept is in place (kept()) or nothing was (error() tells).
    bool finish();
    // Ends the file and removes it: a recording abandoned for a reason of its own.
    void discard();

    bool isOpen() const;
    bool failed() const { return !m_error.isEmpty(); }
    // Why the recording failed, for the operator.
    const QString &error() const { return m_error; }
    // After finish: the file stands at its path (complete or as far as it went).
    bool kept() const { return m_kept; }
    const QString &path() const { return m_path; }
    std::int64_t framesWritten() const { return m_framesWritten; }
    // Sound frames handed in, at settings.sampleRate.
    std::int64_t audioFramesWritten() const { return m_audioFramesIn; }

private:
    struct Codec;
    bool fail(const QString &what, int code);
    bool openVideo(const QString &encoder);
    bool openAudio(const QString &encoder);
    bool openPaletteFilter();
    bool encode(Codec &codec, AVFrame *frame);
    bool encodeAudioFromFifo(bool last);
    void closeAll();

    struct State;
    std::unique_ptr<State> m_state;
    RecordSettings m_settings;
    QString m_path;
    QString m_asidePath;
    QString m_error;
    bool m_kept = false;
    std::int64_t m_framesWritten = 0;
    std::int64_t m_lastIndex = -1;
    std::int64_t m_audioFramesIn = 0;
};

} // namespace faruna
