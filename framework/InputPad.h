#pragma once
// The on-screen keyboard of a page: a sprite scene built in code the first time it opens, kept for
// the page's life, that fills an edit box. While it is open it is the page's mouse listener; closing
// it hands the page's own listener a release of the edit box, as if the user had just let go of it.

#include "framework/Window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class Canvas;
class SceneSprite;
class Sprite;

class InputPad : public MouseListener {
public:
    static constexpr int32_t kMaxLength = 20;
    static constexpr int32_t kKeyCount = 40;
    // Ten keys a row, row 0 first.
    static constexpr std::u16string_view kLowerKeys = u"1234567890qwertyuiopasdfghjkl/zxcvbnm-=.";
    static constexpr std::u16string_view kUpperKeys = u"!@#$%^`*()QWERTYUIOPASDFGHJKL\\ZXCVBNM_+:";

    InputPad(Canvas &page, std::uint32_t colour, std::optional<std::u16string> folder,
             std::optional<std::u16string> padPicture, std::optional<std::u16string> keyPicture,
             std::optional<std::u16string> bigKeyPicture);
    ~InputPad() override;

    // Down pushes the pad's control under the stylus in by a pixel; up lets it out and acts on it.
    void onMouse(Window &window, platform::MessageType message, std::uint32_t buttons, int x, int y) override;

    // The pad's scene, built when the page has none.
    SceneSprite &scene();
    bool isOpen() const { return open; }
    // A key of a hardware keyboard: while the pad is open a letter, a digit or one of the lower set's
    // punctuation keys presses the pad's key in its place, Backspace its Del key, Enter its Ok and the
    // Action key the focused one, down and up as the stylus would. True when the key was the pad's
    // (also the release of a key it took while open).
    bool typeKey(platform::MessageType message, int code);
    // "ok" or "cancel": fills the target when accepted and tells the page's own listener.
    void close(std::u16string_view answer);

    Canvas &page;
    std::uint32_t colour; // 0x00RRGGBB ink
    std::optional<std::u16string> folder;
    std::optional<std::u16string> padPicture, keyPicture, bigKeyPicture;
    int32_t maxLength = kMaxLength;
    bool allowEmpty = true;
    Sprite *target = nullptr;
    std::u16string text;
    bool shifted = false;
    MouseListener *savedListener = nullptr;
    int32_t firstKey = 0; // where key_0_MSGBOX stands among the scene's sprites

private:
    friend void openInputPad(InputPad &, Sprite &, std::u16string_view, std::u16string_view, int, bool);

    struct Home {
        Sprite *control;
        int32_t x, y;
    };

    SceneSprite *build();
    void rememberHomes(SceneSprite &pad);
    const Home *homeOf(const Sprite *control) const;
    void relabelKeys(SceneSprite &pad);
    void showText(SceneSprite &pad);
    Sprite *controlForKey(SceneSprite &pad, int code) const;
    void releaseHeldKey(SceneSprite &pad);

    bool open = false;
    std::vector<Home> homes;
    // The pad's control a keyboard key holds pushed in, and that key.
    struct HeldKey {
        int code = 0;
        Sprite *control = nullptr;
    } heldKey;
    std::vector<int> keysDown; // keys whose press the pad took and whose release it still owes
};

// Makes the page's pad, replacing an earlier one (closed first with "cancel" when it is open).
void setInputPad(Canvas &page, std::uint32_t colour, std::optional<std::u16string> folder,
                 std::optional<std::u16string> padPicture, std::optional<std::u16string> keyPicture,
                 std::optional<std::u16string> bigKeyPicture);
// Opens the pad on the edit box with the text (cut to maxLength, itself at most 20) and the prompt.
void openInputPad(InputPad &pad, Sprite &editBox, std::u16string_view text, std::u16string_view prompt,
                  int maxLength, bool allowEmpty);
// What a page does when an edit box is released: the box's link text, "%d," with the length limit
// (negative when an empty answer is refused) and then the prompt, opens the page's pad on it. False,
// and nothing done, on a page without a pad.
bool openInputPadFor(Canvas &page, Sprite &editBox);

} // namespace quillet
