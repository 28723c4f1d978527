/*
 * Turns announcement entries into the bytes of a tape file, one line for each entry in the order
 * given; an empty list gives no bytes.
 */
#include "TapeFileWriter.h"

#include "common/Cp932.h"

namespace faruna {

QByteArray encodeTapeFile(const std::vector<GtfsTapeLine> &lines)
{
    QByteArray bytes;
    for (const GtfsTapeLine &line : lines) {
        QString words = line.text;
        words.remove(u'"');
        words.replace(u'\r', u' ');
        words.replace(u'\n', u' ');
        bytes += '"' + toCp932(words) + "\"," + QByteArray::number(line.step) + ',' +
                 QByteArray::number(line.sound) + "\r\n";
    }
    return bytes;
}

} // namespace faruna
