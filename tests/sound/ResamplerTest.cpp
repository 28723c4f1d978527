// Rate conversion of whole buffers: tones keep pitch and level, nothing is lost at the end,
// and what the lower rate cannot hold is filtered out instead of folding back.

#include "sound/Resampler.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <utility>
#include <vector>

using namespace faruna;

namespace {

std::vector<float> stereoTone(double hz, int rate, std::size_t frames, double level = 0.5)
{
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        out[2 * i] = out[2 * i + 1] =
            float(level * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    return out;
}

// Amplitude of the `hz` component of the left channel, over the middle of the buffer.
double amplitudeAt(const std::vector<float> &stereo, double hz, int rate)
{
    const std::size_t frames = stereo.size() / 2;
    double re = 0, im = 0;
    std::size_t count = 0;
    for (std::size_t i = frames / 4; i < frames * 3 / 4; ++i, ++count) {
        const double phase = 2 * std::numbers::pi * hz * double(i) / rate;
        re += stereo[2 * i] * std::cos(phase);
        im += stereo[2 * i] * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / double(count);
}

std::vector<float> run(const Resampler &resampler, const std::vector<float> &in)
{
    std::vector<float> out(resampler.outputFrames(in.size() / 2) * 2);
    resampler.process(in.data(), in.size() / 2, out.data());
    return out;
}

TEST(Resampler, TonesKeepPitchAndLevel)
{
    struct Case
    {
        int from;
        int to;
        double hz;
    };
    for (const Case c :
         {Case{44100, 48000, 1000}, Case{22050, 48000, 440}, Case{16000, 48000, 3000},
          Case{8000, 48000, 1000}, Case{96000, 48000, 10000}, Case{48000, 44100, 15000},
          Case{11025, 48000, 4000}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " at " << c.hz << " Hz");
        const Resampler resampler(c.from, c.to);
        ASSERT_TRUE(resampler.isValid());
        const auto out = run(resampler, stereoTone(c.hz, c.from, std::size_t(c.from / 5)));
        EXPECT_NEAR(amplitudeAt(out, c.hz, c.to), 0.5, 0.01);
        // Nothing else of note: the energy is all in the tone.
        double power = 0;
        for (std::size_t i = out.size() / 4; i < out.size() * 3 / 4; ++i)
            power += out[i] * out[i];
        EXPECT_NEAR(std::sqrt(2 * power / double(out.size() / 2)), 0.5, 0.01);
    }
}

TEST(Resampler, LengthCoversTheWholeInputAndLevelsStayExact)
{
    const Resampler up(16000, 48000);
    EXPECT_EQ(up.outputFrames(1600), 4800u);
    EXPECT_EQ(Resampler(44100, 48000).outputFrames(44100), 48000u);
    EXPECT_EQ(Resampler(44100, 48000).outputFrames(1), 2u);
    EXPECT_EQ(Resampler(96000, 48000).outputFrames(3), 2u);
    const std::vector<float> level(2 * 1600, 0.25f);
    const auto out = run(up, level);
    // Away from the two ends a constant level passes unchanged, to the last frames.
    // (the filter reaches 19 input frames, 57 output frames, each side).
    for (std::size_t i = 2 * 60; i < out.size() - 2 * 60; ++i)
        ASSERT_NEAR(out[i], 0.25f, 1e-5f) << i;
}

TEST(Resampler, LeftAndRightStayApart)
{
    // One channel silent, the other at a level: the silent one stays exactly silent, at the ends
    // (where the filter reaches past the buffer) and in the middle alike.
    for (const auto &[from, to] : {std::pair{44100, 48000}, {16000, 48000}, {96000, 48000}}) {
        for (const int loud : {0, 1}) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to << ", loud channel " << loud);
            std::vector<float> in(2 * std::size_t(from / 10), 0.0f);
            for (std::size_t i = 0; i < in.size() / 2; ++i)
                in[2 * i + loud] = 0.25f;
            const auto out = run(Resampler(from, to), in);
            ASSERT_FALSE(out.empty());
            const std::size_t frames = out.size() / 2;
            for (std::size_t i = 0; i < frames; ++i)
                ASSERT_EQ(out[2 * i + 1 - loud], 0.0f) << "frame " << i;
            EXPECT_GT(out[loud], 0.0f); // the first frame, on the loud side
            EXPECT_NEAR(out[2 * (frames / 2) + loud], 0.25f, 1e-5f);
        }
    }
}

TEST(Resampler, WhatTheLowerRateCannotHoldIsRemoved)
{
    // 30 kHz at 96 kHz would fold back to 18 kHz at 48 kHz.
    const auto down = run(Resampler(96000, 48000), stereoTone(30000, 96000, 9600));
    EXPECT_LT(amplitudeAt(down, 18000, 48000), 0.5 * 0.01); // -40 dB and more
    // The image of 6 kHz at 16 kHz lies at 10 kHz once the rate is 48 kHz.
    const auto up = run(Resampler(16000, 48000), stereoTone(6000, 16000, 3200));
    EXPECT_LT(amplitudeAt(up, 10000, 48000), 0.5 * 0.01);
}

// Amplitude of the `hz` component of the left channel under a Hann window over the whole
// buffer, whose side lobes fall fast enough to see a component 60 dB below a near tone.
double windowedAmplitude(const std::vector<float> &stereo, double hz, int rate)
{
    const std::size_t frames = stereo.size() / 2;
    double re = 0, im = 0, weight = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(frames));
        const double phase = 2 * std::numbers::pi * hz * double(i) / rate;
        re += w * stereo[2 * i] * std::cos(phase);
        im += w * stereo[2 * i] * std::sin(phase);
        weight += w;
    }
    return 2 * std::hypot(re, im) / weight;
}

