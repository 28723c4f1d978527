#pragma once
// The ticket-number captions over the eighteen fare slots, for each numbering style the options
// offer: from 1, from 0, or a first slot marked by a word ("券なし") and numbers from 1 or 2.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace faruna {

constexpr int SeirikenStyleCount = 12; // styles 0..11

// What one run of the label routine writes. Index 1..18 is the slot; a slot without a caption
// keeps the one it had.
struct SeirikenCaptions
{
    std::array<std::optional<QString>, 19> caption;
    double slot1PointSize = 14; // points
};

// The number as the label shows it: at least two digits when leadingZeros, then full width
// (1 becomes "１").
QString seirikenNumberText(int number, bool leadingZeros);

// The word that marks slot 1 in a style: "な し", "無 券", "券なし", "券無し" or blank; for a
// style below 2 none (slot 1 carries a number).
std::optional<QString> seirikenSlot1Word(std::int16_t style);

// The captions for a style (0..11; others write no numbers) and the leading-zero flag
// (any value but 0 turns leading zeros on).
SeirikenCaptions seirikenCaptions(std::int16_t style, std::int16_t leadingZero);

} // namespace faruna
