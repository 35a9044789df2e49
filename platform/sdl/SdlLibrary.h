#pragma once

#include <SDL.h>

namespace quillet::platform {

// The SDL calls the window and the system sound make. The library is opened when one of them is
// first wanted, not when the program starts: a headless run never needs it, and loading it with
// the display, sound and input libraries it brings costs more than the rest of a headless start.
// clang-format off
#define QUILLET_SDL_FUNCTIONS(X) \
    X(SDL_CloseAudioDevice) \
    X(SDL_CreateRenderer) \
    X(SDL_CreateSystemCursor) \
    X(SDL_CreateTexture) \
    X(SDL_CreateWindow) \
    X(SDL_Delay) \
    X(SDL_DestroyRenderer) \
    X(SDL_DestroyTexture) \
    X(SDL_DestroyWindow) \
    X(SDL_FreeCursor) \
    X(SDL_GetDisplayUsableBounds) \
    X(SDL_GetError) \
    X(SDL_GetTicks) \
    X(SDL_InitSubSystem) \
    X(SDL_OpenAudioDevice) \
    X(SDL_PauseAudioDevice) \
    X(SDL_PollEvent) \
    X(SDL_QuitSubSystem) \
    X(SDL_RaiseWindow) \
    X(SDL_RenderClear) \
    X(SDL_RenderCopy) \
    X(SDL_RenderCopyEx) \
    X(SDL_RenderPresent) \
    X(SDL_RestoreWindow) \
    X(SDL_SetCursor) \
    X(SDL_SetWindowSize) \
    X(SDL_SetWindowTitle) \
    X(SDL_ShowMessageBox) \
    X(SDL_UpdateTexture)
// clang-format on

struct SdlLibrary {
#define QUILLET_SDL_POINTER(name) decltype(&::name) name = nullptr;
    QUILLET_SDL_FUNCTIONS(QUILLET_SDL_POINTER)
#undef QUILLET_SDL_POINTER
};

// The loaded library with every call found, or nullptr (and `error` says why) when it cannot be
// loaded. Loaded once; later calls give the same answer.
const SdlLibrary *loadSdlLibrary(const char **error = nullptr);

// The loaded library; only once loadSdlLibrary has succeeded.
inline const SdlLibrary &sdl() {
    return *loadSdlLibrary();
}

} // namespace quillet::platform
