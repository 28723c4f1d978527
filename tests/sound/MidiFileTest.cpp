// Reading a MIDI file's shape before it plays: what is a MIDI file, where it ends, how long it
// lasts and which instruments it starts with.

#include "sound/MidiFile.h"
#include "SoundTestSupport.h"

#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;

namespace {

// Builds small MIDI files in memory, hands their bytes to scanMidiFile() and checks the
// description that comes back, or that none does. The first tests cover timing, note counts and
// starting programs within one track, the third joins several track chunks by hand, and the last
// spoils single header bytes of a good file. No device or synthesiser is opened, so a failure here
// points at the scanner or at the byte-building helpers.
TEST(MidiFile, TicksDurationAndFirstPrograms)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        int totalTicks;
        // Follows from the ticks and the tempo: 485 ticks at 480 a quarter and 500 ms a quarter
        // give 485 / 480 * 500 = 505.2083 ms.
        double durationMs;
        int notes;
    };
    const Case cases[] = {
        {"one quarter at 120 bpm", oneNoteMidi(60, 500), 480, 500, 1},
        {"tempo halved after a quarter",
         midiBytes({{0, {0x90, 60, 100}},
                    {480, {0xFF, 0x51, 3, 0x0F, 0x42, 0x40}}, // 1 000 000 us a quarter
                    {480, {0x80, 60, 0}}}),
         960, 1500, 1},
        {"running status and note-on of velocity 0",
         midiBytes({{0, {0x90, 60, 100}}, {240, {62, 90}}, {240, {60, 0}}, {0, {62, 0}}}), 480, 500,
         2},
        {"end of track later than the last note",
         midiBytes({{0, {0x90, 60, 100}}, {10, {0x80, 60, 0}}, {950, {0xFF, 0x2F, 0}}}, 480, false),
         960, 1000, 1},
        {"sysex and text skipped",
         midiBytes({{0, {0xF0, 3, 0x7E, 0x7F, 0xF7}},
                    {0, {0xFF, 0x01, 2, 'h', 'i'}},
                    {96, {0x90, 60, 100}}},
                   96),
         96, 500, 1},
        {"garbage after the last good event ends the track",
         midiBytes(
             {{0, {0x90, 60, 100}}, {480, {0x80, 60, 0}}, {5, {0xF3, 1}}, {9999, {0x90, 1, 1}}},
             480, false),
         485, 505.2083, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto info = scanMidiFile(c.bytes);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->trackCount, 1);
        EXPECT_EQ(info->totalTicks, c.totalTicks);
        EXPECT_NEAR(info->durationMs, c.durationMs, 0.01);
        EXPECT_EQ(info->noteCount, c.notes);
    }
}

TEST(MidiFile, FirstProgramOfEachChannelWithItsBank)
{
    // A status byte's low four bits count channels from 0, so 0xB1 and 0xC1 land in
    // firstProgram[1].
    const auto info = scanMidiFile(midiBytes({{0, {0xB1, 0, 8}}, // bank 8 on channel 2
                                              {0, {0xC1, 4}},
                                              {0, {0xC3, 11}},
                                              {0, {0x93, 60, 100}},
                                              {480, {0xC3, 12}}, // a later change
                                              {0, {0x83, 60, 0}}}));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->firstProgram[1].bank, 8);
    EXPECT_EQ(info->firstProgram[1].program, 4);
    EXPECT_EQ(info->firstProgram[3].bank, 0);
    EXPECT_EQ(info->firstProgram[3].program, 11);
    // Channel 0 has no program change, which -1 tells apart from a real program 0.
    EXPECT_EQ(info->firstProgram[0].program, -1);
}

TEST(MidiFile, TracksOfAFormatOneFile)
{
    QByteArray bytes = oneNoteMidi(60, 500);
    bytes[9] = 1;  // format 1
    bytes[11] = 3; // three tracks announced
    // The header chunk takes 14 bytes, so what is left is a bare track chunk that can be appended.
    const QByteArray second = oneNoteMidi(60, 1000).mid(14);
    bytes += second;
    // The length is given because the literal holds zero bytes: four of name, four of size, two of
    // data.
    bytes += QByteArray("XFIH\0\0\0\2ab", 10); // an unknown chunk is skipped
    bytes += second;
    const auto info = scanMidiFile(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, 1);
    EXPECT_EQ(info->trackCount, 3);
    // Tracks run side by side, so the longest one counts: 960, not 480 + 960 + 960.
    EXPECT_EQ(info->totalTicks, 960);
}

TEST(MidiFile, WhatIsNoMidiFile)
{
    const QByteArray good = oneNoteMidi(60, 500);
    QByteArray smpte = good;
    // A set top bit in the division means SMPTE frames instead of ticks per quarter.
    smpte[12] = char(0xE7);
    QByteArray zeroDivision = good;
    // Both division bytes are cleared, leaving zero ticks a quarter, by which no time could be
    // worked out.
    zeroDivision[12] = 0;
    zeroDivision[13] = 0;
    QByteArray format3 = good;
    format3[9] = 3;
    QByteArray longHeader = good;
    // The header now claims 127 bytes instead of 6.
    longHeader[7] = char(0x7F);
    const QByteArray cases[] = {
        QByteArray(), "MThd",       good.left(14), "RIFF....WAVEfmt ", QByteArray(64, 'x'),
        smpte,        zeroDivision, format3,       longHeader,         good.mid(1),
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toHex().left(40).toStdString());
        EXPECT_FALSE(scanMidiFile(bytes));
    }
}

} // namespace
