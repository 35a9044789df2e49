// qtool jpeg FILE [--png OUT] [--bpp 16]: a JPEG as our glue around libjpeg decodes it.
#include "image/JpegDecoder.h"
#include "platform/files.h"
#include "tools/QtoolCommand.h"
#include "tools/QtoolImage.h"

#include <cstdio>

namespace {

constexpr const char *kUsage = "jpeg FILE [--png OUT] [--bpp 16]";

// Returns the command's exit code: 2 for arguments that parseImageArguments refuses, 1 when the
// decode or the PNG write fails. The size line is printed before the PNG is written, so it is
// already out when that write fails.
int runJpeg(const std::vector<std::string> &args) {
    using namespace quillet;
    qtool::ImageArguments a;
    if (!qtool::parseImageArguments(args, kUsage, a))
        return 2;
    // The one flag a.sixteen picks both the shared display depth and the decoder's last argument,
    // so the two must change together. The depth is set before the Image is made.
    Image::setDisplayDepth(a.sixteen ? 16 : 32);
    Image image;
    if (!decodeJpegFile(image, platform::devicePath(a.file), a.sixteen))
        return 1;
    std::printf("size %d %d\n", image.width(), image.height());
    if (!a.png.empty() && !qtool::writeImagePng(image, a.png))
        return 1;
    return 0;
}

} // namespace

QTOOL_COMMAND(jpeg, "jpeg FILE [--png OUT] [--bpp 16]  size of a JPEG, and the picture as PNG",
              "Decodes a JPEG as the game does.\n"
              "  size W H    width and height in pixels\n"
              "--png OUT writes the picture; --bpp 16 decodes to RGB565 as on the device.\n"
              "exit code 0, 1 when the file cannot be decoded, 2 for wrong arguments\n",
              runJpeg);
