#pragma once
// Where a label's pixels fall when a sprite draws it in the system font: for laying labels out on small
// keys, where the font's line box says too little (capitals reach its top, "_" its bottom).

#include "platform/draw.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace quillet {

class TextRuler {
public:
    // The pixels a text covers, from the point it is drawn at; right and bottom are exclusive.
    struct Ink {
        int left = 0, top = 0, right = 0, bottom = 0;
        int width() const { return right - left; }
        int height() const { return bottom - top; }
    };

    TextRuler();
    ~TextRuler();
    TextRuler(const TextRuler &) = delete;
    TextRuler &operator=(const TextRuler &) = delete;

    // The width a line of the text advances by; none when nothing can measure.
    std::optional<int> width(std::u16string_view text, std::int32_t size);
    // Pixels at least a quarter covered; none when nothing can measure or the text leaves none.
    std::optional<Ink> ink(std::u16string_view text, std::int32_t size);
    // The inks of all the texts drawn at one point, together.
    std::optional<Ink> ink(const std::vector<std::u16string_view> &texts, std::int32_t size);

    // The largest size, at most `size`, at which every label advances at most `room` pixels.
    std::int32_t fitWidth(std::int32_t size, int room, const std::vector<std::u16string_view> &labels);
    // The largest size, at most `size`, at which the ink of every label, drawn at one point, lies in a
    // square of `room` pixels' side. `size` itself when nothing can measure.
    std::int32_t fitInk(std::int32_t size, int room, const std::vector<std::u16string_view> &labels);

private:
    void select(std::int32_t size);

    std::uint32_t pixel = 0;
    std::unique_ptr<platform::DrawContext> dc; // over `pixel`: fonts and widths only
};

} // namespace quillet
