#pragma once
// The page shown until the real pages exist: it shows which process of a chain of page switches it
// is, fades in, and on a tap or Return switches to itself with the next number. The number travels
// in the launch argument as "demo:N", a template-form argument that only this page reads. Once faded in
// it plays the demo tune looped on the music voice; a tap or Return sounds the test tone first.

#include "framework/Canvas.h"

#include <string_view>

namespace quillet {

class DemoPage : public Canvas {
public:
    static constexpr std::uint32_t kColour = 0x102030;

    explicit DemoPage(int generation);

    // The generation a launch argument names: N of "demo:N" (N from 1), else 1.
    static int generationOf(std::u16string_view launchArgument);
    // The launch argument of the next generation, as the command line of the next process.
    static std::u16string nextArgument(int generation);

    // Sound is on as the settings say; with no settings file at all (a fresh build) it is on, so that
    // the demo is heard.
    static bool soundWanted(std::u16string_view settingsFolder);
    // Starts the tune on the music voice; called when the fade-in has ended.
    void startMusic();

    void draw() override;
    void onMouse(platform::MessageType message, std::uint32_t buttons, int x, int y, int phase) override;
    void onKey(platform::MessageType message, int keyCode) override;

    const int generation;

private:
    void switchToNext();
    void play(std::u16string name, bool looped);
    bool switched = false;
};

} // namespace quillet
