#include "common/Cp932.h"

#include <QString>
#include <gtest/gtest.h>

using namespace faruna;

// Characters that text from other systems carries where Windows text has its own look-alike:
// each has no code in the code page, and the look-alike has one.
TEST(Cp932LookAlike, NamesTheWindowsCharacterForWhatTheCodePageLacks)
{
    struct Case
    {
        char32_t typed;
        char32_t windows;
    };
    const Case cases[] = {
        {0x301C, 0xFF5E}, // wave dash -> full-width tilde
        {0x2212, 0xFF0D}, // minus sign -> full-width hyphen-minus
        {0x2016, 0x2225}, // double vertical line -> parallel to
        {0x00A2, 0xFFE0}, // cent sign
        {0x00A3, 0xFFE1}, // pound sign
        {0x00AC, 0xFFE2}, // not sign
        {0x2014, 0x2015}, // em dash -> horizontal bar
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cp932LookAlike(c.typed), c.windows) << std::hex << unsigned(c.typed);
        EXPECT_FALSE(isCp932Encodable(QString::fromUcs4(&c.typed, 1)));
        EXPECT_TRUE(isCp932Encodable(QString::fromUcs4(&c.windows, 1)));
    }
    // Characters without a look-alike: one the code page has, and an emoji.
    EXPECT_EQ(cp932LookAlike(U'駅'), 0u);
    EXPECT_EQ(cp932LookAlike(0x1F600), 0u);
}
