/*
 * Converts between code page 932 bytes and UTF-16 by table lookup alone. Both directions reserve
 * the largest possible result, write through a raw pointer and cut the buffer to the length used.
 * Bad input never stops a conversion except when half a pair ends it; other faults give a
 * substitute or nothing. encodable looks up the same entries as encode but also refuses characters
 * that would read back differently.
 */
#include "Cp932Table.h"

#include <algorithm>

namespace faruna::cp932 {

using namespace table;

namespace {

std::uint16_t bmpEntry(char16_t code)
{
    // Block numbers are shifted by one to keep 0 for "no block": U+3042 looks in page 0x30, then
    // at cell 0x42.
    const int block = PageBlocks[code >> 8];
    return block == 0 ? Substituted : Blocks[block - 1][code & 0xFF];
}

bool droppedAbove(char32_t code)
{
    const auto *end = DroppedAbove + DroppedAboveCount;
    // Finds the first range that starts above code; only the range just before it can contain
    // code. At the first range there is none before, so range[-1] must not be read.
    const auto *range = std::upper_bound(
        DroppedAbove, end, code, [](char32_t c, const char32_t(&r)[2]) { return c < r[0]; });
    return range != DroppedAbove && code <= range[-1][1];
}

bool oneWay(char32_t code)
{
    return std::binary_search(OneWay, OneWay + OneWayCount, code);
}

} // namespace

QString decode(QByteArrayView bytes, bool *error)
{
    // Never more characters than bytes: a pair gives one, a lead before a byte that cannot
    // follow it gives one for itself.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    char16_t *const start = out;
    bool bad = false;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const auto byte = std::uint8_t(bytes[i]);
        const int row = LeadRows[byte];
        if (row < 0) {
            *out++ = SingleBytes[byte];
            // One bit per byte value: byte 0x85 (133) is bit 5 of word 4.
            bad = bad || (SingleByteErrors[byte / 32] >> (byte % 32) & 1);
            ++i;
            continue;
        }
        if (i + 1 == size) {
            bad = true; // the lead byte waits for a second byte that never comes
            break;
        }
        const char16_t c = Pairs[row][std::uint8_t(bytes[i + 1])];
        if (c == NotATrail) {
            *out++ = SingleSubstitute;
            bad = true;
            // Steps over the lead alone, so the second byte is read again and may itself start a
            // pair.
            ++i;
            continue;
        }
        *out++ = c;
        // An unassigned pair is an error, yet both bytes are consumed, unlike the case above.
        bad = bad || c == Unassigned;
        i += 2;
    }
    text.truncate(out - start);
    if (error)
        *error = bad;
    return text;
}

QByteArray encode(QStringView text)
{
    // Two bytes per UTF-16 unit is enough, since a surrogate pair takes two units and gives at
    // most two bytes.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char *out = bytes.data();
    char *const start = out;
    const auto putPair = [&out](std::uint16_t pair) {
        *out++ = char(pair >> 8);
        *out++ = char(pair & 0xFF);
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 == size)
                break; // the converter waits for the second half
            const char16_t next = text[i + 1].unicode();
            if (QChar::isLowSurrogate(next)) {
                // Both halves are consumed here, even when the character is dropped and writes
                // nothing.
                ++i;
                if (!droppedAbove(QChar::surrogateToUcs4(unit, next)))
                    putPair(Substitute);
            } else {
                // The unit after a lone first half is not consumed; the next round converts it by
                // itself.
                putPair(Substitute);
            }
            continue;
        }
        if (QChar::isLowSurrogate(unit)) {
            putPair(Substitute);
            continue;
        }
        const std::uint16_t entry = bmpEntry(unit);
        if (entry == Dropped)
            continue;
        // Dropped and Substituted are both above 0xFF, so they must be handled before the size
        // test, or the markers would be written as byte pairs.
        if (entry == Substituted)
            putPair(Substitute);
        else if (entry <= 0xFF)
            *out++ = char(entry);
        else
            putPair(entry);
    }
    bytes.truncate(out - start);
    return bytes;
}

bool encodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // No character beyond the Basic Multilingual Plane has bytes, and half a pair is none.
        if (QChar::isSurrogate(unit))
            return false;
        const std::uint16_t entry = bmpEntry(unit);
        // A one-way character does have bytes, but they decode to another character, so having an
        // entry is not enough.
        if (entry == Substituted || entry == Dropped || oneWay(unit))
            return false;
    }
    return true;
}

} // namespace faruna::cp932
