#pragma once
// Where the content checks find the built GUI folder and put their screenshots.

#include "platform/files.h"

#include <filesystem>
#include <string>

namespace quillet::contentcheck {

inline const std::filesystem::path kGui = std::filesystem::path(QUILLET_BINARY_DIR) / "resources" / "GUI";
inline const std::filesystem::path kShots =
    std::filesystem::path(QUILLET_BINARY_DIR) / "screenshots" / "guiart";

// The GUI folder in the program's own form, with its closing separator.
inline std::u16string guiDeviceFolder() {
    return platform::devicePath(kGui.string()) + u"\\";
}

} // namespace quillet::contentcheck