double decibels(double amplitude, double reference)
{
    return 20 * std::log10(amplitude / reference);
}

TEST(Resampler, TopOctaveKeepsItsLevelAndItsImagesStayDown)
{
    struct Case
    {
        int from;
        int to;
        double hz;    // 0.9 of the lower Nyquist frequency
        double image; // where the tone's image or alias lands at the output rate
    };
    // Up: the image of f lies at from - f (folded at the output's Nyquist frequency when above
    // it). Down: the tone at 1.1 of the output's Nyquist frequency folds onto 0.9 of it.
    const Case cases[] = {
        {22050, 48000, 9922.5, 22050 - 9922.5},
        {44100, 48000, 19845, 48000 - (44100 - 19845)},
        {16000, 48000, 7200, 16000 - 7200},
        {96000, 48000, 21600, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " at " << c.hz << " Hz");
        const Resampler resampler(c.from, c.to);
        ASSERT_TRUE(resampler.isValid());
        const auto out = run(resampler, stereoTone(c.hz, c.from, std::size_t(c.from / 2)));
        EXPECT_GT(decibels(windowedAmplitude(out, c.hz, c.to), 0.5), -0.5);
        if (c.image > 0)
            EXPECT_LT(decibels(windowedAmplitude(out, c.image, c.to), 0.5), -60.0);
    }
    // Going down, what lies just above the output's Nyquist frequency is removed, not folded.
    const double above = 1.1 * 24000;
    const auto down = run(Resampler(96000, 48000), stereoTone(above, 96000, 48000));
    EXPECT_LT(decibels(windowedAmplitude(down, 48000 - above, 48000), 0.5), -60.0);
}

TEST(Resampler, RatesBeyondRealRecordingsBuildNoTable)
{
    // A file may claim any rate; a table for 2 GHz would take gigabytes.
    EXPECT_FALSE(Resampler(2147483592, 48000).isValid());
    EXPECT_FALSE(Resampler(Resampler::MaxRate + 1, 48000).isValid());
    EXPECT_FALSE(Resampler(48000, Resampler::MaxRate + 1).isValid());
    EXPECT_TRUE(Resampler(Resampler::MaxRate, 48000).isValid());
    // A ratio whose table would pass the bound is left to SDL instead of built.
    EXPECT_FALSE(Resampler(Resampler::MaxRate, 7).isValid());
    EXPECT_EQ(Resampler(Resampler::MaxRate, 7).outputFrames(1000), 0u);
}

TEST(Resampler, OddRatiosAreLeftToSdl)
{
    EXPECT_FALSE(Resampler(44101, 48000).isValid());
    EXPECT_FALSE(Resampler(0, 48000).isValid());
    EXPECT_TRUE(Resampler(48000, 48000).isValid());
}

} // namespace
