#include "Cp932.h"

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

bool isCp932Encodable(const QString &text)
{
    QStringEncoder encoder(CodePage, QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder(text);
    return !encoder.hasError();
}

} // namespace faruna
