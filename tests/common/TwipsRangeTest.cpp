// Window positions far beyond the screen, as a settings file can give them: converting them
// back to stored twips keeps them within 32 bits instead of overflowing.

#include "common/Twips.h"

#include <gtest/gtest.h>
#include <limits>

using namespace faruna;

TEST(Twips, StoredValuesStayWithin32Bits)
{
    constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t Highest = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        double value;
        std::int32_t stored;
    };
    const Case cases[] = {
        // The lowest stored position read as pixels and written back as twips.
        {pixelsToTwips(twipsToPixels(Lowest)), Lowest},
        {-2147483648.4, Lowest},
        {2147483647.4, Highest},
        {1e300, Highest},
        {-std::numeric_limits<double>::infinity(), Lowest},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {2.5, 2},
        {-3.5, -4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.stored) << c.value;
}
