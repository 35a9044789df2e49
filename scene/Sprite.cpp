/*
 * Keeps and draws one rectangle of a 2D scene. setText stores the text in its marked-up form,
 * setTextures picks the pictures and the part of them to show, and fitTextures resizes the
 * pictures and goes back through setTextures to renew that part. draw chooses the look by status,
 * then paints picture or fill, border and text in that order, so the text ends on top. Textures
 * and bitmap fonts are borrowed and have to outlive their use here.
 */
#include "scene/Sprite.h"

#include "image/BitmapFont.h"
#include "image/Image.h"
#include "image/Texture.h"
#include "scene/ScreenScale.h"

namespace quillet {

std::u16string spriteMarkup(std::u16string_view text) {
    std::u16string out(text);
    // Writing the test as i + 1 < size keeps an empty text from wrapping below zero. A mark is
    // overwritten in place and its second half skipped, so "a^cb" becomes "a: b".
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == u'\\' && out[i + 1] == u'n') {
            out[i] = u'\n';
            out[i + 1] = u'\r';
            ++i;
        } else if (out[i] == u'^' && out[i + 1] == u'c') {
            out[i] = u':';
            out[i + 1] = u' ';
            ++i;
        }
    }
    return out;
}

Sprite::Sprite(int32_t nx, int32_t ny, int32_t w, int32_t h) {
    x = nx;
    y = ny;
    width = w;
    height = h;
    clipW = w;
    clipH = h;
    // The size is scaled at construction, so the screen scale has to be set before sprites are
    // made; at a factor of 2.0 this gives 32.
    textSize = scaled(16);
}

void Sprite::setText(std::u16string_view value, bool force) {
    // Text after an embedded terminator is dropped, as it would be in a C string.
    const size_t end = value.find(u'\0');
    if (end != std::u16string_view::npos)
        value = value.substr(0, end);
    const int64_t needed = int64_t(value.size()) + 1;
    // Capacity grows but shrinks only when forced: "abc" needs 4, which leaves the initial 5 alone
    // unless force is set.
    if (force || needed > capacity)
        capacity = int32_t(needed);
    textBuffer = spriteMarkup(value);
}

void Sprite::setTextures(Texture *normal, Texture *bright, int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    texture = normal;
    brightTexture = bright;
    // One size and one clip serve both looks, and the normal texture decides them when there is
    // one.
    Texture *reference = normal != nullptr ? normal : bright;
    if (reference == nullptr)
        return;
    // One negative side is enough to replace both with the picture's source size.
    if (width < 0 || height < 0) {
        width = reference->sourceWidth();
        height = reference->sourceHeight();
    }
    // One negative value selects the whole image, and the other three are then ignored.
    if (cx < 0 || cy < 0 || cw < 0 || ch < 0) {
        clipX = 0;
        clipY = 0;
        clipW = reference->image().width();
        clipH = reference->image().height();
    } else {
        clipX = cx;
        clipY = cy;
        clipW = cw;
        clipH = ch;
    }
}

void Sprite::fitTextures() {
    bool resized = false;
    for (Texture *t : {texture, brightTexture}) {
        if (t != nullptr && (t->width() != width || t->height() != height) && width > 0 && height > 0) {
            t->resize(width, height, false);
            resized = true;
        }
    }
    // The old clip was measured on the old picture size, so the -1 values reset it to the whole
    // resized image.
    if (resized)
        setTextures(texture, brightTexture, -1, -1, -1, -1);
}

// The copy shares the textures and bitmap fonts. Its index, index2, indexOffsets, guiString and
// fontName stay at their defaults, so it shows no key hint until an index is set.
std::unique_ptr<Sprite> Sprite::clone() const {
    auto copy = std::make_unique<Sprite>(0, 0, width, height);
    copy->name = name;
    copy->visible = visible;
    copy->x = x;
    copy->y = y;
    copy->disabled = disabled;
    copy->status = status;
    copy->persistent = persistent;
    copy->cloneMarker = 1;
    copy->texture = texture;
    copy->brightTexture = brightTexture;
    copy->clipX = clipX;
    copy->clipY = clipY;
    copy->clipW = clipW;
    copy->clipH = clipH;
    copy->color = color;
    copy->colorBright = colorBright;
    copy->frame = frame;
    copy->frameBright = frameBright;
    copy->textSize = textSize;
    copy->textWeight = textWeight;
    copy->textColor = textColor;
    copy->textColorBright = textColorBright;
    copy->textAlignment = textAlignment;
    copy->textItalic = textItalic;
    copy->textUnderline = textUnderline;
    copy->textOffsetX = textOffsetX;
    copy->textOffsetY = textOffsetY;
    copy->textFormatted = textFormatted;
    copy->guiType = guiType;
    copy->bitmapFont = bitmapFont;
    copy->bitmapFontBright = bitmapFontBright;
    // The buffer already holds the stored form; copying it keeps it as it is.
    copy->capacity = capacity;
    copy->textBuffer = textBuffer;
    return copy;
}

