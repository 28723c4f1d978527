#pragma once
// The resource library's byte-string helpers: lengths and slices counted in code page 932 bytes,
// as the device's firmware counts them.

#include <QString>
#include <cstdint>

namespace faruna {

// Length of text in code page 932 bytes.
std::int32_t LenB_ASCII(const QString &text);

// The bytes start .. start + count - 1 (1-based) of text in code page 932, decoded again.
// Empty past the end or for a count below 1; a slice that cuts a double-byte character in
// half keeps the half as the converter decodes it.
QString MidB_ASCII(const QString &text, std::int32_t start, std::int32_t count);

} // namespace faruna
