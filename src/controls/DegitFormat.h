#pragma once
// How a segment digit window turns its value into the characters it lights: zero handling by
// zero mode, leading zeros, the dark cells of the shift and the cut to the digit count.
// All of it works on a copy; the stored value is never touched.

#include <QString>
#include <QVariant>
#include <optional>

namespace faruna::degit {

// The value as a number: an integer or double, or a text that reads as a decimal number
// (surrounding blanks allowed). Anything else, empty included, is no number.
std::optional<double> numberOf(const QVariant &value);

// True for an empty variant and for the empty text.
bool isEmptyValue(const QVariant &value);

// Plain decimal text of the value: integers as digits with a leading "-", doubles in their
// shortest general form, texts as they are, empty as the empty text.
QString textOf(const QVariant &value);

// Zero handling (modes 0..3; any other mode leaves the value alone):
//   mode 0: 0 -> empty            mode 1: 0, empty -> 0
//   mode 2: -1 -> 0, 0 -> empty   mode 3: 0, empty, -1 -> 0
QVariant applyZeroMode(const QVariant &value, int zeroMode);

// A numeric value as a whole number with at least `digits` digits, filled with leading zeros
// ("-005"); a non-number, or digits of 0 or less, gives the value's plain text.
QString fillZeros(const QVariant &value, int digits);

// Everything the window lights, right-aligned to its last cell: zero handling, fill, `shift`
// trailing blanks, then the last `keta` characters (none when keta is 0 or less).
QString displayText(const QVariant &value, int zeroMode, int fillZero, int shift, int keta);

} // namespace faruna::degit
