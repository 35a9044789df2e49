/*
 * Runs a page: it owns the scenes, composes them into one picture, copies that to the back buffer
 * and presents it. While frames run, the page's frame entry sits in the shared run state and the
 * main loop calls it; at other times painting and redraw draw without letting time pass. Stopping
 * puts back the handler found when the page was made. The scenes keep plain pointers to the page
 * and its picture, so both have to outlive them. Fades and the change to the next page also happen
 * here.
 */
#include "framework/Canvas.h"

#include "devices/SoundCache.h"
#include "framework/Application.h"
#include "framework/BlendLayer.h"
#include "framework/Controls.h"
#include "framework/TemplateLoader.h"
#include "platform/audio.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/system.h"
#include "resources/UserMessages.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"

#include <algorithm>
#include <cstring>

namespace quillet {

namespace {

constexpr std::int32_t kIdleResetMilliseconds = 45000;

// The elapsed time the scenes are told when the page draws without a frame: to them a negative time
// means no frame, so a buffered scene draws whole and no animation counts time.
constexpr float kElapsedWithoutFrame = -1.0f;

// One speaker for all pages, not owned here. It is returned by reference so that setSpeaker can
// replace it.
platform::Speaker *&pageSpeaker() {
    static platform::Speaker *speaker = nullptr;
    return speaker;
}

// Refuses a listener that is already in the list, and a 33rd one. The list holds plain pointers,
// so a listener has to take itself out before it is destroyed.
template <typename T> bool addListener(std::vector<T *> &list, T &listener) {
    if (list.size() >= Canvas::kListenerCapacity ||
        std::find(list.begin(), list.end(), &listener) != list.end())
        return false;
    list.push_back(&listener);
    return true;
}

template <typename T> void removeListener(std::vector<T *> &list, T &listener) {
    list.erase(std::remove(list.begin(), list.end(), &listener), list.end());
}

// Tells the listeners in the reverse of the order they were added. One taken out by another during
// the round is still told, because the copy holds it, so it must stay alive until the round ends.
void tellFromLast(const std::vector<FrameListener *> &list, float dt) {
    // A copy, so a listener may take itself out while it is told.
    const std::vector<FrameListener *> copy = list;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
        (*it)->onFrame(dt);
}

} // namespace

Canvas::Canvas(std::u16string title, bool buffered) : Window(std::move(title)) {
    className = u"CANVAS";
    style = platform::kStyleChild | platform::kStyleVisible;
    doubleBuffered = buffered;
    if (buffered)
        classBackground.reset(); // the back buffer covers everything
    else
        classBackground = 0x000000;
    frameClock.mode = 0;
    frameClock.targetFps = 30;
    frameClock.statsPeriod = 2000;
    // Room for the full capacity at once, so adding a listener never moves the list.
    beforeFrame.reserve(kListenerCapacity);
    afterFrame.reserve(kListenerCapacity);
    imageCache = std::make_unique<ImageCache>();
    modelCache = std::make_unique<ModelCache>();
    soundLoader = std::make_unique<SoundCache>(pageSpeaker());
    // Taken once, here: stopFrames and the destructor put back this handler, not the one in place
    // when the frames started.
    previousFrameHandler = runState().frameHandler;
}

Canvas::~Canvas() {
    // Only a page whose own entry is installed may change the handler; another page may be running
    // by now.
    if (runState().frameHandler == &frameEntry)
        runState().frameHandler = previousFrameHandler;
    // Members go in reverse order of declaration, which would free the scene picture before the
    // scenes that point to it.
    removeAllScenes();
}

platform::Speaker *Canvas::installedSpeaker() {
    return pageSpeaker();
}

void Canvas::setSpeaker(platform::Speaker *speaker) {
    pageSpeaker() = speaker;
}

// The application takes the page over. When no window could be made, the current page becomes none
// as well.
Canvas *Canvas::addToApplication(Application &application, std::unique_ptr<Canvas> page) {
    const ScreenScale at = ScreenScale::forScreen(application.clientWidth(), application.clientHeight());
    Window *made = application.addChild(std::move(page), at.offsetX, at.offsetY, at.usedWidth, at.usedHeight);
    application.currentPage = made;
    return static_cast<Canvas *>(made);
}

// Scenes added before the window existed had no picture to draw into and receive it here. If the
// picture can't be made they keep a null target, and draw then sends buffered scenes straight to
// the window.
void Canvas::onCreate() {
    target = std::make_unique<Image>();
    if (!target->create(clientWidth(), clientHeight(), true))
        target.reset();
    for (auto &scene : scenes)
        scene->target = target.get();
}

// The pad is drawn after the frame because the copy of the scene picture would cover it, and
// before present so that it is shown.
void Canvas::FrameEntry::runFrame(const platform::Message &, platform::WindowHandle) {
    page.runFrame();
    page.drawStylusPad();
    page.present(nullptr);
}

// The clock ticks first, so the listeners, update and the scenes all get the same dt in one frame.
void Canvas::runFrame() {
    statsDue = frameClock.tick();
    dt = frameClock.dt;
    mode = DrawMode::Frame;
    tellFromLast(beforeFrame, dt);
    update(dt);
    draw();
    afterDraw(dt);
    tellFromLast(afterFrame, dt);
    if (statsDue) {
        onStatistics(static_cast<float>(frameClock.statsPeriod) * 0.001f);
        ++idlePeriods;
        // With a period of 2000 ms, 22 periods make 44000, which is not yet over 45000; the 23rd
        // makes 46000 and resets the system's idle timer. Only running frames count towards this.
        if (frameClock.statsPeriod * idlePeriods > kIdleResetMilliseconds) {
            platform::resetIdleTimer();
            idlePeriods = 0;
        }
    }
}

// Scenes are drawn in list order, so a later one covers an earlier one. A scene must not add or
// remove scenes while it is drawn, as that would invalidate the loop over the list.
void Canvas::draw() {
    const bool withoutFrame = mode == DrawMode::WithoutFrame;
    const float elapsed = withoutFrame ? kElapsedWithoutFrame : dt;
    for (auto &held : scenes) {
        Scene &scene = *held;
        if (!scene.visible)
            continue;
        if (scene.buffered) {
            // In a frame a buffered scene's own image is used as it stands; only a draw without a
            // frame renders it anew here.
            if (withoutFrame)
                scene.renderBuffered(true, elapsed); // the whole own image again
            // A blitter takes over the whole transfer, so the ordinary copy is skipped.
            if (scene.blitter) {
                scene.blitter->blit(scene);
                continue;
            }
            Image *own = scene.surface();
            if (!own || own->empty())
                continue;
            if (scene.target) {
                const bool same = own->sameFormat(*scene.target);
                Image::copy(*own, *scene.target, scene.x, scene.y, 0, 0, same ? scene.width : -1,
                            same ? scene.height : -1, false);
            } else if (platform::DrawContext *dc = windowContext()) {
                Image::drawTo(*own, *dc, scene.x, scene.y, 0, 0, false);
            }
        } else {
            if (running && withoutFrame && !stylusPadShown())
                continue; // the next frame draws it
            scene.render(elapsed);
        }
    }
    copyToBackBuffer();
}

// Copies only the area both pictures share, and does nothing when either is absent. The back
// buffer's rows are written as 16-bit pixels, so a 16-bit picture is copied as it is (640 pixels
// are 1280 bytes) while 32-bit pixels are reduced one by one.
void Canvas::copyToBackBuffer() {
    BackBuffer *back = backBuffer();
    if (!back || !target || target->empty())
        return;
    const int w = std::min(back->width(), target->width()), h = std::min(back->height(), target->height());
    for (int y = 0; y < h; ++y) {
        std::uint16_t *to = back->row(y);
        if (target->is16Bit()) {
            std::memcpy(to, target->row(y), static_cast<std::size_t>(w) * 2);
        } else {
            const auto *from = reinterpret_cast<const std::uint32_t *>(target->row(y));
            for (int x = 0; x < w; ++x)
                to[x] = platform::reduceTo565(from[x]);
        }
    }
}

void Canvas::drawStylusPad() {
    StylusPad *pad = stylusPadShown();
    // The context is asked for only when a pad is shown.
    platform::DrawContext *dc = pad ? drawContext() : nullptr;
    if (!dc)
        return;
    DrawContextPen pen(*dc, pad->penWidth);
    pad->draw(pen);
}

// While frames run this only refreshes the picture and the back buffer, and the next frame adds
// the pad and presents. Otherwise no frame would follow, so both are done here.
void Canvas::redraw() {
    mode = DrawMode::WithoutFrame;
    draw();
    if (!running) {
        drawStylusPad();
        present(nullptr);
    }
}

void Canvas::onPaint(const PaintInfo &) {
    // The window's paint handling presents afterwards.
    if (running) {
        // A paint during running frames is a full frame: the clock ticks, and the listeners and
        // update are called.
        runFrame();
    } else {
        mode = DrawMode::WithoutFrame;
        draw();
    }
    drawStylusPad();
}

void Canvas::onMouse(platform::MessageType message, std::uint32_t buttons, int x, int y, int phase) {
    controlMouse(*this, message, buttons, x, y, phase);
}

void Canvas::onKey(platform::MessageType message, int keyCode) {
    DisplayControl *display = runState().display;
    // The key state sees each key before the controls do, and is told whether the display control
    // is open; with no such control that is false.
    keys.onKey(message, keyCode, display && display->isOpen());
    // A control taken by its label used the key up: nothing of it may stay held or be read later.
    if (controlKey(*this, message, keyCode))
        keys.reset();
}

// Frames resume only if they ran when the page was deactivated; a page stopped earlier stays
// stopped. A second deactivation in a row finds running false and leaves the mark set, so the
// resume is not lost.
void Canvas::setActive(bool active) {
    platform::Speaker *speaker = pageSpeaker();
    if (active) {
        focus();
        if (resumeOnActivate) {
            startFrames();
            resumeOnActivate = false;
        }
        if (speaker)
            speaker->resume();
    } else {
        if (running) {
            stopFrames();
            resumeOnActivate = true;
        }
        if (speaker)
            speaker->pause();
    }
}

void Canvas::startFrames() {
    running = true;
    runState().frameHandler = &frameEntry;
    frameClock.reset();
    idlePeriods = 0;
}

// Does not look at which handler is installed now, so the callers here first check that this
// page's frames run.
void Canvas::stopFrames() {
    running = false;
    runState().frameHandler = previousFrameHandler;
}

// onClear comes first, while the old content is still there for it to use. The caches are emptied
// but kept for the next template, and listeners and pads stay. Not to be called after
// afterDestroy, which frees the caches used here.
void Canvas::clearPage() {
    onClear();
    imageCache->clear();
    modelCache->clear();
    soundLoader->clear();
    templateTable.clear();
    createdNames.clear();
    focused = nullptr;
    sounds.clear();
    fonts.clear();
    removeAllScenes();
}

// Frames stop first, so the main loop no longer calls into a page being taken apart. The scenes
// then go before the caches are freed.
void Canvas::afterDestroy() {
    if (running)
        stopFrames();
    focused = nullptr;
    removeAllScenes();
    imageCache.reset();
    modelCache.reset();
    soundLoader.reset();
    templateTable.clear();
    inputPad.reset();
    stylusPad.reset();
    sounds.clear();
    fonts.clear();
    beforeFrame.clear();
    afterFrame.clear();
    createdNames.clear();
}

bool Canvas::loadTemplate(const std::u16string &folder, const std::u16string &fileName, bool variant,
                          bool replace) {
    if (replace)
        focused = nullptr; // the control belonged to the page being replaced
    // The sizes handed over are those of the page window, so it should exist by the time a
    // template is loaded.
    return loadTemplateObjects(*this, folder, fileName, variant, replace, clientWidth(), clientHeight(),
                               progressSink);
}

bool Canvas::openTemplate(const std::u16string &fileName) {
    return loadTemplate(templateFolder, fileName, useVariant, true);
}

bool Canvas::saveTemplate() {
    // A template read out of an archive has no file of its own: archives are never written, and a
    // loose copy beside them would silently take the archive's place from then on.
    const std::u16string &file = templateTable.fileName();
    std::u16string reason;
    // Saving is tried only for a named file that exists. If either test fails, reason stays empty
    // and the message shows no host error.
    if (!file.empty() && platform::pathExists(file) && templateTable.save(&reason))
        return true;
    std::u16string text = u"Can not update the template file: " + templateFolder + templateName +
                          u".\nThe file is read-only or the storage media is not available. All changes "
                          u"will be ignored.";
    // The file on disk is still the old one, whole; what the host said is the real reason.
    if (!reason.empty())
        text += u"\n(" + reason + u")";
    showUserMessage(text, u"Warning", MessageIcon::Warning);
    return false;
}

void Canvas::runEffect(const FadeEffect &effect, FadeDirection direction, bool redrawEachStep) {
    if (!doubleBuffered)
        return;
    BlendLayer layer(effect.target);
    addPaintLayer(layer);
    const int steps = static_cast<int>(effect.duration * static_cast<float>(effect.stepsPerSecond));
    // Both values are divisors below; a fade too short for one step shows nothing.
    if (steps > 0 && effect.stepsPerSecond > 0) {
        const std::uint32_t stepTime = 1000u / static_cast<std::uint32_t>(effect.stepsPerSecond);
        std::uint32_t mark = platform::tickCount();
        const bool in = direction == FadeDirection::In;
        // Both ends are included, so 10 steps present 11 times. Fading in, step runs from 10 to 0
        // and the strength from 255 to 0; fading out with redraw it runs the other way.
        for (int i = 0; i <= steps; ++i) {
            const int step = in ? steps - i : i;
            if (in || redrawEachStep) {
                draw();
                layer.strength = step * 255 / steps;
            } else {
                // Without a redraw the layer blends what it blended the time before, so a constant
                // strength adds up: 10 steps give 64, and each pass covers 64/256, a quarter, of
                // the distance still left.
                layer.strength = 640 / steps;
            }
            present(nullptr);
            // Unsigned subtraction stays right when the tick count wraps past zero.
            const std::uint32_t spent = platform::tickCount() - mark;
            if (spent < stepTime)
                platform::sleepMilliseconds(stepTime - spent);
            // Measured anew after the sleep, so a step that ran late does not shorten the ones
            // after it.
            mark = platform::tickCount();
        }
    }
    // The layer lives on the stack, so it has to be taken out before this method returns.
    removePaintLayer(layer);
}

void Canvas::switchPage(platform::WindowHandle applicationWindow, const std::u16string &launchArgument) {
    RunState &run = runState();
    // stopFrames is not used, as it would put the earlier handler back. With none installed the
    // main loop only handles messages and sleeps until this process ends.
    run.frameHandler = nullptr;
    running = false;
    if (run.display)
        run.display->close();
    keys.reset();
    // The next page brings its own music: reading or mixing this page's song while it starts would
    // only take the processor from it. Effects (the tap's click) play on until this process ends.
    if (platform::Speaker *speaker = pageSpeaker())
        speaker->stopMusic();
    // The next page starts first: it loads while this one shows that it is loading, and finds this
    // window by its title, ready to be ended.
    platform::setWindowTitle(applicationWindow, u"_ZR_FLAG_TOBEDESTROYED_");
    run.switching = true;
    if (platform::startOwnProcess({platform::toUtf8(launchArgument)}) < 0) {
        showUserMessage(u"Could not start the next page.", u"Error", MessageIcon::Error);
        // Nobody would ever end this page: it ends the run itself.
        platform::postQuitMessage(1);
    }
    // Drawn straight onto the screen surface, past the page's own picture and back buffer.
    const platform::PixelBlock screen = platform::screenSurface();
    if (auto dc = platform::DrawContext::over(screen.pixels, screen.width, screen.height, screen.pitch,
                                              screen.format)) {
        const int w = platform::screenWidth(), h = platform::screenHeight();
        dc->fillRect({0, 0, w, h}, 0x000000);
        dc->setTextColour(0xFFFFFF);
        dc->drawTextInBox({0, h / 2 - 16, w, h}, u"Loading ...", platform::TextAlign::Centre);
        platform::presentScreen();
    }
}

bool Canvas::addScene(std::unique_ptr<Scene> scene) {
    // The page owns its scenes alone, so one handed over cannot be among them already.
    if (!scene)
        return false;
    // emplace leaves an existing entry alone, so the first scene of a name keeps it. A second one
    // is still drawn, but is found by name only once the first is removed.
    scenesByName.emplace(scene->name, scene.get());
    scene->owner = this;
    scene->target = target.get();
    if (scene->buffered)
        scene->surface();
    scenes.push_back(std::move(scene));
    return true;
}

// Destroys the scene, so the reference is dead afterwards. Scenes are compared by address, and one
// that is not in this page changes nothing.
void Canvas::removeScene(Scene &scene) {
    scenes.erase(
        std::remove_if(scenes.begin(), scenes.end(), [&](const auto &held) { return held.get() == &scene; }),
        scenes.end());
    // A later scene of the same name may now be the first.
    scenesByName.clear();
    for (const auto &held : scenes)
        scenesByName.emplace(held->name, held.get());
}

void Canvas::removeAllScenes() {
    // Emptied first, so a lookup by name made while the scenes are being destroyed finds none of
    // them.
    scenesByName.clear();
    // Top to bottom, so that no scene outlives one drawn over it.
    while (!scenes.empty())
        scenes.pop_back();
}

Scene *Canvas::findScene(std::u16string_view name) const {
    const auto found = scenesByName.find(std::u16string(name));
    return found == scenesByName.end() ? nullptr : found->second;
}

// Searches from the bottom scene up, so of two nodes with one name the lower scene's is returned.
// findSceneOfNode goes in the same order and therefore names the scene of that same node.
Node *Canvas::findNode(std::u16string_view name) const {
    for (const auto &scene : scenes)
        if (Node *node = scene->findNode(name))
            return node;
    return nullptr;
}

Scene *Canvas::findSceneOfNode(std::u16string_view name) const {
    for (const auto &scene : scenes)
        if (scene->findNode(name))
            return scene.get();
    return nullptr;
}

// Searches from the top down, passing over hidden scenes and those that are not sprite scenes.
SceneSprite *Canvas::topSpriteScene() const {
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it)
        if (auto *sprites = dynamic_cast<SceneSprite *>(it->get()); sprites && sprites->visible)
            return sprites;
    return nullptr;
}

