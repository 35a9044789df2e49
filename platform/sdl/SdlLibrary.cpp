/*
 * Opens the SDL2 shared library at run time and fills a table with the address of each call named
 * in QUILLET_SDL_FUNCTIONS. The work is done on the first request, and the table or the failure
 * text is kept for later ones.
 */
#include "platform/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include <string>

namespace quillet::platform {

const SdlLibrary *loadSdlLibrary(const char **error) {
    // Static, so that the pointer handed out through error stays good after the return.
    static std::string failure;
    // A static's initialiser runs once, so a failed load is not tried again.
    static const SdlLibrary *library = []() -> const SdlLibrary * {
        static SdlLibrary calls;
        // Never closed: SDL keeps threads and handlers of its own until the process ends.
        void *handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char *why = dlerror();
            failure = std::string("cannot load SDL2 (") + (why ? why : "unknown error") + ")";
            return nullptr;
        }
// Returns at the first missing call, so callers get a complete table or none.
#define QUILLET_SDL_FIND(name)                                                                               \
    calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(handle, #name));                               \
    if (!calls.name) {                                                                                       \
        failure = "cannot load SDL2 (" #name " is missing)";                                                 \
        return nullptr;                                                                                      \
    }
        QUILLET_SDL_FUNCTIONS(QUILLET_SDL_FIND)
#undef QUILLET_SDL_FIND
        return &calls;
    }();
    if (!library && error)
        *error = failure.c_str();
    return library;
}

} // namespace quillet::platform
