/*
 * Measures labels and shrinks font sizes until they fit. Advance widths come from a context over a
 * single pixel that serves only to hold the font; ink boxes come from drawing the texts into a
 * scratch bitmap and scanning it. The fitting methods take the size down one step at a time and
 * measure again at each step. Where nothing can be measured, they count a width as 0 and missing
 * ink as fitting.
 */
#include "framework/TextRuler.h"

#include <algorithm>

namespace quillet {

namespace {
// A pixel counts as ink from a quarter of the text colour on: fainter edges do not read as a stroke.
constexpr std::uint32_t kInkLevel = 0x40;
} // namespace

TextRuler::TextRuler() : dc(platform::DrawContext::over(&pixel, 1, 1, 4, platform::PixelFormat::Xrgb8888)) {}

TextRuler::~TextRuler() = default;

// Uses dc without a check, so the caller makes sure that it exists. The font stays selected
// between calls and is set again only when it does not match.
void TextRuler::select(std::int32_t size) {
    platform::FontSpec font;
    font.height = size;
    if (!dc->fontMatches(font))
        dc->setFont(font);
}

std::optional<int> TextRuler::width(std::u16string_view text, std::int32_t size) {
    if (!dc)
        return std::nullopt;
    select(size);
    return dc->measureText(text).width;
}

std::optional<TextRuler::Ink> TextRuler::ink(std::u16string_view text, std::int32_t size) {
    return ink(std::vector<std::u16string_view>{text}, size);
}

std::optional<TextRuler::Ink> TextRuler::ink(const std::vector<std::u16string_view> &texts,
                                             std::int32_t size) {
    // A size below 1 would leave the scratch bitmap without rows.
    if (!dc || size < 1)
        return std::nullopt;
    // Room for the widest of the texts and for strokes that reach out of the line box on either side.
    int widest = 0;
    for (std::u16string_view text : texts)
        widest = std::max(widest, width(text, size).value_or(0));
    // With size 10 and a widest text of 40 the bitmap is 60 by 30 and the drawing point is (10,
    // 10), so strokes up to 10 pixels left of or above that point are still seen.
    const int margin = size, w = widest + 2 * margin, h = 3 * size;
    std::vector<std::uint32_t> pixels(size_t(w) * size_t(h));
    auto scratch = platform::DrawContext::over(pixels.data(), w, h, 4 * w, platform::PixelFormat::Xrgb8888);
    if (!scratch)
        return std::nullopt;
    platform::FontSpec font;
    font.height = size;
    scratch->setFont(font);
    scratch->setTextColour(0xFFFFFF);
    for (std::u16string_view text : texts)
        scratch->drawText(margin, margin, text);
    std::optional<Ink> found;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // White text on zeroed pixels makes the lowest byte a measure of coverage, so one
            // channel is enough.
            if ((pixels[size_t(y) * size_t(w) + size_t(x)] & 0xFF) < kInkLevel)
                continue;
            if (!found)
                found = Ink{x, y, x + 1, y + 1};
            found->left = std::min(found->left, x);
            found->top = std::min(found->top, y);
            found->right = std::max(found->right, x + 1);
            found->bottom = std::max(found->bottom, y + 1);
        }
    // Moves the origin to the drawing point: with a margin of 10, column 12 becomes 2 and column 9
    // becomes -1.
    if (found) {
        found->left -= margin;
        found->right -= margin;
        found->top -= margin;
        found->bottom -= margin;
    }
    return found;
}

std::int32_t TextRuler::fitWidth(std::int32_t size, int room,
                                 const std::vector<std::u16string_view> &labels) {
    // Stops at 1 whether or not the labels fit there; a size of 1 or less comes back unchanged.
    for (; size > 1; --size) {
        bool fits = true;
        for (std::u16string_view label : labels)
            fits = fits && width(label, size).value_or(0) <= room;
        if (fits)
            break;
    }
    return size;
}

std::int32_t TextRuler::fitInk(std::int32_t size, int room, const std::vector<std::u16string_view> &labels) {
    for (; size > 1; --size) {
        // Height is judged over all labels together because they share one drawing point: inks
        // from 2 to 8 and from 5 to 11 are 6 high each but need 9. Width is judged label by label.
        const std::optional<Ink> all = ink(labels, size);
        bool fits = !all || all->height() <= room;
        for (std::u16string_view label : labels) {
            const std::optional<Ink> one = ink(label, size);
            fits = fits && (!one || one->width() <= room);
        }
        if (fits)
            break;
    }
    return size;
}

} // namespace quillet
