/*
 * Draws a 2D scene of sprites and the key aids over it. A frame goes from the background to the
 * visible sprites in list order, then to either the key hints or the focus frame, as
 * navigationMode says. The key icons are shared by the whole process and have to be loaded before
 * hints can show them. Hit testing walks the sprite list backwards, so what is drawn last is hit
 * first.
 */
#include "scene/SceneSprite.h"

#include "base/SinCosTable.h"
#include "platform/KeyCode.h"
#include "scene/ScreenScale.h"

#include <string>

namespace quillet {

namespace {
std::array<std::unique_ptr<Texture>, 5> &icons() {
    static std::array<std::unique_ptr<Texture>, 5> list;
    return list;
}

// The slot numbers follow the order of the file names in loadIndexIcons, so the two have to change
// together.
int32_t iconSlot(char16_t code) {
    switch (code) {
    case keycode::kLeft:
        return 0;
    case keycode::kUp:
        return 1;
    case keycode::kRight:
        return 2;
    case keycode::kDown:
        return 3;
    case keycode::kEnter:
        return 4;
    default:
        return -1;
    }
}
} // namespace

void setIndexIcon(int32_t slot, std::unique_ptr<Texture> icon) {
    if (slot >= 0 && slot < 5)
        icons()[size_t(slot)] = std::move(icon);
}

void loadIndexIcons(std::u16string_view guiFolder) {
    static const char16_t *const files[5] = {u"btnLeft.gif", u"btnUp.gif", u"btnRight.gif", u"btnDown.gif",
                                             u"btnEnter.gif"};
    for (auto &icon : icons())
        icon.reset();
    std::u16string folder(guiFolder);
    // An empty folder gets no slash, since one would turn the bare file name into a path at the
    // root.
    if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/')
        folder += u'/';
    for (int32_t i = 0; i < 5; ++i) {
        auto icon = Texture::load(folder + files[i], false, false);
        if (icon)
            icon->resize(scaled(icon->width()), scaled(icon->height()), false);
        // A failed load leaves the slot null. The codes 13 and 37 to 40 lie below '0' (48), so
        // drawIndexHints then draws nothing for that key rather than a stray character.
        icons()[size_t(i)] = std::move(icon);
    }
}

// The pointer is borrowed and is good only until the slot is loaded or set again.
Texture *indexIcon(char16_t code) {
    const int32_t slot = iconSlot(code);
    return slot < 0 ? nullptr : icons()[size_t(slot)].get();
}

SceneSprite::SceneSprite(int32_t nx, int32_t ny, int32_t w, int32_t h, int32_t background, Texture *picture,
                         uint32_t hintColour, int32_t hintSize, int32_t hintOffsetX, int32_t hintOffsetY,
                         int32_t mode) {
    x = nx;
    y = ny;
    width = w;
    height = h;
    bkgColor = background;
    bkgTexture = picture;
    indexTextColor = hintColour;
    indexTextSize = hintSize;
    // Both offsets share one integer: 3 and -2 are stored as 10003 in the high half and 9998 in
    // the low half.
    indexTextOffsets = packOffsets(hintOffsetX, hintOffsetY);
    navigationMode = mode;
    renderer = std::make_unique<SpriteRenderer>(*this);
}

Sprite *SceneSprite::findSprite(std::u16string_view spriteName) const {
    // The cast is unchecked, here and in the loops below, so a scene of this type may hold nothing
    // but Sprite nodes.
    return static_cast<Sprite *>(findNode(spriteName));
}

Sprite *SceneSprite::spriteAt(int32_t px, int32_t py) const {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto *sprite = static_cast<Sprite *>(it->get());
        if (sprite->visible && sprite->guiType != GuiType::Plain && sprite->x <= px &&
            px <= sprite->x + sprite->width && sprite->y <= py && py <= sprite->y + sprite->height)
            return sprite;
    }
    return nullptr;
}

void SpriteRenderer::render(float elapsed) {
    // A redraw with no time passed keeps the old count, so textures already stamped with it do not
    // advance again.
    if (elapsed > 0)
        ++frameCounter;
    scene.drawBackground();
    Image *into = scene.surface();
    if (into == nullptr || into->empty())
        return;
    // Without a buffer the scene's own position is added: a sprite at x 5 in a scene at x 100 is
    // drawn at 105. With one, it is drawn at 5.
    const int32_t offX = scene.buffered ? 0 : scene.x, offY = scene.buffered ? 0 : scene.y;
    for (const auto &node : scene.nodeList()) {
        auto &sprite = static_cast<Sprite &>(*node);
        if (sprite.visible)
            sprite.draw(*into, sprite.x + offX, sprite.y + offY, elapsed, frameCounter);
    }
    if (scene.showIndex == 0 || indexHintState().tipShown)
        return;
    if (scene.navigationMode == 0)
        drawIndexHints(*into, offX, offY);
    else
        drawFocusFrame(*into, offX, offY, elapsed);
}

