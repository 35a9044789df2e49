/*
 * Turns UTF-16 text into single bytes and draws each byte as a cell cut from the font picture.
 * drawLine and drawBox both take the cell size from cellSize and the bytes from bytesOf, then hand
 * them to drawBytes; drawBox first has boxLines split the bytes. The glyph sizes that all of this
 * rests on are set once in fromImage, and stay 0 for an unusable picture.
 */
#include "image/BitmapFont.h"

namespace quillet {

std::unique_ptr<BitmapFont> BitmapFont::create(std::u16string_view picturePath, int32_t columns, int32_t rows,
                                               int32_t caseConvertion, int32_t startCode) {
    Image picture;
    // A failed load still yields a font object: the emptied picture makes fromImage leave
    // glyphCount at 0, and drawBytes then returns at once.
    if (!picture.load(picturePath, true))
        picture.destroy();
    return fromImage(std::move(picture), columns, rows, caseConvertion, startCode);
}

std::unique_ptr<BitmapFont> BitmapFont::fromImage(Image picture, int32_t columns, int32_t rows,
                                                  int32_t caseConvertion, int32_t startCode) {
    auto font = std::make_unique<BitmapFont>();
    font->image = std::move(picture);
    font->columns = columns;
    font->rows = rows;
    font->caseConvertion = caseConvertion;
    font->startCode = startCode;
    if (columns > 0 && rows > 0 && !font->image.empty()) {
        font->glyphCount = columns * rows;
        font->glyphWidth = font->image.width() / columns;
        font->glyphHeight = font->image.height() / rows;
    }
    return font;
}

std::string BitmapFont::bytesOf(std::u16string_view text) const {
    std::string bytes;
    for (char16_t c : text) {
        if (c == 0 || bytes.size() == kMaxBytes)
            break;
        // Codes from 0x100 up become a question mark, so each UTF-16 unit gives exactly one byte;
        // case conversion touches only ASCII letters.
        char byte = c < 0x100 ? char(c) : '?';
        if (caseConvertion == 1 && byte >= 'a' && byte <= 'z')
            byte = char(byte - 'a' + 'A');
        else if (caseConvertion == 2 && byte >= 'A' && byte <= 'Z')
            byte = char(byte - 'A' + 'a');
        bytes.push_back(byte);
    }
    return bytes;
}

int32_t BitmapFont::cellOf(uint8_t byte) const {
    const int32_t cell = int32_t(byte) - startCode;
    return cell < 0 || cell >= glyphCount ? 0 : cell;
}

void BitmapFont::cellSize(int32_t size, int32_t &dw, int32_t &dh) const {
    if (size <= 0 || glyphHeight == 0) {
        dw = glyphWidth;
        dh = glyphHeight;
        return;
    }
    // The width keeps the glyph's proportions, rounded down: a 16 by 32 glyph at size 20 is drawn
    // 10 wide. The product is taken in 64 bits so a large size cannot overflow it.
    dh = size;
    dw = int32_t((int64_t(size) * glyphWidth) / glyphHeight);
}

void BitmapFont::drawBytes(Image &target, int32_t x, int32_t y, std::string_view bytes, int32_t dw,
                           int32_t dh) const {
    // glyphCount is 0 when fromImage got no columns, so this return also keeps the cell arithmetic
    // below from dividing by zero.
    if (glyphCount == 0 || dw <= 0 || dh <= 0)
        return;
    for (char byte : bytes) {
        // A space draws nothing, whatever its cell holds, but still advances x.
        if (byte != ' ') {
            const int32_t cell = cellOf(uint8_t(byte));
            const int32_t sx = (cell % columns) * glyphWidth, sy = (cell / columns) * glyphHeight;
            if (dw == glyphWidth && dh == glyphHeight)
                Image::copy(image, target, x, y, sx, sy, glyphWidth, glyphHeight, false);
            else
                Image::stretch(image, target, x, y, dw, dh, sx, sy, glyphWidth, glyphHeight, false);
        }
        x += dw;
    }
}

void BitmapFont::drawLine(Image &target, int32_t x, int32_t y, std::u16string_view text, int32_t size) const {
    int32_t dw = 0, dh = 0;
    cellSize(size, dw, dh);
    drawBytes(target, x, y, bytesOf(text), dw, dh);
}

std::vector<BitmapFont::Line> BitmapFont::boxLines(const std::string &bytes, int32_t boxWidth,
                                                   int32_t dw) const {
    std::vector<Line> lines;
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        size_t end = i, next = n;
        while (true) {
            if (end == n) {
                next = n;
                break;
            }
            // A forced break is a line feed followed by a carriage return, in that order; both are
            // dropped. A lone line feed stays in the line as a byte.
            if (bytes[end] == '\n' && end + 1 < n && bytes[end + 1] == '\r') {
                next = end + 2;
                break;
            }
            const size_t length = end - i + 1;
            // The first byte of a line is accepted even when wider than the box, so each pass
            // consumes something and the loop ends.
            if (end > i && int64_t(length) * dw > boxWidth) {
                // Break after the last space or control code between the second byte and this one.
                size_t k = end;
                bool found = false;
                while (k > i) {
                    if (uint8_t(bytes[k]) <= 0x20) {
                        found = true;
                        break;
                    }
                    --k;
                }
                if (found) {
                    // The space stays at the end of its line: "AB CD" with 10-wide cells in a box
                    // of 40 overflows at D and splits into "AB " and "CD". Without a space the
                    // line is cut just before the overflowing byte.
                    end = k + 1;
                    next = end;
                } else {
                    next = end;
                }
                break;
            }
            ++end;
        }
        lines.push_back({i, end - i});
        i = next;
    }
    return lines;
}

void BitmapFont::drawBox(Image &target, const TextBox &box, std::u16string_view text, int32_t size,
                         int32_t alignment) const {
    int32_t dw = 0, dh = 0;
    cellSize(size, dw, dh);
    if (dh <= 0)
        return;
    const std::string bytes = bytesOf(text);
    int32_t y = box.top;
    for (const Line &line : boxLines(bytes, box.right - box.left, dw)) {
        // Only a line's top is tested, so the last line drawn may reach below the box.
        if (y >= box.bottom)
            break;
        // Trailing spaces count towards the width, so they shift centred and right-aligned lines
        // to the left.
        const int32_t width = int32_t(line.length) * dw;
        int32_t x = box.left;
        if (alignment == 1)
            x = box.left + ((box.right - width - box.left) >> 1);
        else if (alignment == 2)
            x = box.right - width;
        drawBytes(target, x, y, std::string_view(bytes).substr(line.start, line.length), dw, dh);
        y += dh;
    }
}

} // namespace quillet
