#pragma once
// Code page 932 conversion from tables that the build makes from Qt's ICU converter for
// "windows-31j" (tools/cp932gen), so every text converts exactly as that converter converts it,
// byte for byte and substitute for substitute, without opening the converter at run time.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace faruna::cp932 {

// The text of bytes. A byte the code page lacks reads as U+001A, an unassigned pair as U+FFFD,
// a lead byte before a byte that cannot follow it as U+001A with that byte read on its own, and
// a lead byte at the very end as nothing. error, when given, says whether any of that happened.
QString decode(QByteArrayView bytes, bool *error = nullptr);

// The bytes of a text. A character the code page lacks, and half a surrogate pair, become the
// substitute bytes FC FC; a few characters (variation selectors, ...) become nothing, and so
// does the first half of a pair at the very end.
QByteArray encode(QStringView text);

// Whether every character of text has bytes that read back as that same character.
bool encodable(QStringView text);

// The generated data (Cp932TableData.cpp in the build folder).
namespace table {

// Per byte: the character it reads as, or LeadByte when it starts a pair.
constexpr char16_t LeadByte = 0xFFFF;
extern const char16_t SingleBytes[256];
// Bytes that read as the substitute, one bit per byte.
extern const std::uint32_t SingleByteErrors[8];
// Per byte: its row in Pairs when it is a lead byte, else -1.
extern const std::int8_t LeadRows[256];
extern const int LeadCount;
// Per lead byte and second byte: the character, Unassigned (reads as U+FFFD), or NotATrail
// (the lead reads as SingleSubstitute and the second byte is read again on its own).
constexpr char16_t Unassigned = 0xFFFD;
constexpr char16_t NotATrail = 0xFFFF;
extern const char16_t Pairs[][256];
extern const char16_t SingleSubstitute;

// Per character of the Basic Multilingual Plane, through PageBlocks[code >> 8] (0 for a page
// whose characters are all substituted, else the block's index + 1) and then the block: the
// byte (up to 0xFF), the pair of bytes (lead << 8 | second), Substituted or Dropped.
constexpr std::uint16_t Substituted = 0xFFFF;
constexpr std::uint16_t Dropped = 0xFFFE;
extern const std::uint8_t PageBlocks[256];
extern const std::uint16_t Blocks[][256];
// The two substitute bytes, first << 8 | second.
extern const std::uint16_t Substitute;
// Characters whose bytes read back as another character, in rising order (then an end mark).
extern const char32_t OneWay[];
extern const int OneWayCount;
// Ranges of characters beyond the Basic Multilingual Plane that become nothing, in rising
// order (then an end mark); every other one is substituted.
extern const char32_t DroppedAbove[][2];
extern const int DroppedAboveCount;

} // namespace table

} // namespace faruna::cp932
