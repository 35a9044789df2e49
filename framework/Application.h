#pragma once
// The top-level window of the process, its start-up and its main loop.

#include "framework/Window.h"

#include <functional>

namespace quillet {

// The start-up check of free memory. Returns Yes when there is enough, else the user's answer to
// the warning.
platform::MessageBoxAnswer checkMemory(Window *ownerWindow, float neededMegabytes);

// The pieces of start-up and shut-down that other parts of the program supply; each may be empty.
struct ApplicationServices {
    std::function<void()> prepareExtractionFolder;
    std::function<void()> computeScreenScale;
    std::function<void()> startSound;    // 8000 Hz, 8-bit, mono, 1 music and 16 effect voices
    std::function<void()> closeArchives; // and empty and remove the extraction folder
    std::function<void()> stopSound;
    std::function<void()> releaseLanguageTable;
    std::function<void(bool active)> activateDevices; // on deactivation (false) and activation (true)
};

class Application : public Window {
public:
    Application(std::u16string title, int instance);
    ~Application() override;

    // Full screen, extraction folder, device detection, sound, then the window centred on the screen,
    // shown and updated. true when the window exists.
    bool initialise();
    // Runs until the quit message and returns its exit value.
    int runMainLoop(platform::WindowHandle window);

    void onActivate(bool active) override;

    // The page shown now (a child window), or none.
    Window *currentPage = nullptr;
    ApplicationServices services;
    int instance = 0;
};

} // namespace quillet
