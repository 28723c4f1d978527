// The characters a digit window lights: zero handling, leading zeros, shift and the digit cut.

#include "controls/DegitFormat.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace faruna;

namespace {

// Wraps the value with fromValue so the variant keeps the 16-bit type. Passing it to a QVariant
// constructor would widen it to int, and the type check in ZeroModeTable tells the two apart.
QVariant i16(std::int16_t v)
{
    return QVariant::fromValue(v);
}
QVariant text(const char *s)
{
    return QVariant(QString::fromUtf8(s));
}
// An invalid variant. It reads as the same empty string as text(""), but its type id differs, so
// the tables list the two separately.
const QVariant Empty;

// The number field counts only where isNumber is true; the 0 in the other rows is never compared.
struct NumberCase
{
    const char *name;
    QVariant value;
    bool isNumber;
    double number;
};

TEST(DegitFormat, ReadsNumbersFromNumbersAndDecimalTexts)
{
    const NumberCase cases[] = {
        {"int", QVariant(42), true, 42},
        {"short", i16(-1), true, -1},
        {"double", QVariant(2.5), true, 2.5},
        {"true is -1", QVariant(true), true, -1},
        {"text", text("250"), true, 250},
        {"text with blanks", text(" 12 "), true, 12},
        {"text zeros", text("00"), true, 0},
        {"text exponent", text("1e3"), true, 1000},
        {"text sign", text("-1"), true, -1},
        {"empty variant", Empty, false, 0},
        {"empty text", text(""), false, 0},
        {"blank", text(" "), false, 0},
        {"letters", text("abc"), false, 0},
        {"digits with blank inside", text("1 2"), false, 0},
        {"group separator", text("1,000"), false, 0},
        {"infinity text", text("inf"), false, 0},
        {"not a number text", text("nan"), false, 0},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> number = degit::numberOf(c.value);
        // Stops the test on a mismatch, so the dereference below never meets an empty optional.
        // The rows after a failing one are then not run.
        ASSERT_EQ(number.has_value(), c.isNumber);
        if (c.isNumber)
            EXPECT_EQ(*number, c.number);
    }
}

TEST(DegitFormat, WritesNumbersInPlainDecimalForm)
{
    // The largest quint64 guards against a detour through double, which would round it up to
    // 18446744073709551616. Text passes through unchanged, so "007" keeps its zeros.
    const std::pair<QVariant, const char *> cases[] = {
        {QVariant(0), "0"},
        {QVariant(-250), "-250"},
        {QVariant(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
        {QVariant(std::numeric_limits<quint64>::max()), "18446744073709551615"},
        {QVariant(2.5), "2.5"},
        {QVariant(12.0), "12"},
        {QVariant(-0.0), "0"},
        {QVariant(0.1), "0.1"},
        {QVariant(1e6), "1000000"},
        {QVariant(1e20), "1E+20"},
        {text("007"), "007"},
        {Empty, ""},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(degit::textOf(value), QString::fromUtf8(expected)) << expected;
}

struct ZeroCase
{
    int mode;
    QVariant value;
    QVariant expected;
};

TEST(DegitFormat, ZeroModeTable)
{
    // A replaced zero comes back as a 16-bit 0, whatever type went in: int 0 in mode 1 gives a
    // short, while in mode -1 it stays an int.
    const QVariant zero = i16(0);
    // Empty text, not a space. Mode 0 leaves Empty invalid, but mode 2 turns it into this text, so
    // the two dark results differ in type.
    const QVariant blank = text("");
    const ZeroCase cases[] = {
        // mode 0: zero goes dark, -1 shows
        {0, QVariant(0), blank},
        {0, text("00"), blank},
        {0, QVariant(0.0), blank},
        {0, Empty, Empty},
        {0, blank, blank},
        {0, QVariant(-1), QVariant(-1)},
        {0, QVariant(5), QVariant(5)},
        // mode 1: zero and empty show 0
        {1, QVariant(0), zero},
        {1, Empty, zero},
        {1, blank, zero},
        {1, QVariant(-1), QVariant(-1)},
        // mode 2: -1 shows 0, zero and empty dark; the 0 from -1 is not blanked again
        {2, QVariant(-1), zero},
        {2, text("-1"), zero},
        {2, QVariant(0), blank},
        {2, Empty, blank},
        {2, QVariant(7), QVariant(7)},
        // mode 3: all three show 0
        {3, QVariant(0), zero},
        {3, Empty, zero},
        {3, QVariant(-1.0), zero},
        {3, QVariant(120), QVariant(120)},
        // other modes do nothing
        {-1, QVariant(0), QVariant(0)},
        {-1, Empty, Empty},
        {4, QVariant(-1), QVariant(-1)},
        // a blank and a non-number text are never zero nor empty, in any mode
        {0, text(" "), text(" ")},
        {1, text(" "), text(" ")},
        {2, text("abc"), text("abc")},
        {3, text(" "), text(" ")},
    };
    for (const ZeroCase &c : cases) {
        // The type id is printed because Empty and empty text would both appear as ''.
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " value '" << c.value.toString().toStdString()
                     << "' type " << c.value.typeId());
        const QVariant result = degit::applyZeroMode(c.value, c.mode);
        // The text comparison alone would miss a wrong type, since int 0 and short 0 both read
        // "0".
        EXPECT_EQ(result.typeId(), c.expected.typeId());
        EXPECT_EQ(degit::textOf(result), degit::textOf(c.expected));
    }
}

TEST(DegitFormat, FillsLeadingZerosToAWholeNumber)
{
    // The fill counts digits without the sign, so -5 filled to 3 is the four characters "-005",
    // and it never shortens: 1234 stays whole. Text is read as a number first, so " 007 " filled
    // to 2 becomes "07". The smallest qint64 is here because its magnitude does not fit in a
    // qint64.
    const std::tuple<QVariant, int, const char *> cases[] = {
        {QVariant(5), 3, "005"},
        {QVariant(1234), 3, "1234"},
        {QVariant(-5), 3, "-005"},
        {i16(0), 2, "00"},
        {text("7"), 3, "007"},
        {text(" 007 "), 2, "07"},
        {QVariant(2.5), 3, "003"}, // halves away from zero
        {QVariant(-2.5), 3, "-003"},
        {QVariant(2.4), 1, "2"},
        {QVariant(-0.4), 2, "00"}, // no sign on a zero
        {QVariant(std::numeric_limits<qint64>::min()), 2, "-9223372036854775808"},
        // nothing to fill
        {QVariant(5), 0, "5"},
        {QVariant(5), -1, "5"},
        {QVariant(2.5), 0, "2.5"},
        {text("abc"), 3, "abc"},
        {text(""), 3, ""},
        {Empty, 3, ""},
    };
    for (const auto &[value, digits, expected] : cases)
        EXPECT_EQ(degit::fillZeros(value, digits), QString::fromUtf8(expected))
            << expected << " from " << value.toString().toStdString() << " fill " << digits;
}

// The order of the four ints matters: rows are filled by position, so a swapped pair would still
// compile.
struct DisplayCase
{
    const char *name;
    QVariant value;
    int zeroMode, fillZero, shift, keta;
    const char *shown;
};

TEST(DegitFormat, DisplayTextCutsToTheLastCells)
{
    // The steps run as zero mode, fill, shift, cut. With fill 3, shift 1 and 3 cells, 5 becomes
    // "005", then "005 ", then "05 ". A zero darkened by the mode leaves nothing to fill, and the
    // cut can take the sign: "-005" shows as "005". Short results are not padded on the left, so
    // "5 " stays two characters in three cells.
    const DisplayCase cases[] = {
        {"cut from the left", QVariant(1234), 0, 0, 0, 3, "234"},
        {"fill", QVariant(5), 0, 3, 0, 3, "005"},
        {"shift", QVariant(5), 0, 0, 1, 3, "5 "},
        {"fill then shift then cut", QVariant(5), 0, 3, 1, 3, "05 "},
        {"zero dark", QVariant(0), 0, 0, 0, 3, ""},
        {"zero shown", QVariant(0), 1, 0, 0, 3, "0"},
        {"zero filled", QVariant(0), 1, 3, 0, 3, "000"},
        {"zero dark is not filled", QVariant(0), 0, 3, 0, 3, ""},
        {"minus one as zero", QVariant(-1), 2, 0, 0, 3, "0"},
        {"minus one", QVariant(-1), 0, 0, 0, 3, "-1"},
        {"negative filled and cut", QVariant(-5), 0, 3, 0, 3, "005"},
        {"empty shifted", Empty, 0, 0, 2, 3, "  "},
        {"blank", text(" "), 1, 0, 0, 3, " "},
        {"text", text("abcd"), 0, 0, 0, 3, "bcd"},
        {"double", QVariant(12.5), 0, 0, 0, 4, "12.5"},
        {"no cells", QVariant(123), 0, 0, 0, 0, ""},
        {"negative cell count", QVariant(123), 0, 0, 0, -2, ""},
        {"shift beyond the cells", QVariant(9), 0, 0, 5, 3, "   "},
    };
    for (const DisplayCase &c : cases) {
        EXPECT_EQ(degit::displayText(c.value, c.zeroMode, c.fillZero, c.shift, c.keta),
                  QString::fromUtf8(c.shown))
            << c.name;
    }
}

} // namespace
