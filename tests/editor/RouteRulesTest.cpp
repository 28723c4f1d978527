// What a cell of the editor takes and what it refuses, with the message the user reads.

#include "editor/RouteRules.h"
#include "operation/RouteExtras.h"

#include <gtest/gtest.h>

using namespace faruna;

namespace {

// Feeds typed text to the RouteRules functions and checks what they answer. A check returns an
// empty optional when it accepts the text and the user's message when it refuses, so EXPECT_FALSE
// on a result means accepted. Number checks also write the parsed value through their second
// argument. Most tests walk a table whose cases sit on both sides of a limit, and compare a
// fragment of the message to see that the text was refused for the right reason.
struct NumberCase
{
    const char16_t *typed;
    bool accepted;
    int value;            // when accepted
    const char16_t *says; // a part of the message when refused
};

TEST(RouteRules, FaresFromMinusOneTo9999AsTypedInEitherWidth)
{
    // Spaces around a number and full-width digits are taken. 99999999999 does not fit in 16 or 32
    // bits, yet it has to be answered as too large and not as something other than an integer.
    const NumberCase cases[] = {
        {u"230", true, 230, nullptr},
        {u" 9999 ", true, 9999, nullptr},
        {u"２３０", true, 230, nullptr},
        {u"-1", true, -1, nullptr},
        {u"0", true, 0, nullptr},
        {u"10000", false, 0, u"9999 まで"},
        {u"99999999999", false, 0, u"9999 まで"},
        {u"-2", false, 0, u"-1 から"},
        {u"", false, 0, u"整数"},
        {u"2.5", false, 0, u"整数"},
        {u"abc", false, 0, u"整数"},
    };
    for (const NumberCase &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        // A value no accepted case produces, so that an untouched argument can be told from a
        // written one.
        std::int16_t value = 12345;
        const auto problem = RouteRules::fareProblem(typed, value);
        EXPECT_EQ(!problem, c.accepted) << typed.toStdString();
        if (c.accepted) {
            EXPECT_EQ(value, c.value) << typed.toStdString();
        } else {
            EXPECT_EQ(value, 12345) << "a refused value is not taken: " << typed.toStdString();
            EXPECT_TRUE(problem->contains(QString::fromUtf16(c.says))) << problem->toStdString();
        }
    }
}

TEST(RouteRules, TicketNumbersNameAFareColumnAndSoundFlagsOneOfThree)
{
    std::int16_t value = 0;
    // 150 is the last fare column a ticket can name, so 150 and 151 stand on either side of the
    // limit. -1, which is allowed as a fare, is refused here.
    EXPECT_FALSE(RouteRules::ticketNoProblem(QStringLiteral("150"), value));
    EXPECT_EQ(value, 150);
    EXPECT_TRUE(RouteRules::ticketNoProblem(QStringLiteral("151"), value));
    EXPECT_TRUE(RouteRules::ticketNoProblem(QStringLiteral("-1"), value));
    EXPECT_FALSE(RouteRules::soundFlagProblem(QStringLiteral("3"), value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(RouteRules::soundFlagProblem(QStringLiteral("4"), value));
}

TEST(RouteRules, StopNamesAsTheHy3HoldsThem)
{
    struct NameCase
    {
        QString name;
        const char16_t *says; // nullptr: accepted
    };
    // The length limit is in bytes: 32767 characters of two bytes make 65534, and one more makes
    // 65536, past what a 16-bit length can hold. A name of spaces counts as empty. 𠮷 takes two
    // UTF-16 units, and the message has to quote the whole character and not half of it.
    const NameCase cases[] = {
        {QStringLiteral("髙田橋"), nullptr}, // a vendor extension of code page 932
        {QStringLiteral("産業技術研究所・第2工業団地入口"), nullptr},
        {QString(QChar(u'あ')).repeated(32767), nullptr}, // 65534 bytes
        {QString(), u"空です"},
        {QStringLiteral("   "), u"空です"},
        {QStringLiteral("𠮷野家前"), u"「𠮷」"},
        {QStringLiteral("Ünter"), u"「Ü」"},
        {QString(QChar(u'あ')).repeated(32768), u"長すぎます"},
    };
    for (const NameCase &c : cases) {
        const auto problem = RouteRules::stopNameProblem(c.name);
        if (!c.says) {
            // The message is read only if the expectation fails, and then the optional holds one.
            // Names are cut to 20 characters to keep the very long ones out of the output.
            EXPECT_FALSE(problem) << c.name.left(20).toStdString() << ": "
                                  << problem->toStdString();
        } else {
            ASSERT_TRUE(problem) << c.name.left(20).toStdString();
            EXPECT_TRUE(problem->contains(QString::fromUtf16(c.says))) << problem->toStdString();
        }
    }
    // A character other systems type where Windows text has its own look-alike gets a hint.
    const auto tilde = RouteRules::stopNameProblem(QStringLiteral("東京〜大阪"));
    ASSERT_TRUE(tilde);
    EXPECT_TRUE(tilde->contains(QStringLiteral("代わりに「～」"))) << tilde->toStdString();
}

TEST(RouteRules, AnnouncementsTheTapeFileCanCarry)
{
    // A comma is accepted, but a double quote or a line break is not, since those mark where a CSV
    // field or line ends. A reading has to pass the Shift-JIS test too, because it becomes part of
    // an announcement.
    EXPECT_FALSE(RouteRules::announcementProblem(QStringLiteral("次は、桜橋です。")));
    EXPECT_FALSE(RouteRules::announcementProblem(QStringLiteral("次は、A,B です。")));
    EXPECT_TRUE(RouteRules::announcementProblem(QStringLiteral("次は\"桜橋\"です。")));
    EXPECT_TRUE(RouteRules::announcementProblem(QStringLiteral("次は、\n桜橋です。")));
    EXPECT_TRUE(RouteRules::readingProblem(QStringLiteral("𠮷")));
}

TEST(RouteRules, ReadingsAndForeignNamesTheExtrasFileCanCarry)
{
    // Exactly at the limit of 200. With a space on either side it has 202 characters and still
    // passes, because the length is taken after trimming; one more あ makes 201 and is refused.
    const QString longest(RouteExtras::MaxTextLength, QChar(u'あ'));
    struct Case
    {
        bool reading; // else a foreign name
        QString text;
        const char16_t *says; // nullptr: taken
    };
    const Case cases[] = {
        {true, QStringLiteral("たかだばし"), nullptr},
        {true, longest, nullptr},
        {true, QStringLiteral(" ") + longest + QStringLiteral(" "), nullptr}, // kept trimmed
        {true, longest + QStringLiteral("あ"), u"200 文字まで"},
        {true, QStringLiteral("𠮷"), u"シフトJIS"},   // said by the announcements too
        {false, QStringLiteral("𠮷野家前"), nullptr}, // only the LCD shows it
        {false, QStringLiteral("정류장"), nullptr},
        {false, QString(RouteExtras::MaxTextLength + 1, QChar(u'a')), u"200 文字まで"},
        {false, QStringLiteral("North\tGate"), u"制御文字"},
        {false, QStringLiteral("North") + QChar(0x7F), u"制御文字"},
    };
    for (const Case &c : cases) {
        // Both kinds share the length limit but not the character set: 𠮷 is refused in a reading
        // and taken in a foreign name.
        const auto problem =
            c.reading ? RouteRules::readingProblem(c.text) : RouteRules::foreignNameProblem(c.text);
        if (!c.says) {
            EXPECT_FALSE(problem) << c.text.left(20).toStdString();
        } else {
            ASSERT_TRUE(problem) << c.text.left(20).toStdString();
            EXPECT_TRUE(problem->contains(QString::fromUtf16(c.says))) << problem->toStdString();
        }
    }
}

TEST(RouteRules, IcFaresFromNoneToFourDigits)
{
    for (const auto &[typed, value] : {std::pair{"0", 0}, {"9999", 9999}, {"２３０", 230}}) {
        // Starts at a value outside the accepted range, so the check below proves that it was
        // written.
        std::int16_t taken = -7;
        EXPECT_FALSE(RouteRules::icFareProblem(QString::fromUtf8(typed), taken)) << typed;
        EXPECT_EQ(taken, value) << typed;
    }
    // -1 is refused here although an ordinary fare may be -1.
    for (const char *bad : {"-1", "10000", "1.5", ""}) {
        std::int16_t taken = 0;
        EXPECT_TRUE(RouteRules::icFareProblem(QString::fromUtf8(bad), taken)) << bad;
    }
}

TEST(RouteRules, RouteNumbersAsTheConsoleKeysThem)
{
    EXPECT_FALSE(RouteRules::routeNumberProblem(QStringLiteral("12")));
    // Leading zeros are allowed within the five digits and dropped for the file name, so 00012 and
    // 12 mean the same file.
    EXPECT_FALSE(RouteRules::routeNumberProblem(QStringLiteral("00012")));
    EXPECT_EQ(RouteRules::routeFileName(QStringLiteral("00012")), QStringLiteral("12"));
    EXPECT_FALSE(RouteRules::routeNumberProblem(QStringLiteral("99999")));
    // Zero is refused however many digits it is typed with, and six digits are one too many. The
    // number becomes a file name, so something like ../1 must not get through.
    for (const char *bad : {"", "0", "00000", "123456", "1a", "../1", "-5"})
        EXPECT_TRUE(RouteRules::routeNumberProblem(QString::fromLatin1(bad))) << bad;
}

} // namespace
