#include "Cp932.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace faruna {

namespace {
constexpr const char *CodePage = "windows-31j";
}

// Stateless: a converter with state keeps a high surrogate at the end of a text for the next
// call and reports nothing, so the character would vanish and the text count as encodable.
QByteArray toCp932(const QString &text)
{
    QStringEncoder encoder(CodePage, QStringEncoder::Flag::Stateless);
    return encoder(text);
}

QString fromCp932(const QByteArray &bytes)
{
    QStringDecoder decoder(CodePage);
    return decoder(bytes);
}

// The converter also takes a few characters by a one-way fallback (U+F86F becomes 0x8782, which
// reads as U+2116 "№"): text counts as encodable only when its bytes read back as the text.
bool isCp932Encodable(const QString &text)
{
    QStringEncoder encoder(CodePage, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return false;
    QStringDecoder decoder(CodePage, QStringDecoder::Flag::Stateless);
    const QString back = decoder(bytes);
    return !decoder.hasError() && back == text;
}

char32_t cp932LookAlike(char32_t code)
{
    static const QHash<char32_t, char32_t> lookAlikes{
        {0x301C, 0xFF5E}, {0x2212, 0xFF0D}, {0x2016, 0x2225}, {0x00A2, 0xFFE0},
        {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}, {0x2014, 0x2015}};
    return lookAlikes.value(code, 0);
}

} // namespace faruna
