#pragma once
// A 2D scene of sprites, drawn in list order by its SpriteRenderer, then the key hints or the
// blinking focus frame.

#include "scene/Scene.h"
#include "scene/Sprite.h"

#include <array>
#include <cstdint>
#include <memory>

namespace quillet {

class SceneSprite;

// Draws the focus in place of the default frame.
class FocusPainter {
public:
    virtual ~FocusPainter() = default;
    virtual void paintFocus(SceneSprite &scene, Sprite &focused, float elapsed) = 0;
};

class FocusListener {
public:
    virtual ~FocusListener() = default;
    virtual void focusMoved(Sprite *previous, Sprite *next) = 0;
};

class SceneSprite : public Scene {
public:
    SceneSprite(int32_t x, int32_t y, int32_t width, int32_t height, int32_t bkgColor, Texture *bkgTexture,
                uint32_t indexTextColor, int32_t indexTextSize, int32_t indexTextOffsetX,
                int32_t indexTextOffsetY, int32_t navigationMode);

    Sprite *findSprite(std::u16string_view spriteName) const;
    // The last visible control (guiType not Plain) whose rectangle holds the point, edges included.
    Sprite *spriteAt(int32_t px, int32_t py) const;

    int32_t navigationMode = 0;
    uint8_t showIndex = 1;
    Sprite *focused = nullptr;
    FocusPainter *focusPainter = nullptr;   // not owned
    FocusListener *focusListener = nullptr; // not owned
    int32_t indexTextOffsets = packOffsets(0, 0);
    uint32_t indexTextColor = 0xFFFF00;
    int32_t indexTextSize = 14;
};

// The control state every page of the process shares, read by the renderer for the key hints.
struct IndexHintState {
    // The key the label and focus logic last handled while it was down; 0 after its release.
    struct LastKey {
        int32_t code = 0;
        bool down = false;
    };
    bool tipShown = false;       // a tip link is held down: no character hints, no focus moves
    bool letterLabels = true;    // index2 is the label shown and matched, else index
    bool characterHints = false; // the device has a keyboard or no touch screen
    LastKey lastKey;
};
// Inline, so that what only reads or sets the state (device detection) needs no part of the renderer.
inline IndexHintState &indexHintState() {
    static IndexHintState state;
    return state;
}

// The five key icons, left, up, right, down, enter; the index codes 37, 38, 39, 40 and 13 pick them.
// Loading again first drops the previous ones. Each is stretched to its scaled size.
void loadIndexIcons(std::u16string_view guiFolder);
void setIndexIcon(int32_t slot, std::unique_ptr<Texture> icon);
Texture *indexIcon(char16_t code);

class SpriteRenderer : public Renderer {
public:
    explicit SpriteRenderer(SceneSprite &scene) : scene(scene) {}
    void render(float elapsed) override;

    uint32_t frameCounter = 0;
    float blinkPhase = 0.0f;

private:
    void drawIndexHints(Image &into, int32_t offX, int32_t offY);
    void drawFocusFrame(Image &into, int32_t offX, int32_t offY, float elapsed);

    SceneSprite &scene;
    uint32_t iconStamp = 0;
};

} // namespace quillet
