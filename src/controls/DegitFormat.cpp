/*
 * Turns a variant value into the text of a digit display with a limited number of places.
 * displayText runs the stages in order: applyZeroMode settles what zero, empty and -1 become,
 * fillZeros or textOf writes the result, then blanks are appended and the text is cut from the
 * left. The stages sort values by kind, so a numeric text meets the same zero rules as a number.
 * No state is kept between calls.
 */
#include "DegitFormat.h"

#include <QLocale>
#include <cmath>
#include <cstdint>
#include <limits>

namespace faruna::degit {

namespace {

enum class Kind
{
    Empty,
    Integer,
    Unsigned,
    Real,
    Text,
    Other
};

// Empty means an invalid variant only. A valid but empty string is Text here; isEmptyValue brings
// the two together.
Kind kindOf(const QVariant &value)
{
    if (!value.isValid())
        return Kind::Empty;
    switch (value.typeId()) {
    case QMetaType::Bool: // the system's True is -1
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Kind::Integer;
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return Kind::Unsigned;
    case QMetaType::Float:
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return Kind::Text;
    default:
        return Kind::Other;
    }
}

qint64 integerOf(const QVariant &value)
{
    // toLongLong would give 1 for true. As -1, a true value also falls under the -1 rules of zero
    // modes 2 and 3.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    return value.toLongLong();
}

// Doubles print in fixed notation over the range a fare window can hold and beyond, and switch
// to an exponent only where fixed notation would turn into a run of zeros.
QString realText(double real)
{
    if (real == 0.0)
        return QStringLiteral("0"); // also for -0
    // Zero and non-finite values must leave before the logarithm, which yields no usable exponent
    // for them.
    if (!std::isfinite(real))
        return QString::number(real);
    // The decimal exponent of the leading digit: 1234.5 gives 3 and stays fixed, 0.000002 gives -6
    // and takes the exponent form.
    const double exponent = std::floor(std::log10(std::fabs(real)));
    if (exponent >= -5 && exponent < 15)
        return QString::number(real, 'f', QLocale::FloatingPointShortest);
    return QString::number(real, 'g', QLocale::FloatingPointShortest).toUpper();
}

// The minimum counts digits without the sign, so -7 with 3 becomes -007. Longer numbers are never
// cut here.
QString withLeadingZeros(bool negative, QString digits, int minimum)
{
    if (digits.size() < minimum)
        digits.prepend(QString(minimum - digits.size(), QLatin1Char('0')));
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace

std::optional<double> numberOf(const QVariant &value)
{
    switch (kindOf(value)) {
    case Kind::Integer:
        // Integers beyond 2^53 lose low digits as a double, so fillZeros uses this result only as
        // a test and prints integers from the variant itself.
        return double(integerOf(value));
    case Kind::Unsigned:
        return double(value.toULongLong());
    case Kind::Real:
        return value.toDouble();
    case Kind::Text: {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            return number;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool isEmptyValue(const QVariant &value)
{
    const Kind kind = kindOf(value);
    return kind == Kind::Empty || (kind == Kind::Text && value.toString().isEmpty());
}

QString textOf(const QVariant &value)
{
    switch (kindOf(value)) {
    case Kind::Empty:
        return QString();
    case Kind::Integer:
        return QString::number(integerOf(value));
    case Kind::Unsigned:
        return QString::number(value.toULongLong());
    case Kind::Real:
        return realText(value.toDouble());
    case Kind::Text:
    case Kind::Other:
        return value.toString();
    }
    return QString();
}

// A blanked zero becomes an empty string, which numberOf rejects, so fillZeros leaves it blank. A
// zero put in place of an empty value is a real number and does get padded.
QVariant applyZeroMode(const QVariant &value, int zeroMode)
{
    const QVariant zero = QVariant::fromValue<std::int16_t>(0);
    const std::optional<double> number = numberOf(value);
    const bool isZero = number && *number == 0.0;
    const bool isMinusOne = number && *number == -1.0;
    const bool empty = isEmptyValue(value);

    switch (zeroMode) {
    case 0:
        return isZero ? QVariant(QString()) : value;
    case 1:
        return (isZero || empty) ? zero : value;
    case 2:
        // -1 is tested first: the 0 it becomes is shown, not blanked again.
        if (isMinusOne)
            return zero;
        return (isZero || empty) ? QVariant(QString()) : value;
    case 3:
        return (isZero || empty || isMinusOne) ? zero : value;
    default:
        return value;
    }
}

QString fillZeros(const QVariant &value, int digits)
{
    const std::optional<double> number = numberOf(value);
    if (!number || digits <= 0)
        return textOf(value);

    switch (kindOf(value)) {
    case Kind::Integer: {
        const qint64 integer = integerOf(value);
        // The magnitude in unsigned arithmetic, so the most negative integer has one too.
        const quint64 magnitude = integer < 0 ? 0 - quint64(integer) : quint64(integer);
        return withLeadingZeros(integer < 0, QString::number(magnitude), digits);
    }
    case Kind::Unsigned:
        return withLeadingZeros(false, QString::number(value.toULongLong()), digits);
    default: {
        // Doubles and numeric texts round to the whole number, halves away from zero.
        const double whole = std::round(*number);
        // -0.4 rounds to -0, which is not below 0, so with 3 digits it prints 000 without a minus.
        return withLeadingZeros(whole < 0, QString::number(std::fabs(whole), 'f', 0), digits);
    }
    }
}

QString displayText(const QVariant &value, int zeroMode, int fillZero, int shift, int keta)
{
    const QVariant working = applyZeroMode(value, zeroMode);
    QString text = fillZero > 0 ? fillZeros(working, fillZero) : textOf(working);
    if (shift > 0)
        text += QString(shift, QLatin1Char(' '));
    // QString::right returns the whole string for a negative count, so this case must be caught
    // first.
    if (keta <= 0)
        return QString();
    // The shift blanks count as places: 1234 with shift 1 and keta 4 ends as 234 and one blank.
    // Shorter text is not padded.
    return text.right(keta);
}

} // namespace faruna::degit
