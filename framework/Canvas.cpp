#include "framework/Canvas.h"

#include "devices/SoundCache.h"
#include "framework/Application.h"
#include "framework/Controls.h"
#include "framework/TemplateLoader.h"
#include "platform/audio.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/system.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quillet {

namespace {

constexpr std::int32_t kIdleResetMilliseconds = 45000;

platform::Speaker *&pageSpeaker() {
    static platform::Speaker *speaker = nullptr;
    return speaker;
}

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

void tellFromLast(const std::vector<FrameListener *> &list, float dt) {
    // A copy, so a listener may take itself out while it is told.
    const std::vector<FrameListener *> copy = list;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
        (*it)->onFrame(dt);
}

} // namespace

void blendPixels(platform::PixelBlock block, std::uint32_t target, int strength) {
    if (!block.pixels || strength == 0)
        return;
    // Every pixel of a channel with the same value moves to the same place, so each channel's
    // moves are worked out once for all its values and the pixels only look them up: a fade blends
    // the whole screen once a step.
    int red[256], green[256], blue[256];
    const auto fill = [strength](int *table, int values, int towards) {
        for (int c = 0; c < values; ++c)
            table[c] = c + (((towards - c) * strength) >> 8);
    };
    const int tr = (target >> 16) & 0xFF, tg = (target >> 8) & 0xFF, tb = target & 0xFF;
    auto *base = static_cast<std::uint8_t *>(block.pixels);
    if (block.format == platform::PixelFormat::Rgb565) {
        // The target's channels in the pixel's own widths, so each channel moves within its bits.
        fill(red, 32, tr >> 3);
        fill(green, 64, tg >> 2);
        fill(blue, 32, tb >> 3);
        for (int y = 0; y < block.height; ++y) {
            auto *row =
                reinterpret_cast<std::uint16_t *>(base + static_cast<std::ptrdiff_t>(y) * block.pitch);
            for (int x = 0; x < block.width; ++x) {
                const int p = row[x];
                row[x] = static_cast<std::uint16_t>((red[p >> 11] << 11) | (green[(p >> 5) & 0x3F] << 5) |
                                                    blue[p & 0x1F]);
            }
        }
        return;
    }
    fill(red, 256, tr);
    fill(green, 256, tg);
    fill(blue, 256, tb);
    for (int y = 0; y < block.height; ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(base + static_cast<std::ptrdiff_t>(y) * block.pitch);
        for (int x = 0; x < block.width; ++x) {
            const std::uint32_t p = row[x];
            row[x] = (p & 0xFF000000u) | (static_cast<std::uint32_t>(red[(p >> 16) & 0xFF]) << 16) |
                     (static_cast<std::uint32_t>(green[(p >> 8) & 0xFF]) << 8) |
                     static_cast<std::uint32_t>(blue[p & 0xFF]);
        }
    }
}

Canvas::Canvas(std::u16string title, bool buffered) : Window(std::move(title)) {
    className = u"CANVAS";
    style = 0x50000000; // child, visible
    doubleBuffered = buffered;
    if (buffered)
        classBackground.reset(); // the back buffer covers everything
    else
        classBackground = 0x000000;
    frameClock.mode = 0;
    frameClock.targetFps = 30;
    frameClock.statsPeriod = 2000;
    beforeFrame.reserve(kListenerCapacity);
    afterFrame.reserve(kListenerCapacity);
    imageCache = std::make_unique<ImageCache>();
    modelCache = std::make_unique<ModelCache>();
    soundLoader = std::make_unique<SoundCache>(pageSpeaker());
    previousFrameHandler = runState().frameHandler;
}

Canvas::~Canvas() {
    if (runState().frameHandler == &frameEntry)
        runState().frameHandler = previousFrameHandler;
    removeAllScenes();
}

void Canvas::setSpeaker(platform::Speaker *speaker) {
    pageSpeaker() = speaker;
}

Canvas *Canvas::addToApplication(Application &application, std::unique_ptr<Canvas> page) {
    const ScreenScale at = ScreenScale::forScreen(application.clientWidth(), application.clientHeight());
    Window *made = application.addChild(std::move(page), at.offsetX, at.offsetY, at.usedWidth, at.usedHeight);
    application.currentPage = made;
    return static_cast<Canvas *>(made);
}

void Canvas::onCreate() {
    target = std::make_unique<Image>();
    if (!target->create(clientWidth(), clientHeight(), true))
        target.reset();
    for (auto &scene : scenes)
        scene->target = target.get();
}

void Canvas::FrameEntry::runFrame(const platform::Message &, platform::WindowHandle) {
    page.runFrame();
    page.drawStylusPad();
    page.present(nullptr);
}

void Canvas::runFrame() {
    statsDue = frameClock.tick();
    dt = frameClock.dt;
    tellFromLast(beforeFrame, dt);
    update(dt);
    draw();
    afterDraw(dt);
    tellFromLast(afterFrame, dt);
    if (statsDue) {
        onStatistics(static_cast<float>(frameClock.statsPeriod) * 0.001f);
        ++idlePeriods;
        if (frameClock.statsPeriod * idlePeriods > kIdleResetMilliseconds) {
            platform::resetIdleTimer();
            idlePeriods = 0;
        }
    }
}

