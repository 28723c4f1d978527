#pragma once
// Where the panel window stood, as the settings file keeps it: left and top edge in twips.

#include <cstdint>

namespace faruna {

struct FormInfo
{
    std::int32_t left = 0; // twips
    std::int32_t top = 0;  // twips
};

} // namespace faruna
