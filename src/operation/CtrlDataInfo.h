#pragma once
// What the control panel keeps across runs (block 7 of the settings file): the entry panel last
// sent to the back, the two scroll bars, the late-night and preview switches, the window position.

#include <cstdint>

namespace faruna {

struct CtrlDataInfo
{
    std::int16_t entryPanelIndex = 0; // Frame1 index last double-clicked
    std::int32_t scrollSpeed = 1;     // HScroll1(0), a 16-bit value widened
    std::int32_t scrollInterval = 0;  // HScroll1(1), ms, a 16-bit value widened
    std::int16_t lateNight = 0;       // check state of Check2
    std::int16_t previewOpen = 0;     // check state of Check4
    std::int32_t left = 0;            // twips
    std::int32_t top = 0;             // twips
};

} // namespace faruna
