#include "Cp932.h"

#include "common/Cp932Table.h"

#include <QHash>

namespace faruna {

QByteArray toCp932(const QString &text)
{
    return cp932::encode(text);
}

QString fromCp932(const QByteArray &bytes)
{
    return cp932::decode(bytes);
}

// The converter also takes a few characters by a one-way fallback (U+F86F becomes 0x8782, which
// reads as U+2116 "№"): text counts as encodable only when its bytes read back as the text.
bool isCp932Encodable(const QString &text)
{
    return cp932::encodable(text);
}

char32_t cp932LookAlike(char32_t code)
{
    static const QHash<char32_t, char32_t> lookAlikes{
        {0x301C, 0xFF5E}, {0x2212, 0xFF0D}, {0x2016, 0x2225}, {0x00A2, 0xFFE0},
        {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}, {0x2014, 0x2015}};
    return lookAlikes.value(code, 0);
}

} // namespace faruna
