/*
 * Converts text between UTF-8 bytes and 16-bit strings, one code point at a time. Decoding does
 * not fail: a byte that begins no valid sequence becomes the Latin-1 character of the same value.
 * Encoding joins surrogate pairs and puts U+FFFD for a lone surrogate. A round trip therefore
 * repairs bad input and does not preserve it: a lone byte E9 decodes to U+00E9 and encodes as C3
 * A9.
 */
#include "platform/files.h"

namespace quillet::platform {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Writes one or two units and returns the position after them. The caller provides the room and
// has already ruled out surrogates and values above 0x10FFFF.
char16_t *appendCodePoint(char16_t *dst, char32_t cp) {
    if (cp < 0x10000) {
        *dst++ = static_cast<char16_t>(cp);
    } else {
        // U+1F600 leaves 0xF600 here; its upper ten bits (0x3D) give 0xD83D and its lower ten
        // (0x200) give 0xDE00.
        cp -= 0x10000;
        *dst++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *dst++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return dst;
}

// U+20AC, for example, takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::u16string fromUtf8(std::string_view bytes) {
    // Every byte gives at most one 16-bit unit (a 4-byte sequence gives two), so the result never
    // needs more room than the input; plain ASCII, the bulk of every template, is copied in runs.
    std::u16string out(bytes.size(), u'\0');
    char16_t *dst = out.data();
    size_t i = 0;
    while (i < bytes.size()) {
        while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
            *dst++ = static_cast<unsigned char>(bytes[i++]);
        if (i == bytes.size())
            break;
        const auto c = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t cp = 0;
        // The smallest code point that needs this length. It exposes overlong forms: C0 80 yields
        // 0, below 0x80, and is refused.
        char32_t minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2, cp = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, cp = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, cp = c & 0x07, minimum = 0x10000;
        }
        // The length is tested before any continuation byte is read, so a sequence cut off by the
        // end of the input is not read past it.
        bool valid = length > 0 && i + length <= bytes.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = isContinuation(next);
            cp = (cp << 6) | (next & 0x3F);
        }
        valid = valid && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (valid) {
            dst = appendCodePoint(dst, cp);
            i += length;
        } else {
            *dst++ = c; // Latin-1
            // Only the lead byte is consumed, so the bytes after it are examined afresh and may
            // start a valid sequence.
            ++i;
        }
    }
    // Multi-byte sequences used fewer units than bytes; this cuts off the unused zeros.
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

} // namespace quillet::platform
