#pragma once
// A rectangle of a 2D scene: a picture or a plain colour, an optional border, a text in a system font
// or a bitmap font, a normal and a bright look chosen by its status, and optional key hints.

#include "scene/GuiType.h"
#include "scene/Node.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

class BitmapFont;
class Image;
class Texture;

// The stored form of a sprite text: backslash-n becomes a line break ("\n\r") and "^c" becomes ": ",
// neither changing the length.
std::u16string spriteMarkup(std::u16string_view text);

class Sprite : public Node {
public:
    Sprite(int32_t x, int32_t y, int32_t width, int32_t height);

    void setText(std::u16string_view value, bool force);
    const std::u16string &text() const { return textBuffer; }
    int32_t textCapacity() const { return capacity; }
    void setFontName(std::u16string_view face) { fontName = std::u16string(face); }
    void setTextures(Texture *normal, Texture *bright, int32_t cx, int32_t cy, int32_t cw, int32_t ch);
    // Resizes each texture of another size to the sprite's size; the cached texture itself changes.
    void fitTextures();
    std::unique_ptr<Sprite> clone() const;
    void setPosition(int32_t nx, int32_t ny) {
        x = nx;
        y = ny;
    }
    // Into the image's pixels (system-font text through its drawing context). The stamp lets a
    // texture shared by several sprites advance once per frame.
    void draw(Image &target, int32_t atX, int32_t atY, float elapsed, uint32_t stamp);

    Texture *texture = nullptr, *brightTexture = nullptr; // owned by the image cache
    int32_t clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    int32_t color = -1, colorBright = -1;
    int32_t frame = -1, frameBright = -1;
    int32_t textSize = 16;
    int32_t textWeight = 400;
    uint32_t textColor = 0xFFFFFF, textColorBright = 0xFFFFFF;
    int32_t textAlignment = 0;
    uint8_t textItalic = 0, textUnderline = 0;
    int32_t textOffsetX = 0, textOffsetY = 0;
    uint8_t textFormatted = 1;
    GuiType guiType = GuiType::Plain;
    BitmapFont *bitmapFont = nullptr, *bitmapFontBright = nullptr; // owned by the page
    char16_t index = 0, index2 = 0;
    int32_t indexOffsets = -1; // x + 10000 in the high 16 bits, y + 10000 in the low 16 bits
    std::optional<std::u16string> guiString;
    std::optional<std::u16string> fontName; // none: Arial

private:
    void drawText(Image &target, int32_t atX, int32_t atY);

    int32_t capacity = 5; // units, terminator included
    std::u16string textBuffer;
};

// Index offsets packed as the templates give them.
constexpr int32_t packOffsets(int32_t dx, int32_t dy) {
    return int32_t((uint32_t(dx + 10000) << 16) | uint32_t((dy + 10000) & 0xFFFF));
}
// -1, the value of a sprite that never had offsets, stands for none rather than for (55535, 55535).
constexpr int32_t offsetXOf(int32_t packed) {
    return packed == -1 ? 0 : int32_t(uint32_t(packed) >> 16) - 10000;
}
constexpr int32_t offsetYOf(int32_t packed) {
    return packed == -1 ? 0 : int32_t(uint32_t(packed) & 0xFFFF) - 10000;
}

} // namespace quillet
