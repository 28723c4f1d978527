// What counts as encodable in code page 932. Half a surrogate pair is a character the code page
// cannot hold, wherever it stands: at the end of a text it must not count as encodable because
// the converter waits for the other half. A character the converter writes as another one's code
// does not count either.

#include "common/Cp932.h"

#include <QSet>
#include <QStringDecoder>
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

// Encodable means the text comes back from its bytes. The converter also maps a few characters
// one way only (U+F86F is written as 0x8782, the code of U+2116 "№"): those must not count, or
// a stop name would be saved as another name. The characters that count are exactly those that
// some code of the code page reads as.
TEST(Cp932, EncodableMeansTheBytesReadBackAsTheText)
{
    EXPECT_FALSE(isCp932Encodable(QString(QChar(char16_t(0xF86F)))));
    EXPECT_FALSE(isCp932Encodable(QStringLiteral("第") + QChar(char16_t(0xF86F)) + u'1'));
    EXPECT_TRUE(isCp932Encodable(QStringLiteral("№")));
    EXPECT_EQ(toCp932(QStringLiteral("№")), QByteArray::fromHex("8782"));

    // Every code of the code page: single bytes, and lead bytes 81-9F, E0-FC with any trail.
    QSet<char16_t> readable;
    const auto read = [&readable](const QByteArray &code) {
        QStringDecoder decoder("windows-31j", QStringDecoder::Flag::Stateless);
        const QString text = decoder(code);
        if (!decoder.hasError() && text.size() == 1)
            readable.insert(text.at(0).unicode());
    };
    for (int first = 0; first <= 0xFF; ++first) {
        const bool lead = (first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC);
        if (!lead) {
            read(QByteArray(1, char(first)));
            continue;
        }
        for (int second = 0x40; second <= 0xFC; ++second) {
            const char code[2] = {char(first), char(second)};
            read(QByteArray(code, 2));
        }
    }
    ASSERT_GT(readable.size(), 7000); // JIS X 0208, the NEC and IBM extensions, user codes

    int mismatches = 0;
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        if (QChar::isSurrogate(code))
            continue;
        const QString text = QChar(char16_t(code));
        const bool encodable = isCp932Encodable(text);
        if (encodable != readable.contains(char16_t(code)) && ++mismatches <= 10) {
            ADD_FAILURE() << "U+" << std::hex << std::uppercase << unsigned(code)
                          << (encodable ? " counts as encodable but no code reads as it"
                                        : " is read from a code but does not count as encodable");
        }
        if (encodable)
            EXPECT_EQ(fromCp932(toCp932(text)), text) << "U+" << std::hex << unsigned(code);
    }
    EXPECT_EQ(mismatches, 0);
}
