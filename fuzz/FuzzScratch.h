#pragma once
// One scratch folder per fuzzing process, removed when the fuzzer ends, holding whatever the target
// writes. The program's folder of live windows and its user data are pointed inside it, so that a
// fuzzer never meets the windows or the files of a game or another run.

#include "platform/files.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace quillet::fuzz {

// The folder in the device's form, made on the first call.
inline const std::u16string &scratchFolder() {
    static const std::u16string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillet-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        static const std::string made = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        ::setenv("QUILLET_RUNTIME_DIR", (made + "/runtime").c_str(), 1);
        ::setenv("QUILLET_DATA_DIR", (made + "/data").c_str(), 1);
        return platform::devicePath(made);
    }();
    return folder;
}

} // namespace quillet::fuzz
