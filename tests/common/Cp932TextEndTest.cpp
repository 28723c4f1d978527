// Half a surrogate pair is a character the code page cannot hold, wherever it stands: at the
// end of a text it must not count as encodable because the converter waits for the other half.

#include "common/Cp932.h"

#include <gtest/gtest.h>

using namespace faruna;

TEST(Cp932, HalfASurrogatePairIsNotEncodable)
{
    const QChar high(char16_t(0xDBA2));
    const QChar low(char16_t(0xDC00));
    const QString station = QStringLiteral("駅");
    struct Case
    {
        const char *name;
        QString text;
    };
    const Case cases[] = {
        {"high half at the end", station + high},
        {"high half alone", QString(high)},
        {"high half in the middle", station + high + station},
        {"low half at the end", station + low},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(isCp932Encodable(c.text));
    }
    // Asked twice in a row: nothing is left over from the text before.
    EXPECT_TRUE(isCp932Encodable(station + station));
    EXPECT_EQ(toCp932(station), QByteArray::fromHex("8977"));
}