void Sprite::draw(Image &target, int32_t atX, int32_t atY, float elapsed, uint32_t stamp) {
    const bool bright = status != 0;
    // There is no fall back to the normal picture: a bright sprite without a bright texture is
    // filled with colorBright, or left unfilled if that is -1.
    Texture *t = bright ? brightTexture : texture;
    const int32_t fill = bright ? colorBright : color;
    const int32_t border = bright ? frameBright : frame;
    if (t != nullptr) {
        const Image &picture = t->currentImage();
        if (width == clipW && height == clipH)
            Image::copy(picture, target, atX, atY, clipX, clipY, clipW, clipH, false);
        else
            Image::stretch(picture, target, atX, atY, width, height, clipX, clipY, clipW, clipH, false);
        if (t->animated && t->stamp != stamp) {
            t->advance(elapsed);
            t->stamp = stamp;
        }
    } else if (fill != -1) {
        Image::fill(target, uint32_t(fill), atX, atY, width, height, true);
    }
    if (border != -1) {
        // The border lies one pixel outside the sprite, so 40 x 20 at (10, 10) is framed by 42 x
        // 22 at (9, 9). From a factor of 2.0 a second ring on the sprite's own edge thickens it.
        Image::fill(target, uint32_t(border), atX - 1, atY - 1, width + 2, height + 2, false);
        if (screenScale().scale >= 2 * kFixedOne)
            Image::fill(target, uint32_t(border), atX, atY, width, height, false);
    }
    if (!textBuffer.empty())
        drawText(target, atX, atY);
}

void Sprite::drawText(Image &target, int32_t atX, int32_t atY) {
    const int32_t left = atX + textOffsetX + 1, top = atY + textOffsetY;
    const TextBox box{left, top, atX + textOffsetX + width - 2, atY + textOffsetY + height};
    BitmapFont *font = status != 0 ? bitmapFontBright : bitmapFont;
    // A single character outside ASCII sends the whole text to the system font, so one text never
    // mixes the two.
    bool ascii = true;
    for (char16_t c : textBuffer)
        ascii = ascii && c < 0x80;
    if (font != nullptr && ascii) {
        if (textFormatted)
            font->drawBox(target, box, textBuffer, textSize, textAlignment);
        else
            font->drawLine(target, left, top, textBuffer, textSize);
        return;
    }
    platform::DrawContext *dc = target.context();
    if (dc == nullptr)
        return;
    platform::FontSpec spec;
    spec.height = textSize;
    spec.weight = textWeight;
    spec.italic = textItalic != 0;
    spec.underline = textUnderline != 0;
    spec.face = fontName.value_or(u"");
    // The font is changed only when it differs and stays selected afterwards, which spares a
    // switch for the next sprite with the same style.
    if (!dc->fontMatches(spec))
        dc->setFont(spec);
    dc->setTextColour(status == 1 ? textColorBright : textColor);
    // The stored break is a line feed followed by a carriage return; the platform breaks on the
    // line feed alone, so the carriage return is left out rather than drawn.
    std::u16string shown;
    shown.reserve(textBuffer.size());
    for (char16_t c : textBuffer)
        if (c != u'\r')
            shown.push_back(c);
    // An alignment outside 0 to 2 is treated as 0 before the cast to the enum. Unformatted text
    // ignores alignment and starts at the left edge.
    if (textFormatted)
        dc->drawTextInBox({box.left, box.top, box.right, box.bottom}, shown,
                          platform::TextAlign(textAlignment < 0 || textAlignment > 2 ? 0 : textAlignment));
    else
        dc->drawText(left, top, shown);
}

} // namespace quillet
