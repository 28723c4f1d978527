/*
 * Loads SDL at run time and fills a table of pointers to its functions, through which callers
 * reach it. The table is handed out only when every function was found, so a caller that has it
 * need not test single members.
 */
#include "SdlLibrary.h"

#include "SharedLibrary.h"

#include <memory>

namespace faruna {

namespace {

std::unique_ptr<SdlLibrary> load()
{
    const SharedLibrary library(FARUNA_SDL_SONAME);
    if (!library.isOpen())
        return nullptr;
    auto sdl = std::make_unique<SdlLibrary>();
    bool complete = true;
    const auto resolve = [&](const char *name, auto &slot) {
        // resolve() stands before the && so that each name is looked up even after an earlier one
        // was missing.
        complete = library.resolve(name, slot) && complete;
    };
    resolve("SDL_SetHint", sdl->SDL_SetHint);
    resolve("SDL_InitSubSystem", sdl->SDL_InitSubSystem);
    resolve("SDL_QuitSubSystem", sdl->SDL_QuitSubSystem);
    resolve("SDL_OpenAudioDevice", sdl->SDL_OpenAudioDevice);
    resolve("SDL_PauseAudioDevice", sdl->SDL_PauseAudioDevice);
    resolve("SDL_CloseAudioDevice", sdl->SDL_CloseAudioDevice);
    resolve("SDL_RWFromConstMem", sdl->SDL_RWFromConstMem);
    resolve("SDL_LoadWAV_RW", sdl->SDL_LoadWAV_RW);
    resolve("SDL_FreeWAV", sdl->SDL_FreeWAV);
    resolve("SDL_BuildAudioCVT", sdl->SDL_BuildAudioCVT);
    resolve("SDL_ConvertAudio", sdl->SDL_ConvertAudio);
    return complete ? std::move(sdl) : nullptr;
}

} // namespace

// A failed load is remembered too: later calls return the same nullptr without another try.
const SdlLibrary *SdlLibrary::get()
{
    // Never freed: the mixer and the synthesiser are static too and may close their devices
    // after this would have gone.
    static const SdlLibrary *const library = load().release();
    return library;
}

} // namespace faruna
