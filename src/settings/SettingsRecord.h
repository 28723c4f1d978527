#pragma once
// The in-memory mirror of the settings file: every option of the options dialog, the control
// panel's state, both window positions, the custom colours and the per-digit settings of the
// eighteen fare digits. It holds values only right after reading and right before writing.
//
// Fields are named after the controls they mirror; arrays are indexed as the controls are, not
// in file order (the file order lives in SettingsFile.cpp). 16-bit values keep the file's
// meaning: Booleans -1/0, check states 0/1/2, list indexes -1 or 0-based.

#include "app/FormInfo.h"
#include "common/Color.h"
#include "operation/CtrlDataInfo.h"

#include <QString>
#include <array>
#include <cstdint>

namespace faruna {

// Block 1.
struct FolderInfo
{
    std::array<QString, 2> Text2; // fare data folder, announcement data folder
};

// Block 2.
struct PanelInfo
{
    std::int16_t Check1 = 1; // ticket-number labels shown
    std::array<OleColor, 3> Command5 = {0x00FFFFFF, 0x00C0FFC0, 0x00C0FFC0}; // OFF, ON1, ON2
    std::int16_t Combo2 = 0;                                                 // ticket-number style
    std::int16_t Check2 = 0; // leading 0 on one digit
    // 0 built-in for all, 1 per state; 7/6 OFF built-in/user, 3/2 ON1, 4/5 ON2.
    std::array<std::int16_t, 8> Option3 = {-1, 0, 0, -1, -1, 0, 0, -1};
    std::array<QString, 3> txtSelectPanel; // picture files for OFF, ON1, ON2
};

// Block 3.
struct DegitInfo
{
    std::array<OleColor, 3> Command8 = {0x00808080, 0x00969696, 0x0072D2F8}; // back, unlit, lit
    std::array<std::int16_t, 5> Check3 = {};                                 // information digits
    std::array<std::int16_t, 5> Combo4 = {};                                 // their digits/column
};

// Block 4.
struct ChimeiInfo
{
    std::array<OleColor, 3> Command9 = {0x00808080, 0x0000FFFF, 0x0000FFFF}; // back, dots, prefix
    std::int16_t Combo3 = -1;                                                // FontMode
    std::int16_t Check4 = 0;                                                 // FontBold
    std::int16_t Combo6 = -1;                                                // TsugiwaMode
    std::int16_t Combo5 = -1;                                                // TsugiwaFontMode
    std::int16_t Check5 = 0;                                                 // TsugiwaBold
};

// Block 5. txtSelectSound has no index 2; that entry is never stored.
struct SoundInfo
{
    std::array<QString, 11> txtSelectSound;
    std::array<std::int16_t, 4> Option2 = {-1, 0, -1, 0}; // 0/1 stepping, 2/3 announcement
    std::array<std::int16_t, 2> Option6 = {0, -1};        // stepping: play to the end / while
    std::array<std::int16_t, 2> Option7 = {-1, 0};        // announcement: to the end / while
    std::int16_t Combo1 = 0;                              // fare-data column of the sound
};

// Block 6.
struct SeirikenInfo
{
    std::int16_t chkUseSeiriPrev = 0;
    QString txtSeiriPlgDir;                           // ticket plug-in file
    std::array<std::int16_t, 3> Option4 = {-1, 0, 0}; // ticket date: each print, route, fixed
    QString Label10;                                  // the fixed date, "yyyy/mm/dd"
};

// One entry of block 11.
struct DegitSetInfo
{
    std::int16_t Shift = 0;
    std::int16_t ZeroMode = 0;
    std::int16_t FillZero = 0;
};

struct SettingsRecord
{
    static constexpr int DegitCount = 18; // Degit(1) to Degit(18); Degit(0) is not stored

    FolderInfo folderInfo;
    PanelInfo panelInfo;
    DegitInfo degitInfo;
    ChimeiInfo chimeiInfo;
    SoundInfo soundInfo;
    SeirikenInfo seirikenInfo;
    CtrlDataInfo ctrlDataInfo;
    FormInfo formInfo;
    std::array<OleColor, 17> CustColors = {};
    std::array<DegitSetInfo, DegitCount> degitSetInfo; // [0] is Degit(1)
};

} // namespace faruna
