// The wave loader: a Wave file of any kind decoded and converted whole to the mixer's format at
// the device rates the mixer opens with.

#include "FuzzSupport.h"
#include "sound/SampleBuffer.h"

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the device rate, the rest is the file.
    static constexpr int Rates[] = {48000, 44100, 22050, 96000};
    const int rate = Rates[data[0] % std::size(Rates)];
    const auto buffer = SampleBuffer::fromWave(fuzz::bytesOf(data + 1, size - 1), rate);
    if (!buffer)
        return 0;
    fuzz::check(buffer->rate() == rate, "a sound comes at the device rate");
    fuzz::check(buffer->durationMs() <= SampleBuffer::MaxSeconds * 1000 + 1,
                "no sound longer than the limit is kept");
    fuzz::check(buffer->frames() == 0 || buffer->data() != nullptr, "frames have samples");
    // Every sample is read once, so a short conversion shows up as a read of uninitialised or
    // freed memory under the sanitizers.
    volatile float sum = 0;
    for (std::size_t i = 0; i < buffer->frames() * SampleBuffer::Channels; ++i)
        sum = sum + buffer->data()[i];
    return 0;
}
