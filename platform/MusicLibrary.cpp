/*
 * Opens the module player's shared library with dlopen at the first request and resolves its
 * functions by name into one static table, which loadMusicLibrary then hands out on each call.
 */
#include "platform/MusicLibrary.h"

#include <dlfcn.h>

#include <atomic>

namespace quillet::platform {

namespace {

std::atomic<bool> requested{false};

} // namespace

const MusicLibrary *loadMusicLibrary() {
    // Set before the load and whatever its result, so a library that could not be opened counts as
    // requested too.
    requested = true;
    static const MusicLibrary *library = []() -> const MusicLibrary * {
        static MusicLibrary calls;
        // Never closed: a module may still be played from the output thread while the process ends.
        void *handle = dlopen("libopenmpt.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
#define QUILLET_MUSIC_FIND(name)                                                                             \
    calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(handle, #name));                               \
    if (!calls.name)                                                                                         \
        return nullptr;
        // One missing symbol gives up the whole table.
        QUILLET_MUSIC_FUNCTIONS(QUILLET_MUSIC_FIND)
#undef QUILLET_MUSIC_FIND
        return &calls;
    }();
    return library;
}

bool musicLibraryRequested() {
    return requested;
}

} // namespace quillet::platform
