#pragma once
// Text drawn from one picture holding a grid of equally sized glyph cells for consecutive character
// codes, each cell blitted with the picture's colour key. Score digits, gauge numbers and titles use
// it.

#include "image/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct TextBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class BitmapFont {
public:
    static constexpr size_t kMaxBytes = 256;

    // A font whose picture cannot be loaded, or with no columns or rows, has glyph sizes 0 and draws
    // nothing visible.
    static std::unique_ptr<BitmapFont> create(std::u16string_view picturePath, int32_t columns, int32_t rows,
                                              int32_t caseConvertion, int32_t startCode);
    // The same over a picture already in memory (the font takes it).
    static std::unique_ptr<BitmapFont> fromImage(Image picture, int32_t columns, int32_t rows,
                                                 int32_t caseConvertion, int32_t startCode);

    // The text as the font's bytes: cut to 256, case converted (1 capitals, 2 small letters).
    std::string bytesOf(std::u16string_view text) const;
    // Cell of one byte: cell 0 for codes outside the font.
    int32_t cellOf(uint8_t byte) const;
    // Drawn cell size for a text size (0: the glyph size).
    void cellSize(int32_t size, int32_t &dw, int32_t &dh) const;

    struct Line {
        size_t start = 0, length = 0;
    };
    // The lines a box of the given width breaks the bytes into (every line, the box's height aside).
    std::vector<Line> boxLines(const std::string &bytes, int32_t boxWidth, int32_t dw) const;

    void drawLine(Image &target, int32_t x, int32_t y, std::u16string_view text, int32_t size) const;
    void drawBox(Image &target, const TextBox &box, std::u16string_view text, int32_t size,
                 int32_t alignment) const;

    int32_t columns = 0, rows = 0;
    int32_t startCode = 32;
    int32_t caseConvertion = 1;
    int32_t glyphCount = 0;
    int32_t glyphWidth = 0, glyphHeight = 0;
    Image image;

private:
    void drawBytes(Image &target, int32_t x, int32_t y, std::string_view bytes, int32_t dw, int32_t dh) const;
};

} // namespace quillet
