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
    // The depth is set before decoding and comes from the same flag that decodeGifFile receives,
    // so both are given the same choice.
    Image::setDisplayDepth(a.sixteen ? 16 : 32);
    std::vector<Image> frames;
    if (!decodeGifFile(platform::devicePath(a.file), frames, false, a.sixteen))
        return 1;
    // A decode that succeeds with no frames still prints size 0 0 and frames 0, and the last line
    // then turns it into exit code 1.
    std::printf("size %d %d\n", frames.empty() ? 0 : frames[0].width(),
                frames.empty() ? 0 : frames[0].height());
    std::printf("frames %zu\n", frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const Image &f = frames[i];
        std::printf("frame %zu delay %.2f key ", i, double(f.frameDelay));
        // kNoColour marks a frame without a key and is tested first, or it would be printed as if
        // it were a colour.
        if (f.transparentColor == kNoColour)
            std::printf("none\n");
        else
            std::printf("%06X\n", unsigned(f.transparentColor));
    }
    // PREFIX is put before the frame number: --png out gives out-0.png, out-1.png and so on. The
    // first failed write ends the run, leaving the earlier pictures on disk.
    if (!a.png.empty())
        for (size_t i = 0; i < frames.size(); ++i)
            if (!qtool::writeImagePng(frames[i], a.png + "-" + std::to_string(i) + ".png"))
                return 1;
    return frames.empty() ? 1 : 0;
}

} // namespace

QTOOL_COMMAND(
    gif, "gif FILE [--png PREFIX] [--bpp 16]  size, frames, delays and keys of a GIF",
    "Decodes every frame of a GIF as the game does.\n"
    "  size W H                     width and height of the first frame, in pixels\n"
    "  frames N                     how many frames the file holds\n"
    "  frame I delay S key RRGGBB   frame I (from 0), its delay in seconds and its transparent colour\n"
    "                               (none without one)\n"
    "--png PREFIX writes PREFIX-I.png for each frame; --bpp 16 decodes to RGB565 as on the device.\n"
    "exit code 0, 1 when the file cannot be decoded, 2 for wrong arguments\n",
    runGif);
