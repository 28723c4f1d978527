#pragma once
// SDL's audio functions, from the SDL library loaded when the first sound device opens. The
// members carry SDL's own names and types.

#include <SDL.h>

namespace faruna {

struct SdlLibrary
{
    // The loaded library, nullptr when it cannot be loaded on this machine (then no sound plays,
    // as with a machine without a sound device). Loaded once, on the first call.
    static const SdlLibrary *get();

    decltype(&::SDL_SetHint) SDL_SetHint = nullptr;
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem = nullptr;
    decltype(&::SDL_OpenAudioDevice) SDL_OpenAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) SDL_PauseAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) SDL_CloseAudioDevice = nullptr;
    decltype(&::SDL_RWFromConstMem) SDL_RWFromConstMem = nullptr;
    decltype(&::SDL_LoadWAV_RW) SDL_LoadWAV_RW = nullptr;
    decltype(&::SDL_FreeWAV) SDL_FreeWAV = nullptr;
    decltype(&::SDL_BuildAudioCVT) SDL_BuildAudioCVT = nullptr;
    decltype(&::SDL_ConvertAudio) SDL_ConvertAudio = nullptr;
};

} // namespace faruna
