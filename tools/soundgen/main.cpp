// soundgen: makes the demo folder's sounds from nothing but arithmetic, so they are our own and
// every run writes the same bytes.
//
//   chime.wav   two-tone chime before an announcement (a bell a major third down)
//   pinpon.wav  the stop button's 「ピンポーン」: a short high tone, then a long one a major
//               third lower (built into the program as well)
//   beep.wav    short key beep of the keypad
//   step.wav    soft bell when the fare display steps to the next stop
//   phrase.mid  a short phrase on the vibraphone, for the MIDI channels
//
// Usage: soundgen <folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 16000; // Hz: enough for bells and beeps, and keeps the files small

struct Partial
{
    double ratio;     // of the fundamental
    double amplitude; // relative
    double decay;     // seconds for the amplitude to fall to 1/e
};

// A struck bar: a few partials, each dying away at its own pace, with a 2 ms attack so the
// start does not click.
void addBell(std::vector<double> &out, double startSeconds, double frequency,
             const std::vector<Partial> &partials, double loudness)
{
    const auto first = std::size_t(startSeconds * Rate);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = double(i - first) / Rate;
        const double attack = std::min(1.0, t / 0.002);
        double sample = 0;
        for (const Partial &p : partials)
            sample += p.amplitude * std::exp(-t / p.decay) *
                      std::sin(2 * std::numbers::pi * frequency * p.ratio * t);
        out[i] += loudness * attack * sample;
    }
}

// The last milliseconds fade to zero, so a sound never ends on a step.
void fadeOut(std::vector<double> &out, double seconds)
{
    const auto count = std::min(out.size(), std::size_t(seconds * Rate));
    for (std::size_t k = 0; k < count; ++k)
        out[out.size() - 1 - k] *= double(k) / double(count);
}

void put16(std::ofstream &file, std::uint16_t v)
{
    const char bytes[2] = {char(v & 0xFF), char(v >> 8)};
    file.write(bytes, 2);
}

void put32(std::ofstream &file, std::uint32_t v)
{
    put16(file, std::uint16_t(v & 0xFFFF));
    put16(file, std::uint16_t(v >> 16));
}

// 16-bit mono PCM.
bool writeWave(const std::filesystem::path &path, const std::vector<double> &samples)
{
    std::ofstream file(path, std::ios::binary);
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    file.write("RIFF", 4);
    put32(file, 36 + dataBytes);
    file.write("WAVEfmt ", 8);
    put32(file, 16);
    put16(file, 1); // PCM
    put16(file, 1); // mono
    put32(file, Rate);
    put32(file, Rate * 2);
    put16(file, 2);
    put16(file, 16);
    file.write("data", 4);
    put32(file, dataBytes);
    for (double s : samples) {
        const double clamped = std::max(-1.0, std::min(1.0, s));
        put16(file, std::uint16_t(std::int16_t(std::lround(clamped * 32767))));
    }
    return bool(file);
}

std::vector<double> chime()
{
    const std::vector<Partial> bar = {{1.0, 1.0, 0.45}, {2.0, 0.30, 0.20}, {3.99, 0.10, 0.08}};
    std::vector<double> out(std::size_t(1.1 * Rate));
    addBell(out, 0.0, 659.26, bar, 0.45);  // E5
    addBell(out, 0.40, 523.25, bar, 0.45); // C5
    fadeOut(out, 0.05);
    return out;
}

std::vector<double> pinpon()
{
    // Bright partials of a struck plate; the second tone rings on.
    const std::vector<Partial> pin = {{1.0, 1.0, 0.16}, {2.0, 0.35, 0.08}, {3.0, 0.12, 0.05}};
    const std::vector<Partial> pon = {{1.0, 1.0, 0.55}, {2.0, 0.30, 0.25}, {3.0, 0.10, 0.10}};
    std::vector<double> out(std::size_t(1.0 * Rate));
    addBell(out, 0.0, 830.61, pin, 0.42);  // G#5
    addBell(out, 0.22, 659.26, pon, 0.45); // E5
    fadeOut(out, 0.06);
    return out;
}

std::vector<double> beep()
{
    std::vector<double> out(std::size_t(0.07 * Rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / Rate;
        const double edge = std::min({1.0, t / 0.003, (0.07 - t) / 0.003});
        out[i] = 0.4 * edge *
                 (std::sin(2 * std::numbers::pi * 2000 * t) +
                  0.15 * std::sin(2 * std::numbers::pi * 6000 * t));
    }
    return out;
}

std::vector<double> step()
{
    const std::vector<Partial> bell = {{1.0, 1.0, 0.10}, {2.76, 0.25, 0.04}, {5.40, 0.08, 0.02}};
    std::vector<double> out(std::size_t(0.3 * Rate));
    addBell(out, 0.0, 1046.5, bell, 0.5); // C6
    fadeOut(out, 0.03);
    return out;
}

void putVarLength(std::string &out, std::uint32_t value)
{
    std::string bytes(1, char(value & 0x7F));
    while (value >>= 7)
        bytes.insert(bytes.begin(), char(0x80 | (value & 0x7F)));
    out += bytes;
}

// Format 0, 480 ticks a quarter at 120 beats a minute: half a second a quarter.
bool writePhrase(const std::filesystem::path &path)
{
    constexpr int Quarter = 480;
    std::string track;
    auto event = [&](std::uint32_t delta, std::initializer_list<int> bytes) {
        putVarLength(track, delta);
        for (int b : bytes)
            track += char(b);
    };
    event(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}); // 500000 us a quarter
    event(0, {0xC0, 11});                           // vibraphone
    event(0, {0xB0, 7, 127});                       // volume
    struct Note
    {
        int key;
        int length; // ticks
    };
    const Note notes[] = {{72, Quarter / 2}, {76, Quarter / 2}, {79, Quarter / 2},
                          {84, Quarter},     {79, Quarter / 2}, {84, Quarter * 2}};
    for (const Note &note : notes) {
        event(0, {0x90, note.key, 112});
        event(std::uint32_t(note.length), {0x80, note.key, 64});
    }
    event(0, {0xFF, 0x2F, 0x00});

    std::ofstream file(path, std::ios::binary);
    file.write("MThd", 4);
    const char header[] = {0, 0, 0, 6, 0, 0, 0, 1, char(Quarter >> 8), char(Quarter & 0xFF)};
    file.write(header, sizeof header);
    file.write("MTrk", 4);
    const auto length = std::uint32_t(track.size());
    const char size[] = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    file.write(size, sizeof size);
    file.write(track.data(), std::streamsize(track.size()));
    return bool(file);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const bool ok = writeWave(folder / "chime.wav", chime()) &&
                    writeWave(folder / "pinpon.wav", pinpon()) &&
                    writeWave(folder / "beep.wav", beep()) &&
                    writeWave(folder / "step.wav", step()) && writePhrase(folder / "phrase.mid");
    if (!ok) {
        std::fprintf(stderr, "soundgen: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
