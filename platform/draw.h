#pragma once
// Drawing into pixel memory that someone else owns: an image's own pixels, a window's back buffer or
// the whole display. The program writes most pixels itself; this context adds what it does not draw
// by hand: text in system fonts, outlines and fills with pens and brushes, the inverting mode, pixel
// reads and copies between pictures of either format.
//
// Colours are 0x00RRGGBB everywhere. Rectangles include left and top and exclude right and bottom.
// Coordinates beyond a million pixels either way are taken as a million, which keeps every sum safe.
// Shapes are drawn without anti-aliasing, so a 16-bit and a 32-bit picture get the same pixels (after
// reduction to RGB565) and the inverting mode is its own undo. Text is anti-aliased with fixed font
// options, so the same build always gives the same pixels.

#include "platform/pixels.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillet::platform {

// Bytes per row of a picture `width` pixels wide that the drawing context accepts: rows are padded
// to a multiple of 4 bytes, so 16-bit pictures of odd width carry two spare bytes. Negative when
// the width is not usable.
int pixelPitch(PixelFormat format, int width);

// Starts finding the installed fonts, which the font library does on a thread of its own, so that
// the first text drawn later does not wait for all of it. Optional; call it early on the thread that
// draws.
void warmUpFonts();

struct Point {
    int x = 0;
    int y = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

struct Pen {
    std::uint32_t colour = 0;
    int width = 1;       // 0 or less draws one pixel wide
    bool visible = true; // false: shapes get no outline
};

struct Brush {
    std::uint32_t colour = 0;
    bool solid = false; // false: the hollow brush, shapes are not filled
};

enum class TextAlign { Left = 0, Centre = 1, Right = 2 };

// A system font by its attributes. `height` is the line height in pixels (ascent plus descent);
// `weight` 400 is normal and 700 bold; an empty face means "Arial". A face that is not installed is
// replaced by the nearest installed one. A height outside 1..1024 cannot be made and gives the stock
// font (kStockFont) instead.
struct FontSpec {
    int height = 16;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    std::u16string face;

    // Empty face made "Arial", and the face cut to 31 characters: the form a selected font reports.
    FontSpec normalised() const;
    bool operator==(const FontSpec &) const = default;
};

extern const FontSpec kStockFont;

struct TextSize {
    int width = 0;
    int height = 0;
};

class DrawContext {
public:
    // A context over pixel memory that stays owned by the caller and must outlive the context. The
    // pixels must be aligned to 4 bytes, the pitch at least pixelPitch(format, width) and a multiple of
    // 4. Null on bad arguments.
    static std::unique_ptr<DrawContext> over(void *pixels, int width, int height, int pitch,
                                             PixelFormat format);
    ~DrawContext();
    DrawContext(const DrawContext &) = delete;
    DrawContext &operator=(const DrawContext &) = delete;

    void *pixels() const { return memory.pixels; }
    int width() const { return memory.width; }
    int height() const { return memory.height; }
    int pitch() const { return memory.pitch; }
    PixelFormat format() const { return memory.format; }

    // Tools. A new context has a black one-pixel pen, a hollow brush, white text, the font "Arial"
    // at 16 pixels and the inverting mode off.
    void setPen(const Pen &pen) { currentPen = pen; }
    const Pen &pen() const { return currentPen; }
    void setBrush(const Brush &brush) { currentBrush = brush; }
    const Brush &brush() const { return currentBrush; }
    void setTextColour(std::uint32_t colour) { currentTextColour = colour & 0xFFFFFF; }
    std::uint32_t textColour() const { return currentTextColour; }
    // Inverting mode: shapes and lines invert every pixel they cover instead of painting pen and
    // brush colours, so drawing the same shape twice gives back the original pixels. Text is not
    // affected.
    void setInverting(bool on) { invertingOn = on; }
    bool inverting() const { return invertingOn; }

    // Selects a font; the attributes reported afterwards are spec.normalised(), or kStockFont when
    // the font could not be made. Fonts are made once per set of attributes and kept for reuse.
    void setFont(const FontSpec &spec);
    const FontSpec &font() const { return currentFont; }
    // The selected font has exactly these attributes (an empty face meaning "Arial").
    bool fontMatches(const FontSpec &spec) const { return currentFont == spec.normalised(); }

    // Shapes: filled with the brush when it is solid, outlined with the pen when it is visible; the
    // pen runs along the inside of the rectangle or the ellipse's box.
    void rectangle(const Rect &box);
    void ellipse(const Rect &box);
    // A polygon through the centres of the given pixels, filled by the even-odd rule, outlined with
    // the pen along its closed edges. Fewer than two points draw nothing.
    void polygon(std::span<const Point> points);
    // A line with the pen from one pixel to the other, both included.
    void line(Point from, Point to);
    // Fills the rectangle with a colour, ignoring pen, brush and inverting mode.
    void fillRect(const Rect &box, std::uint32_t colour);

    // Text in the text colour with a transparent background. At a point: one line whose top-left is
    // (x, y). In a box: broken at word boundaries to the box's width, each line aligned, starting at
    // the box's top, and nothing drawn outside the box. "\n" starts a new line in both, and the text
    // ends at its first zero character.
    void drawText(int x, int y, std::u16string_view text);
    void drawTextInBox(const Rect &box, std::u16string_view text, TextAlign align);
    // Size of the text as drawText would draw it, and as drawTextInBox would break it at `width`.
    TextSize measureText(std::u16string_view text);
    TextSize measureTextInBox(int width, std::u16string_view text);

    // 0x00RRGGBB at a pixel (16-bit channels widened by repeating their top bits), or none outside.
    std::optional<std::uint32_t> pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t colour);

    // Copies from another context (or this one) of either format; everything is clipped to both
    // pictures. A 32-bit colour reduced to 16 bits keeps its top 5, 6 and 5 bits.
    void copyFrom(const DrawContext &source, int x, int y, const Rect &from);
    // The same, leaving out every source pixel equal to the key (compared in the source's format).
    void copyKeyedFrom(const DrawContext &source, int x, int y, const Rect &from, std::uint32_t key);
    // Scales `from` over `to` taking the nearest source pixel; a key, when given, is left out.
    void stretchFrom(const DrawContext &source, const Rect &to, const Rect &from,
                     std::optional<std::uint32_t> key = std::nullopt);

private:
    struct Memory {
        void *pixels;
        int width;
        int height;
        int pitch;
        PixelFormat format;
    };
    struct Cairo;
    struct Token {
        explicit Token() = default;
    };

public:
    // Only over() can make the token; the constructor is public for std::make_unique.
    DrawContext(Token, const Memory &memory, std::unique_ptr<Cairo> cairo);

private:
    enum class Shape { Rectangle, Ellipse, Polygon, Line };
    void drawShape(Shape shape, std::span<const Point> points);
    void paintMask(const Rect &area);
    void prepareLayout(std::u16string_view text, int wrapWidth, TextAlign align);
    void showLayout(int x, int y, const Rect *clip);
    void blit(const DrawContext &source, const Rect &to, const Rect &from, std::optional<std::uint32_t> key);

    Memory memory;
    std::unique_ptr<Cairo> cairo;
    Pen currentPen;
    Brush currentBrush;
    std::uint32_t currentTextColour = 0xFFFFFF;
    bool invertingOn = false;
    FontSpec currentFont;
};

} // namespace quillet::platform
