#pragma once
// Writing the headless screen to a PNG file.

#include "platform/windows.h"

#include <string>

namespace quillet::platform {

// Writes a 32-bit 0x00RRGGBB block as an 8-bit RGB PNG; false when the file cannot be written.
bool writeScreenPng(const PixelBlock& screen, const std::string& path);

} // namespace quillet::platform
