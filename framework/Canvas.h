#pragma once
// A page: a full-screen child window of the application that holds scenes, runs frames, fades, and
// ends the process to show the next page.
#include "base/ProgressSink.h"
#include "framework/FrameClock.h"
#include "framework/KeyState.h"
#include "framework/PropertyTable.h"
#include "framework/StylusPad.h"
#include "framework/Window.h"
#include "image/Image.h"
#include "image/ImageCache.h"
#include "scene/ModelCache.h"
#include "scene/Scene.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class Application;
class BitmapFont;
class InputPad;
class Node;
class SceneSprite;
class Sprite;
class SoundCache;
class SoundResource;
namespace platform {
class Speaker;
}

// Told of each frame with its dt.
class FrameListener {
public:
    virtual ~FrameListener() = default;
    virtual void onFrame(float dt) = 0;
};

// Blends every pixel towards a colour: c + ((target - c) * strength) / 256 per channel.
void blendPixels(platform::PixelBlock block, std::uint32_t target, int strength);

// The full-window layer of a fade, applied to the back buffer in place each time it is shown.
class BlendLayer : public PaintLayer {
public:
    explicit BlendLayer(std::uint32_t target) : target(target & 0xFFFFFF) {}
    void apply(BackBuffer &buffer) override { blendPixels(buffer.block(), target, strength); }
    std::uint32_t target;
    int strength = 0;
};

struct FadeEffect {
    float duration = 2.0f; // seconds
    int stepsPerSecond = 10;
    std::uint32_t target = 0; // 0x00RRGGBB
};
enum class FadeDirection { In, Out };

class Canvas : public Window, public SceneOwner {
public:
    static constexpr std::size_t kListenerCapacity = 32;

    Canvas(std::u16string title, bool doubleBuffered);
    ~Canvas() override;

    // Creates the page window inside the application at the page placement and makes it the current
    // page. Returns the page, or none when the window could not be made.
    static Canvas *addToApplication(Application &application, std::unique_ptr<Canvas> page);

    // Window operations.
    void onPaint(const PaintInfo &info) override; // 4
    void onMouse(platform::MessageType message, std::uint32_t buttons, int x, int y,
                 int phase) override;                                // 10
    void onKey(platform::MessageType message, int keyCode) override; // 11
    void setActive(bool active) override;                            // 12
    void afterDestroy() override;                                    // 14
    // Own operations, in slot order.
    virtual void runFrame();                                                                      // 17
    virtual void draw();                                                                          // 18
    virtual void update(float /*dt*/) {}                                                          // 19
    virtual void afterDraw(float /*dt*/) {}                                                       // 20
    virtual void onStatistics(float /*seconds*/) {}                                               // 21
    virtual void onTemplateLoaded() {}                                                            // 22
    virtual void onClear() {}                                                                     // 23
    virtual void createCustomObject(PropertyTable & /*table*/, const std::u16string & /*key*/) {} // 24
    virtual bool openTemplate(const std::u16string &fileName);                                    // 25

    // Reads a template into the page; with replace the page is cleared first. The reading of the
    // objects comes with the template factory; until then this loads the table only.
    bool loadTemplate(const std::u16string &folder, const std::u16string &fileName, bool useVariant,
                      bool replace);
    bool saveTemplate();
    // Empties the page for a new template.
    void clearPage();

    void startFrames();
    void stopFrames();
    void redraw();
    // Runs a fade when the page is double-buffered.
    void runEffect(const FadeEffect &effect, FadeDirection direction, bool redrawEachStep);
    // Ends this process and starts the program again with the launch argument. The application
    // window is the one retitled.
    void switchPage(platform::WindowHandle applicationWindow, const std::u16string &launchArgument);

    bool addScene(std::unique_ptr<Scene> scene);
    void removeScene(Scene &scene);
    void removeAllScenes();
    Scene *findScene(std::u16string_view name) const;
    Node *findNode(std::u16string_view name) const;
    Scene *findSceneOfNode(std::u16string_view name) const;
    // The topmost visible sprite scene.
    SceneSprite *topSpriteScene() const override;
    // The control under a page point: the last visible control of the topmost sprite scene that has
    // one there, searching lower scenes only when exclusiveTopScene is off. With setFocus the result
    // also becomes focusedControl (none included).
    Sprite *hitTest(int x, int y, bool setFocus = true);
    const std::vector<std::unique_ptr<Scene>> &sceneList() const { return scenes; }

    bool addBeforeFrame(FrameListener &listener);
    void removeBeforeFrame(FrameListener &listener);
    bool addAfterFrame(FrameListener &listener);
    void removeAfterFrame(FrameListener &listener);
    void clearBeforeFrame() { beforeFrame.clear(); }
    void clearAfterFrame() { afterFrame.clear(); }

    std::uint32_t keyState() const { return keys.bits(); }
    int takeLastReleasedKey() { return keys.takeLastReleasedKey(); }
    Node *focusedControl() const { return focused; }
    void setFocusedControl(Node *control) { focused = control; }
    SoundResource *findSound(const std::u16string &name) const;
    BitmapFont *findFont(const std::u16string &name) const;
    void setProgressSink(ProgressSink *sink) { progressSink = sink; }
    void enableStylusPad(int penWidth, int radius, int directions);
    void disableStylusPad();
    StylusPad *stylusPadShown() const { return stylusPad && stylusPad->shown ? stylusPad.get() : nullptr; }

    // The program's sound output, paused while the program is in the background; none until sound
    // has started.
    static void setSpeaker(platform::Speaker *speaker);

    // The picture the scenes draw into (display depth); copied to the back buffer after drawing.
    Image *sceneTarget() { return target.get(); }

    class FrameEntry : public FrameHandler {
    public:
        explicit FrameEntry(Canvas &page) : page(page) {}
        void runFrame(const platform::Message &message, platform::WindowHandle window) override;

    private:
        Canvas &page;
    };

    FrameEntry frameEntry{*this};
    bool running = false;
    bool exclusiveTopScene = true;
    FrameClock frameClock;
    bool statsDue = false;
    bool resumeOnActivate = false;
    float dt = 0.0f;
    std::int32_t idlePeriods = 0;
    std::map<std::u16string, std::shared_ptr<SoundResource>> sounds;
    std::map<std::u16string, std::shared_ptr<BitmapFont>> fonts;
    PropertyTable templateTable;
    std::vector<std::u16string> createdNames;
    std::int32_t defaultTextSize = 16;
    std::uint32_t defaultTextColor = 0xFFFFFF;
    std::uint32_t defaultTextColorBright = 0xFFFFFF;
    std::unique_ptr<ImageCache> imageCache;
    std::unique_ptr<ModelCache> modelCache;
    std::unique_ptr<SoundCache> soundLoader;
    std::shared_ptr<InputPad> inputPad;
    std::unique_ptr<StylusPad> stylusPad;
    FrameHandler *previousFrameHandler = nullptr;
    std::u16string templateFolder; // at most 260 characters
    std::u16string templateName;   // at most 64 characters
    bool useVariant = false;

protected:
    void onCreate() override;
    // The scene picture into the back buffer, and the stylus pad over it when shown.
    void copyToBackBuffer();
    void drawStylusPad();

private:
    KeyState keys;
    Node *focused = nullptr;
    std::vector<FrameListener *> beforeFrame, afterFrame;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Image> target;
    ProgressSink *progressSink = nullptr;
};

} // namespace quillet
