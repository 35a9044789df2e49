// Feeds arbitrary bytes to our GIF decoder, in both depths, and rounds what it gives to a texture:
// it must decode or refuse, never crash, hang or over-allocate.
#include "image/GifDecoder.h"
#include "image/ImageServices.h"
#include "image/Texture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace quillet;
    setUserMessageHook([](std::u16string_view, std::u16string_view, MessageIcon) {});
    Image::setDisplayDepth(16);
    for (bool sixteen : {false, true}) {
        std::vector<Image> frames;
        decodeGif({data, size}, u"fuzz.gif", frames, false, sixteen);
        int64_t pixels = 0;
        for (const Image &f : frames) {
            if (f.width() != frames[0].width() || f.height() != frames[0].height())
                __builtin_trap();
            pixels += int64_t(f.width()) * f.height();
        }
        if (pixels > kMaxGifPixels)
            __builtin_trap();
        // Small animations also go through the power-of-two rounding (stretch and copy).
        if (pixels <= (1 << 20)) {
            auto texture = Texture::fromFrames(std::move(frames), u"fuzz.gif", true, sixteen);
            texture->advance(-1.0f);
            if (!texture->image().empty() && !texture->isPowerOfTwo())
                __builtin_trap();
        }
    }
    return 0;
}
