#pragma once
// What qtool gif and qtool jpeg share: their arguments and writing a decoded image as PNG.

#include "image/Image.h"
#include "platform/png.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qtool {

struct ImageArguments {
    std::string file;
    std::string png; // empty: no picture written
    bool sixteen = false;
};

// FILE [--png OUT] [--bpp 16|32]; false (after printing the usage) on anything else.
inline bool parseImageArguments(const std::vector<std::string> &args, const char *usage,
                                ImageArguments &out) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--png" && i + 1 < args.size()) {
            out.png = args[++i];
        } else if (args[i] == "--bpp" && i + 1 < args.size() &&
                   (args[i + 1] == "16" || args[i + 1] == "32")) {
            out.sixteen = args[++i] == "16";
        } else if (out.file.empty() && !args[i].empty() && args[i][0] != '-') {
            out.file = args[i];
        } else {
            out.file.clear();
            break;
        }
    }
    if (out.file.empty())
        std::fprintf(stderr, "usage: qtool %s\n", usage);
    return !out.file.empty();
}

inline bool writeImagePng(quillet::Image &image, const std::string &path) {
    const quillet::platform::PixelView view{image.pixels(), image.width(), image.height(), image.pitch(),
                                            image.is16Bit() ? quillet::platform::PixelFormat::Rgb565
                                                            : quillet::platform::PixelFormat::Xrgb8888};
    if (!quillet::platform::writePngFile(path, view)) {
        std::fprintf(stderr, "qtool: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace qtool
