#include "Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace faruna {

namespace {
constexpr const char *CodePage = "windows-31j";
}

QByteArray toCp932(const QString &text)
{
    QStringEncoder encoder(CodePage);
    return encoder(text);
}

QString fromCp932(const QByteArray &bytes)
{
    QStringDecoder decoder(CodePage);
    return decoder(bytes);
}

bool isCp932Encodable(const QString &text)
{
    QStringEncoder encoder(CodePage);
    QByteArray bytes = encoder(text);
    return !encoder.hasError();
}

} // namespace faruna
