// Feeds arbitrary bytes to our JPEG glue around libjpeg: every damaged file must end as a failed or
// partial load, with nothing leaked and no crash.
#include "image/ImageServices.h"
#include "image/JpegDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace quillet;
    setUserMessageHook([](std::u16string_view, std::u16string_view, MessageIcon) {});
    Image::setDisplayDepth(16);
    for (bool sixteen : {false, true}) {
        Image image;
        const bool ok = decodeJpeg(image, {data, size}, u"fuzz.jpg", sixteen);
        if (ok == image.empty())
            __builtin_trap();
    }
    return 0;
}