void SpriteRenderer::drawIndexHints(Image &into, int32_t offX, int32_t offY) {
    const IndexHintState &state = indexHintState();
    platform::DrawContext *dc = into.context();
    platform::FontSpec previous;
    platform::FontSpec hintFont;
    hintFont.height = scene.indexTextSize;
    if (dc != nullptr) {
        previous = dc->font();
        dc->setFont(hintFont);
    }
    // Icons move by a fixed 0.1 step, and only if the frame count has changed since the hints were
    // last drawn.
    const bool advanceIcons = iconStamp != frameCounter;
    iconStamp = frameCounter;
    for (const auto &node : scene.nodeList()) {
        auto &sprite = static_cast<Sprite &>(*node);
        if (!sprite.visible)
            continue;
        char16_t ch = state.letterLabels ? sprite.index2 : sprite.index;
        // Small letters of the letter set read as capitals; a small first index shows nothing.
        if (state.letterLabels && ch >= u'a' && ch <= u'z')
            ch = char16_t(ch - u'a' + u'A');
        if (ch == 0)
            continue;
        const int32_t hx =
            sprite.x + offsetXOf(sprite.indexOffsets) + offsetXOf(scene.indexTextOffsets) + offX;
        const int32_t hy =
            sprite.y + offsetYOf(sprite.indexOffsets) + offsetYOf(scene.indexTextOffsets) + offY;
        // Icons are tried before the characterHints test, so they appear even where letters and
        // digits are held back.
        if (Texture *icon = indexIcon(ch)) {
            if (advanceIcons && icon->animated)
                icon->advance(0.1f);
            Image::copy(icon->currentImage(), into, hx, hy, 0, 0, icon->currentImage().width(),
                        icon->currentImage().height(), false);
            continue;
        }
        if (ch < u'0' || ch > u'Z' || !state.characterHints || dc == nullptr)
            continue;
        const char16_t one[2] = {ch, 0};
        // A black copy one pixel down and to the right goes first, as a shadow that keeps the hint
        // readable on a light picture.
        dc->setTextColour(0);
        dc->drawText(hx + 1, hy + 1, std::u16string_view(one, 1));
        dc->setTextColour(scene.indexTextColor);
        dc->drawText(hx, hy, std::u16string_view(one, 1));
    }
    if (dc != nullptr)
        dc->setFont(previous);
}

void SpriteRenderer::drawFocusFrame(Image &into, int32_t offX, int32_t offY, float elapsed) {
    Sprite *focused = scene.focused;
    if (focused == nullptr || !focused->visible)
        return;
    // Only the topmost sprite scene holds the keys, so only its frame blinks.
    if (scene.owner != nullptr && scene.owner->topSpriteScene() != &scene)
        return;
    // A custom painter takes over only after the visibility and topmost tests, and blinkPhase
    // stands still while it is in use.
    if (scene.focusPainter != nullptr) {
        scene.focusPainter->paintFocus(scene, *focused, elapsed);
        return;
    }
    if (elapsed > 0) {
        blinkPhase += elapsed;
        // Near 1,000,000 a float moves in steps of 0.0625, so small frame times would be lost in
        // rounding. Starting again from zero keeps the blink going.
        if (blinkPhase > 1000000.0f)
            blinkPhase = 0.0f;
    }
    SinCosTable::prepare();
    // The frame switches between the sprite's own size and two pixels more on each side as the
    // sine changes sign: for x 10 and width 40 it spans 10 to 50, then 8 to 52.
    const int32_t u = SinCosTable::sin(8.0f * blinkPhase) > 0 ? 0 : 2;
    platform::DrawContext *dc = into.context();
    if (dc == nullptr)
        return;
    const platform::Rect box{focused->x - u + offX, focused->y - u + 1 + offY,
                             focused->x + focused->width + u + offX,
                             focused->y + focused->height + u + 1 + offY};
    // The context is shared with whatever draws next, so its pen and brush are put back at the
    // end.
    const platform::Pen savedPen = dc->pen();
    const platform::Brush savedBrush = dc->brush();
    dc->setBrush({0, false});
    dc->setPen({0, 1, true});
    dc->rectangle(box);
    dc->setPen({scene.indexTextColor, scaled(1), true});
    // Drawn one pixel up and to the left of the black rectangle, which stays visible as a shadow.
    dc->rectangle({box.left - 1, box.top - 1, box.right - 1, box.bottom - 1});
    dc->setPen(savedPen);
    dc->setBrush(savedBrush);
}

} // namespace quillet
