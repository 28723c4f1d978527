#pragma once
// Reads a recording back with FFmpeg's own decoders, as a player would: the video's size, rate
// and frames, and the sound as 48 kHz stereo float.

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

namespace faruna::test {

struct DecodedMedia
{
    bool opened = false;
    QString container; // FFmpeg's name of the format it found
    QString videoCodec;
    QString audioCodec;
    int width = 0;
    int height = 0;
    double framesPerSecond = 0; // the stream's average rate
    int frames = 0;             // decoded
    std::vector<double> frameSeconds;
    bool damaged = false; // reading or decoding stopped at an error before the end
    int sampleRate = 0;
    std::vector<float> sound; // interleaved stereo at sampleRate
    double soundStartSeconds = 0;
};

// Decodes the whole file; `onFrame` sees every frame as RGB32 with its index and time.
DecodedMedia decodeMedia(const QString &path,
                         const std::function<void(int, double, const QImage &)> &onFrame = {});

// Peak signal-to-noise ratio of b against a over a's area, in dB; infinity when equal. Over the
// red, green and blue of every pixel:
double psnr(const QImage &a, const QImage &b);
// over the brightness (BT.601 luma) of every pixel, as video codecs are measured:
double psnrLuma(const QImage &a, const QImage &b);
// over the colours of each 2 x 2 block, which is what 4:2:0 video keeps of the colour:
double psnrBlocks(const QImage &a, const QImage &b);

} // namespace faruna::test
