#pragma once
// Small helpers shared by the image tests: watching the message box, and temporary files.

#include "image/Image.h"
#include "image/ImageServices.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

// Records every message the image code would show, for the lifetime of the object.
class MessageLog {
public:
    MessageLog() {
        quillet::setUserMessageHook(
            [this](std::u16string_view text, std::u16string_view caption, quillet::MessageIcon icon) {
                messages.push_back({std::u16string(text), std::u16string(caption), icon});
            });
    }
    ~MessageLog() { quillet::setUserMessageHook({}); }
    struct Message {
        std::u16string text, caption;
        quillet::MessageIcon icon;
    };
    std::vector<Message> messages;
    size_t count(std::u16string_view text) const {
        size_t n = 0;
        for (const auto &m : messages)
            n += m.text == text;
        return n;
    }
};

// A fresh folder under the build tree for one test.
inline std::filesystem::path scratchFolder(const std::string &name) {
    auto dir = std::filesystem::path(QUILLET_BINARY_DIR) / "test-scratch" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeFile(const std::filesystem::path &path, const std::vector<uint8_t> &bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::u16string u16(const std::filesystem::path &p) {
    const std::string s = p.string();
    return std::u16string(s.begin(), s.end());
}

// Every pixel of an image as 0x00RRGGBB rows (16-bit pixels as stored, widened to 32).
inline std::vector<uint32_t> pixelsOf(const quillet::Image &image) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x)
            out.push_back(image.pixel(x, y));
    return out;
}

} // namespace testing_support