Sprite *Canvas::hitTest(int px, int py, bool setFocus) {
    Sprite *hit = nullptr;
    for (auto it = scenes.rbegin(); it != scenes.rend() && !hit; ++it) {
        auto *sprites = dynamic_cast<SceneSprite *>(it->get());
        if (!sprites || !sprites->visible)
            continue;
        // The page point is turned into the scene's own coordinates: 300, 200 in a scene placed at
        // 100, 50 becomes 200, 150.
        hit = sprites->spriteAt(px - sprites->x, py - sprites->y);
        // Stops at the first visible sprite scene even on a miss, so a dialog on top keeps taps
        // from what lies beneath.
        if (exclusiveTopScene)
            break;
    }
    // A miss clears the focus too.
    if (setFocus)
        focused = hit;
    return hit;
}

bool Canvas::addBeforeFrame(FrameListener &listener) {
    return addListener(beforeFrame, listener);
}
void Canvas::removeBeforeFrame(FrameListener &listener) {
    removeListener(beforeFrame, listener);
}
bool Canvas::addAfterFrame(FrameListener &listener) {
    return addListener(afterFrame, listener);
}
void Canvas::removeAfterFrame(FrameListener &listener) {
    removeListener(afterFrame, listener);
}

// The map keeps ownership. The pointer is good only while some holder keeps the sound, so it
// should not be stored across clearPage.
SoundResource *Canvas::findSound(const std::u16string &name) const {
    const auto it = sounds.find(name);
    return it == sounds.end() ? nullptr : it->second.get();
}

BitmapFont *Canvas::findFont(const std::u16string &name) const {
    const auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : it->second.get();
}

// Replaces a pad enabled earlier; whatever that one held is dropped with it.
void Canvas::enableStylusPad(int penWidth, int radius, int directions) {
    stylusPad = std::make_unique<StylusPad>(keys, penWidth, radius, directions);
}

void Canvas::disableStylusPad() {
    stylusPad.reset();
}

} // namespace quillet