void Canvas::draw() {
    for (auto &held : scenes) {
        Scene &scene = *held;
        if (!scene.visible)
            continue;
        if (scene.buffered) {
            if (dt < 0.0f)
                scene.renderBuffered(true, dt); // drawing without a frame: the whole own image again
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
            if (running && dt < 0.0f && !stylusPadShown())
                continue; // the next frame draws it
            scene.render(dt);
        }
    }
    copyToBackBuffer();
}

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
    platform::DrawContext *dc = pad ? drawContext() : nullptr;
    if (!dc)
        return;
    DrawContextPen pen(*dc, pad->penWidth);
    pad->draw(pen);
}

void Canvas::redraw() {
    dt = -1.0f;
    draw();
    if (!running) {
        drawStylusPad();
        present(nullptr);
    }
}

void Canvas::onPaint(const PaintInfo &) {
    // The window's paint handling presents afterwards.
    if (running) {
        runFrame();
    } else {
        dt = -1.0f;
        draw();
    }
    drawStylusPad();
}

void Canvas::onMouse(platform::MessageType message, std::uint32_t buttons, int x, int y, int phase) {
    controlMouse(*this, message, buttons, x, y, phase);
}

void Canvas::onKey(platform::MessageType message, int keyCode) {
    DisplayControl *display = runState().display;
    keys.onKey(message, keyCode, display && display->isOpen());
    // A control taken by its label used the key up: nothing of it may stay held or be read later.
    if (controlKey(*this, message, keyCode))
        keys.reset();
}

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

void Canvas::stopFrames() {
    running = false;
    runState().frameHandler = previousFrameHandler;
}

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
    if (!file.empty() && platform::pathExists(file) && templateTable.save())
        return true;
    const std::u16string text =
        u"Can not update the template file: " + templateFolder + templateName +
        u".\nThe file is read-only or the storage media is not available. All changes "
        u"will be ignored.";
    platform::messageBox(text, u"Warning", platform::MessageBoxButtons::Ok);
    return false;
}

void Canvas::runEffect(const FadeEffect &effect, FadeDirection direction, bool redrawEachStep) {
    if (!doubleBuffered)
        return;
    BlendLayer layer(effect.target);
    addPaintLayer(layer);
    const int steps = static_cast<int>(effect.duration * static_cast<float>(effect.stepsPerSecond));
    if (steps > 0 && effect.stepsPerSecond > 0) {
        const std::uint32_t stepTime = 1000u / static_cast<std::uint32_t>(effect.stepsPerSecond);
        std::uint32_t mark = platform::tickCount();
        const bool in = direction == FadeDirection::In;
        for (int i = 0; i <= steps; ++i) {
            const int step = in ? steps - i : i;
            if (in || redrawEachStep) {
                draw();
                layer.strength = step * 255 / steps;
            } else {
                layer.strength = 640 / steps;
            }
            present(nullptr);
            const std::uint32_t spent = platform::tickCount() - mark;
            if (spent < stepTime)
                platform::sleepMilliseconds(stepTime - spent);
            mark = platform::tickCount();
        }
    }
    removePaintLayer(layer);
}

void Canvas::switchPage(platform::WindowHandle applicationWindow, const std::u16string &launchArgument) {
    RunState &run = runState();
    run.frameHandler = nullptr;
    running = false;
    if (run.display)
        run.display->close();
    keys.reset();
    const platform::PixelBlock screen = platform::screenSurface();
    if (auto dc = platform::DrawContext::over(screen.pixels, screen.width, screen.height, screen.pitch,
                                              screen.format)) {
        const int w = platform::screenWidth(), h = platform::screenHeight();
        dc->fillRect({0, 0, w, h}, 0x000000);
        dc->setTextColour(0xFFFFFF);
        dc->drawTextInBox({0, h / 2 - 16, w, h}, u"Loading ...", platform::TextAlign::Centre);
        platform::presentScreen();
    }
    platform::setWindowTitle(applicationWindow, u"_ZR_FLAG_TOBEDESTROYED_");
    run.switching = true;
    if (platform::startOwnProcess({platform::toUtf8(launchArgument)}) < 0) {
        // Nobody would ever end this page: it ends the run itself.
        std::fprintf(stderr, "quillet: could not start the next page\n");
        platform::postQuitMessage(1);
    }
}

bool Canvas::addScene(std::unique_ptr<Scene> scene) {
    if (!scene)
        return false;
    for (const auto &held : scenes)
        if (held.get() == scene.get())
            return false;
    scene->owner = this;
    scene->target = target.get();
    if (scene->buffered)
        scene->surface();
    scenes.push_back(std::move(scene));
    return true;
}

void Canvas::removeScene(Scene &scene) {
    scenes.erase(
        std::remove_if(scenes.begin(), scenes.end(), [&](const auto &held) { return held.get() == &scene; }),
        scenes.end());
}

void Canvas::removeAllScenes() {
    // Top to bottom, so that no scene outlives one drawn over it.
    while (!scenes.empty())
        scenes.pop_back();
}

Scene *Canvas::findScene(std::u16string_view name) const {
    for (const auto &scene : scenes)
        if (scene->name == name)
            return scene.get();
    return nullptr;
}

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
        hit = sprites->spriteAt(px - sprites->x, py - sprites->y);
        if (exclusiveTopScene)
            break;
    }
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

SoundResource *Canvas::findSound(const std::u16string &name) const {
    const auto it = sounds.find(name);
    return it == sounds.end() ? nullptr : it->second.get();
}

BitmapFont *Canvas::findFont(const std::u16string &name) const {
    const auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : it->second.get();
}

void Canvas::enableStylusPad(int penWidth, int radius, int directions) {
    stylusPad = std::make_unique<StylusPad>(keys, penWidth, radius, directions);
}

void Canvas::disableStylusPad() {
    stylusPad.reset();
}

} // namespace quillet
