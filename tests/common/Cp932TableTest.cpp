// The program's own code page 932 tables against Qt's ICU converter for "windows-31j", which
// they are made from and must convert exactly as: every code point to bytes, every byte and every
// pair of bytes to text, with the same substitutes and the same errors, and texts of mixed
// pieces both ways, so the rules between characters (halves of pairs, lead bytes at the end, a
// lead before a byte that cannot follow it) hold too.

#include "common/Cp932Table.h"
#include "common/Cp932.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

constexpr const char *CodePage = "windows-31j";

QByteArray icuEncode(const QString &text)
{
    QStringEncoder encoder(CodePage, QStringEncoder::Flag::Stateless);
    return encoder(text);
}

// Decoding as the readers of files did: stateless, with the error.
QString icuDecode(const QByteArray &bytes, bool *error)
{
    QStringDecoder decoder(CodePage, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    *error = decoder.hasError();
    return text;
}

// And as fromCp932 did: with state, one call.
QString icuDecodeWithState(const QByteArray &bytes)
{
    QStringDecoder decoder(CodePage);
    return decoder(bytes);
}

// Encodable: bytes without an error that read back as the same text.
bool icuEncodable(const QString &text)
{
    QStringEncoder encoder(CodePage, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return false;
    bool error = false;
    return icuDecode(bytes, &error) == text && !error;
}

QString textOf(char32_t code)
{
    return QChar::fromUcs4(code).operator QStringView().toString();
}

} // namespace

TEST(Cp932Table, EveryCodePointEncodesAsTheConverterDoes)
{
    int differences = 0;
    for (char32_t code = 0; code < 0x110000; ++code) {
        // Halves of surrogate pairs stand alone here.
        const QString text =
            QChar::isSurrogate(code) ? QString(QChar(char16_t(code))) : textOf(code);
        const QByteArray expected = icuEncode(text);
        const QByteArray bytes = toCp932(text);
        const bool encodable = isCp932Encodable(text);
        if (bytes != expected || encodable != icuEncodable(text)) {
            if (++differences <= 10)
                ADD_FAILURE() << "U+" << std::hex << unsigned(code) << ": " << bytes.toHex().data()
                              << " (" << expected.toHex().data() << "), encodable " << encodable;
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(Cp932Table, EveryByteAndPairDecodesAsTheConverterDoes)
{
    int differences = 0;
    const auto check = [&differences](const QByteArray &bytes) {
        bool expectedError = false;
        const QString expected = icuDecode(bytes, &expectedError);
        bool error = !expectedError;
        const QString text = cp932::decode(bytes, &error);
        const QString withState = fromCp932(bytes);
        if (text != expected || error != expectedError || withState != icuDecodeWithState(bytes)) {
            if (++differences <= 10)
                ADD_FAILURE() << bytes.toHex().data() << " error " << error;
        }
    };
    for (int first = 0; first < 256; ++first) {
        check(QByteArray(1, char(first)));
        for (int second = 0; second < 256; ++second) {
            QByteArray pair(1, char(first));
            pair.append(char(second));
            check(pair);
        }
    }
    EXPECT_EQ(differences, 0);
}

// Mixed texts: pairs, single bytes, lead bytes at the ends and before bytes that cannot follow
// them; characters, halves of pairs in every place, characters beyond the plane, characters the
// converter drops and the one whose bytes read back as another.
TEST(Cp932Table, MixedTextsConvertAsTheConverterConvertsThem)
{
    QRandomGenerator random(932);
    const QByteArray bytePool = QByteArray::fromHex("8182839f e0eafc 40 7e 7f 80 a0 a1 df fc fd ff "
                                                    "00 0a 1a 1c 20 41 5c 7e 3f")
                                    .append(QByteArray::fromHex("82a0 8740 f040 8540 eaa5"));
    const char16_t unitPool[] = {0x41,   0x3042, 0x9AD9, 0xD83D, 0xDE00, 0xDBA2, 0xDC00,
                                 0xFEFF, 0xFE0F, 0xF86F, 0x2116, 0xFF5E, 0x301C, 0x00A5,
                                 0xE000, 0x00,   0x7F,   0x1A,   0x200B, 0xDB40, 0xDD00};
    int differences = 0;
    for (int round = 0; round < 20000; ++round) {
        const int length = int(random.bounded(9));
        QByteArray bytes;
        QString text;
        for (int i = 0; i < length; ++i) {
            bytes.append(random.bounded(4) == 0 ? char(random.bounded(256))
                                                : bytePool[random.bounded(int(bytePool.size()))]);
            text.append(QChar(unitPool[random.bounded(int(std::size(unitPool)))]));
        }
        bool expectedError = false;
        const QString expected = icuDecode(bytes, &expectedError);
        bool error = false;
        const bool decodedAlike = cp932::decode(bytes, &error) == expected &&
                                  error == expectedError &&
                                  fromCp932(bytes) == icuDecodeWithState(bytes);
        const bool encodedAlike =
            toCp932(text) == icuEncode(text) && isCp932Encodable(text) == icuEncodable(text);
        if (!decodedAlike || !encodedAlike) {
            if (++differences <= 10)
                ADD_FAILURE() << "bytes " << bytes.toHex().data() << " text "
                              << QByteArray(reinterpret_cast<const char *>(text.utf16()),
                                            text.size() * 2)
                                     .toHex()
                                     .data();
        }
    }
    EXPECT_EQ(differences, 0);
}

// What the tables keep from the converter that looks odd: all of it is what files written and
// read so far hold.
TEST(Cp932Table, KeepsTheConvertersOwnChoices)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString text;
        bool error;
    };
    const Case cases[] = {
        {"a byte the code page lacks", QByteArray("\x80", 1), QString(QChar(0x1A)), true},
        {"an unassigned pair", QByteArray("\x85\x40", 2), QString(QChar(0xFFFD)), true},
        {"a lead before a line feed", QByteArray("\x82\n", 2), QString(QChar(0x1A)) + u'\n', true},
        {"a lead at the end", QByteArray("A\x82", 2), QStringLiteral("A"), true},
        {"0x7F and 0x1A swap places", QByteArray("\x7F\x1A", 2), QString(QChar(0x1A)) + QChar(0x1C),
         false},
        {"a user-defined character", QByteArray("\xF0\x40", 2), QString(QChar(0xE000)), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool error = !c.error;
        EXPECT_EQ(cp932::decode(c.bytes, &error), c.text);
        EXPECT_EQ(error, c.error);
    }
    // U+F86F has the bytes of U+2116 (NUMERO SIGN) and reads back as that: it converts as the
    // converter converts it but is not encodable.
    EXPECT_EQ(toCp932(QString(QChar(0xF86F))), QByteArray("\x87\x82", 2));
    EXPECT_FALSE(isCp932Encodable(QString(QChar(0xF86F))));
    EXPECT_TRUE(isCp932Encodable(QString(QChar(0x2116))));
    // A variation selector and a byte order mark become nothing, and are not encodable.
    EXPECT_EQ(toCp932(QStringLiteral("駅") + QChar(0xFE0F) + QChar(0xFEFF)),
              QByteArray::fromHex("8977"));
    EXPECT_FALSE(isCp932Encodable(QString(QChar(0xFE0F))));
    EXPECT_FALSE(isCp932Encodable(QString(QChar(0xFEFF))));
    EXPECT_TRUE(isCp932Encodable(QString()));
    EXPECT_EQ(toCp932(QString()), QByteArray());
}
