/*
 * Converts text to code page 932 bytes before measuring or slicing it, so that a double-byte
 * character counts as two.
 */
#include "ByteString.h"

#include "common/Cp932.h"

namespace faruna {

std::int32_t LenB_ASCII(const QString &text)
{
    return static_cast<std::int32_t>(toCp932(text).size());
}

QString MidB_ASCII(const QString &text, std::int32_t start, std::int32_t count)
{
    const QByteArray bytes = toCp932(text);
    if (start < 1 || count < 1 || start > bytes.size())
        return {};
    return fromCp932(bytes.mid(start - 1, count));
}

} // namespace faruna
