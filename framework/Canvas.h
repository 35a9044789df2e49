#pragma once
// A page: a full-screen child window of the application that holds scenes, runs frames, fades, and
// ends the process to show the next page.
#include "base/ProgressSink.h"
#include "framework/FadeEffect.h"
#include "framework/FrameClock.h"
#include "framework/FrameListener.h"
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
#include <unordered_map>
#include <unordered_set>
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

// How the page is drawing: in a frame, with the frame time passing, or without one (a repaint or a
// redraw between frames), where buffered scenes draw their whole picture again.
enum class DrawMode { Frame, WithoutFrame };

class Canvas : public Window, public SceneOwner {
public:
    static constexpr std::size_t kListenerCapacity = 32;

    Canvas(std::u16string title, bool doubleBuffered);
    ~Canvas() override;

    // Creates the page window inside the application at the page placement and makes it the current
    // page. Returns the page, or none when the window could not be made.
    static Canvas *addToApplication(Application &application, std::unique_ptr<Canvas> page);

    // Window operations.
    void onPaint(const PaintInfo &info) override;
    void onMouse(platform::MessageType message, std::uint32_t buttons, int x, int y, int phase) override;
    void onKey(platform::MessageType message, int keyCode) override;
    void setActive(bool active) override;
    void afterDestroy() override;

    // One frame: the listeners before, update, draw, afterDraw, the listeners after, and the
    // statistics when their period is over.
    virtual void runFrame();
    // Draws the visible scenes bottom to top into the scene picture and copies it to the back buffer.
    virtual void draw();
    virtual void update(float /*dt*/) {}
    virtual void afterDraw(float /*dt*/) {}
    virtual void onStatistics(float /*seconds*/) {}
    virtual void onTemplateLoaded() {}
    virtual void onClear() {}
    virtual void createCustomObject(PropertyTable & /*table*/, const std::u16string & /*key*/) {}
    virtual bool openTemplate(const std::u16string &fileName);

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
    // The first scene of that name. A scene is found under the name it had when the page took it.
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
    static platform::Speaker *installedSpeaker();

    // The picture the scenes draw into (display depth); copied to the back buffer after drawing.
    Image *sceneTarget() { return target.get(); }

    // Whether frames run (between startFrames and stopFrames).
    bool framesRunning() const { return running; }
    DrawMode drawMode() const { return mode; }
    // The seconds of the last frame.
    float frameTime() const { return dt; }
    // Whether the last frame ended a statistics period, and how many periods ran since the system's
    // idle timer was last reset.
    bool statisticsDue() const { return statsDue; }
    std::int32_t idlePeriodCount() const { return idlePeriods; }
    // Whether frames start again when the page is activated (they ran when it was deactivated).
    bool resumesOnActivate() const { return resumeOnActivate; }
    // What runs the frames while they run, and what ran them before.
    const FrameHandler &frameHandler() const { return frameEntry; }
    const FrameHandler *frameHandlerBefore() const { return previousFrameHandler; }

    // What the template made: the page's content, filled by the template loader and the controls.
    bool exclusiveTopScene = true;
    std::map<std::u16string, std::shared_ptr<SoundResource>> sounds;
    std::map<std::u16string, std::shared_ptr<BitmapFont>> fonts;
    PropertyTable templateTable;
    std::unordered_set<std::u16string> createdNames; // every object key a template of the page made
    std::int32_t defaultTextSize = 16;
    std::uint32_t defaultTextColor = 0xFFFFFF;
    std::uint32_t defaultTextColorBright = 0xFFFFFF;
    std::unique_ptr<ImageCache> imageCache;
    std::unique_ptr<ModelCache> modelCache;
    std::unique_ptr<SoundCache> soundLoader;
    std::shared_ptr<InputPad> inputPad;
    std::unique_ptr<StylusPad> stylusPad;
    std::u16string templateFolder; // at most 260 characters
    std::u16string templateName;   // at most 64 characters
    bool useVariant = false;

    // The pace the page keeps, for those who check it.
    const FrameClock &pace() const { return frameClock; }

protected:
    // The pace of the frames: a page sets its own mode and rate when it is made.
    FrameClock frameClock;

    void onCreate() override;
    // The scene picture into the back buffer, and the stylus pad over it when shown.
    void copyToBackBuffer();
    void drawStylusPad();

private:
    class FrameEntry : public FrameHandler {
    public:
        explicit FrameEntry(Canvas &page) : page(page) {}
        void runFrame(const platform::Message &message, platform::WindowHandle window) override;

    private:
        Canvas &page;
    };

    FrameEntry frameEntry{*this};
    FrameHandler *previousFrameHandler = nullptr;
    bool running = false;
    DrawMode mode = DrawMode::Frame;
    float dt = 0.0f;
    bool statsDue = false;
    bool resumeOnActivate = false;
    std::int32_t idlePeriods = 0;
    KeyState keys;
    Node *focused = nullptr;
    std::vector<FrameListener *> beforeFrame, afterFrame;
    std::vector<std::unique_ptr<Scene>> scenes;
    // The first scene of each name: a template names a scene on many of its lines.
    std::unordered_map<std::u16string, Scene *> scenesByName;
    std::unique_ptr<Image> target;
    ProgressSink *progressSink = nullptr;
};

} // namespace quillet
