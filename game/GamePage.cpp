/*
 * Sets up the front end's canvas at ten frames a second, and opens its first screen with the input
 * pad's images and the template taken from the same GUI folder.
 */
#include "game/GamePage.h"

#include "framework/InputPad.h"
#include "game/ScreenTemplate.h"
#include "resources/ResourceFiles.h"

namespace quillet {

namespace {

constexpr std::uint32_t kPadInk = 0x141414;

} // namespace

GamePage::GamePage() : Canvas(u"Quillet", true) {
    frameClock.mode = 1;
    frameClock.targetFps = 10;
}

bool GamePage::open(std::u16string_view fileName) {
    const std::u16string folder = guiFolder(programFolder());
    setInputPad(*this, kPadInk, folder, u"inputpad.gif", u"btn.gif", u"btnBig.gif");
    return loadTemplate(folder, templateForScreen(folder, fileName), false, true);
}

} // namespace quillet
