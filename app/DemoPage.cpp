/*
 * Paints a page with its number and, on a left release or Return, asks for a switch to the next
 * number. The number enters through generationOf, stays fixed in generation and leaves through
 * nextArgument, whose text goes to switchPage. Mouse and key events meet in switchToNext, where
 * the shared flag switched lets just the first of them through.
 */
#include "app/DemoPage.h"

#include "app/StartUp.h"
#include "devices/ProgramDevices.h"
#include "devices/SoundCache.h"
#include "platform/KeyCode.h"
#include "platform/draw.h"
#include "resources/ResourceFiles.h"

#include <string>

namespace quillet {

namespace {

constexpr std::u16string_view kPrefix = u"demo:";
constexpr std::u16string_view kSoundFolder = u"..\\resources\\sounds";

} // namespace

DemoPage::DemoPage(int generation) : Canvas(u"Quillet", true), generation(generation) {
    frameClock.mode = 1;
    frameClock.targetFps = 10;
}

int DemoPage::generationOf(std::u16string_view argument) {
    // An argument shorter than the prefix gives a shorter view here, which compares unequal and so
    // ends as generation 1.
    if (argument.substr(0, kPrefix.size()) != kPrefix)
        return 1;
    long long n = 0;
    std::size_t digits = 0;
    for (std::size_t i = kPrefix.size(); i < argument.size() && argument[i] >= u'0' && argument[i] <= u'9';
         ++i) {
        n = n * 10 + (argument[i] - u'0');
        // Tested after every digit, so n cannot overflow however long the number is, and the
        // result still fits an int after nextArgument adds 1. "demo:12x" gives 12, "demo:0" gives
        // 1.
        if (n > 1000000000)
            return 1;
        ++digits;
    }
    return digits == 0 || n < 1 ? 1 : static_cast<int>(n);
}

std::u16string DemoPage::nextArgument(int generation) {
    // Decimal digits are plain ASCII, so widening them one by one is enough. Generation 1 gives
    // "ARG:demo:2".
    const std::string n = std::to_string(generation + 1);
    return u"ARG:" + std::u16string(kPrefix) + std::u16string(n.begin(), n.end());
}

bool DemoPage::soundWanted(std::u16string_view settingsFolder) {
    if (!fileExists(joinPath(settingsFolder, kSettingsFile)))
        return true;
    return readSoundSetting(settingsFolder);
}

void DemoPage::startMusic() {
    play(u"demo.mod", true);
}

void DemoPage::play(std::u16string name, bool looped) {
    SoundResource *sound = soundLoader->loadSound(joinPath(programFolder(), kSoundFolder), name);
    // A sound that did not load leaves the page silent; the switch goes on without it.
    if (!sound)
        return;
    if (looped)
        programSpeaker().playLooped(*sound);
    else
        programSpeaker().play(*sound);
}

void DemoPage::draw() {
    if (Image *picture = sceneTarget()) {
        Image::clear(*picture, kColour);
        if (platform::DrawContext *dc = picture->context()) {
            const std::string text = "Quillet " + std::to_string(generation);
            const std::u16string line(text.begin(), text.end());
            dc->setFont({32, 700, false, false, u""});
            dc->setTextColour(0xFFFFFF);
            const int h = dc->measureText(line).height;
            dc->drawTextInBox({0, (picture->height() - h) / 2, picture->width(), picture->height()}, line,
                              platform::TextAlign::Centre);
        }
    }
    Canvas::draw();
}

void DemoPage::onMouse(platform::MessageType message, std::uint32_t buttons, int x, int y, int phase) {
    Canvas::onMouse(message, buttons, x, y, phase);
    if (phase == 0 && message == platform::MessageType::LeftUp)
        switchToNext();
}

void DemoPage::onKey(platform::MessageType message, int keyCode) {
    Canvas::onKey(message, keyCode);
    if (message == platform::MessageType::KeyUp && keyCode == keycode::kEnter)
        switchToNext();
}

void DemoPage::switchToNext() {
    if (switched)
        return;
    // Set before the sound and the switch, so an event that comes in during either returns at
    // once. It is not reset.
    switched = true;
    play(u"tone.wav", false);
    const Window *application = owner();
    switchPage(application ? application->handle() : handle(), nextArgument(generation));
}

} // namespace quillet
