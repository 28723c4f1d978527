// Code page 932 conversion both ways, and the byte-string slices built on it. Text the code
// page can hold must come back unchanged from its bytes; bytes that decode cleanly must give
// text that encodes and decodes to the same text again.

#include "FuzzSupport.h"
#include "common/Cp932.h"
#include "reslib/ByteString.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

namespace {

void checkText(const QString &text)
{
    const QByteArray bytes = toCp932(text);
    if (!isCp932Encodable(text))
        return;
    fuzz::check(fromCp932(bytes) == text, "encodable text comes back from its bytes",
                fuzz::hex(text.toUtf8()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);

    // The bytes as code page 932.
    QStringDecoder decoder("windows-31j", QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    if (!decoder.hasError()) {
        fuzz::check(isCp932Encodable(decoded), "text decoded from the code page encodes again",
                    fuzz::hex(bytes));
        checkText(decoded);
    }
    (void)fromCp932(bytes);

    // The bytes as UTF-16, lone surrogates and all.
    const QString utf16(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    checkText(utf16);

    // Slices from anywhere, of any length, past either end included.
    if (size >= 8) {
        const std::int32_t start = qFromLittleEndian<std::int32_t>(data);
        const std::int32_t count = qFromLittleEndian<std::int32_t>(data + 4);
        const QString slice = MidB_ASCII(decoded, start, count);
        fuzz::check(LenB_ASCII(slice) <= std::max<qint64>(0, count) + 1,
                    "a slice holds no more than asked");
    }
    return 0;
}
