// qtool gif FILE [--png PREFIX] [--bpp 16]: every frame of a GIF as our decoder makes it.
#include "image/GifDecoder.h"
#include "platform/files.h"
#include "tools/QtoolCommand.h"
#include "tools/QtoolImage.h"

#include <cstdio>

namespace {

constexpr const char *kUsage = "gif FILE [--png PREFIX] [--bpp 16]";

int runGif(const std::vector<std::string> &args) {
    using namespace quillet;
    qtool::ImageArguments a;
    if (!qtool::parseImageArguments(args, kUsage, a))
        return 2;
    Image::setDisplayDepth(a.sixteen ? 16 : 32);
    std::vector<Image> frames;
    if (!decodeGifFile(platform::devicePath(a.file), frames, false, a.sixteen))
        return 1;
    std::printf("size %d %d\n", frames.empty() ? 0 : frames[0].width(),
                frames.empty() ? 0 : frames[0].height());
    std::printf("frames %zu\n", frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const Image &f = frames[i];
        std::printf("frame %zu delay %.2f key ", i, double(f.frameDelay));
        if (f.transparentColor == kNoColour)
            std::printf("none\n");
        else
            std::printf("%06X\n", unsigned(f.transparentColor));
    }
    if (!a.png.empty())
        for (size_t i = 0; i < frames.size(); ++i)
            if (!qtool::writeImagePng(frames[i], a.png + "-" + std::to_string(i) + ".png"))
                return 1;
    return frames.empty() ? 1 : 0;
}

} // namespace

QTOOL_COMMAND(gif, "gif FILE [--png PREFIX] [--bpp 16]  size, frames, delays and keys of a GIF", runGif);
