/*
 * Checks how slot numbers become full-width digits, which captions each style gives slots 1 to 18,
 * and what a style outside the list leaves unset. A caption that is absent and one that is an
 * empty text are different results, and the tests keep them apart.
 */
#include "app/SeirikenCaptions.h"

#include <gtest/gtest.h>

using namespace faruna;

namespace {

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

} // namespace

TEST(SeirikenNumberText, FullWidthWithOptionalLeadingZero)
{
    struct Case
    {
        int number;
        bool zeros;
        const char16_t *shown;
    };
    // The zero goes before a single digit, 0 included; 10 and above look the same with and without
    // it.
    const Case cases[] = {
        {1, false, u"１"},  {1, true, u"０１"},  {0, false, u"０"},    {0, true, u"００"},
        {9, true, u"０９"}, {10, true, u"１０"}, {18, false, u"１８"}, {17, true, u"１７"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(seirikenNumberText(c.number, c.zeros), text(c.shown)) << c.number << c.zeros;
}

// Slot 1, slot 2 and slot 18 of every style, and the size of label 1.
TEST(SeirikenCaptions, EveryStyle)
{
    struct Case
    {
        std::int16_t style;
        std::int16_t zeros;
        const char16_t *slot1;
        const char16_t *slot2;
        const char16_t *slot18;
        double size;
    };
    // Style 1 counts from 0, so slot 18 shows 17. From style 2 on slot 1 holds a word or nothing,
    // and slot 2 goes on with 1 in the even styles and 2 in the odd ones. The -1 shows that a
    // nonzero value other than 1 also turns the zeros on.
    const Case cases[] = {
        {0, 0, u"１", u"２", u"１８", 14},      {0, 1, u"０１", u"０２", u"１８", 14},
        {1, 0, u"０", u"１", u"１７", 14},      {1, 1, u"００", u"０１", u"１７", 14},
        {2, 0, u"な し", u"１", u"１７", 12},   {3, 0, u"な し", u"２", u"１８", 12},
        {4, 1, u"無 券", u"０１", u"１７", 12}, {5, 0, u"無 券", u"２", u"１８", 12},
        {6, 0, u"券なし", u"１", u"１７", 12},  {7, 0, u"券なし", u"２", u"１８", 12},
        {8, 0, u"券無し", u"１", u"１７", 12},  {9, -1, u"券無し", u"０２", u"１８", 12},
        {10, 0, u"", u"１", u"１７", 14},       {11, 0, u"", u"２", u"１８", 14},
    };
    for (const Case &c : cases) {
        const SeirikenCaptions captions = seirikenCaptions(c.style, c.zeros);
        SCOPED_TRACE(testing::Message() << "style " << c.style << " zeros " << c.zeros);
        // Checked first, because the lines below dereference these optionals.
        ASSERT_TRUE(captions.caption[1] && captions.caption[2] && captions.caption[18]);
        EXPECT_EQ(*captions.caption[1], text(c.slot1));
        EXPECT_EQ(*captions.caption[2], text(c.slot2));
        EXPECT_EQ(*captions.caption[18], text(c.slot18));
        EXPECT_EQ(captions.slot1PointSize, c.size);
        for (int slot = 1; slot <= 18; ++slot)
            EXPECT_TRUE(captions.caption[slot].has_value()) << slot;
        // Slots count from 1, so entry 0 stays unset.
        EXPECT_FALSE(captions.caption[0].has_value());
    }
}

TEST(SeirikenCaptions, WordsUseASingleByteSpace)
{
    // Compared as bytes because a full-width space would be hard to tell from this one by eye.
    EXPECT_EQ(seirikenSlot1Word(2)->toUtf8(), QByteArray("\xE3\x81\xAA \xE3\x81\x97"));
    EXPECT_EQ(seirikenSlot1Word(4)->toUtf8(), QByteArray("\xE7\x84\xA1 \xE5\x88\xB8"));
}

TEST(SeirikenCaptions, StylesOutsideTheListWriteNoNumbers)
{
    // Above the list slot 1 is blanked like the plain styles; below it nothing is written at all.
    const SeirikenCaptions above = seirikenCaptions(12, 0);
    ASSERT_TRUE(above.caption[1].has_value());
    EXPECT_TRUE(above.caption[1]->isEmpty());
    EXPECT_EQ(above.slot1PointSize, 14);
    const SeirikenCaptions below = seirikenCaptions(-1, 1);
    EXPECT_FALSE(below.caption[1].has_value());
    EXPECT_EQ(below.slot1PointSize, 14);
    for (int slot = 2; slot <= 18; ++slot) {
        EXPECT_FALSE(above.caption[slot].has_value()) << slot;
        EXPECT_FALSE(below.caption[slot].has_value()) << slot;
    }
}
