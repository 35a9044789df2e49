#pragma once

#include <libopenmpt/libopenmpt.h>

namespace quillet::platform {

// The module player's calls the speaker makes. The library is opened when music first plays, not
// when the program starts: most pages never play music, and the player with the decoders it brings
// is the largest set of libraries the program has, and the slowest to load.
// clang-format off
#define QUILLET_MUSIC_FUNCTIONS(X) \
    X(openmpt_error_func_ignore) \
    X(openmpt_log_func_silent) \
    X(openmpt_module_create_from_memory2) \
    X(openmpt_module_ctl_set_integer) \
    X(openmpt_module_destroy) \
    X(openmpt_module_read_interleaved_stereo) \
    X(openmpt_module_set_repeat_count)
// clang-format on

struct MusicLibrary {
#define QUILLET_MUSIC_POINTER(name) decltype(&::name) name = nullptr;
    QUILLET_MUSIC_FUNCTIONS(QUILLET_MUSIC_POINTER)
#undef QUILLET_MUSIC_POINTER
};

// The loaded library with every call found, or nullptr when it cannot be loaded (the music stays
// silent then). Loaded once, from any thread; later calls give the same answer.
const MusicLibrary *loadMusicLibrary();

// Whether the library has been asked for in this process, without asking for it.
bool musicLibraryRequested();

} // namespace quillet::platform
