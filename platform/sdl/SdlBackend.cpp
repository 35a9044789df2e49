// A desktop window showing the handheld's screen at an integer zoom; the left mouse button is the
// stylus and the keyboard stands in for the direction pad, the Action key and the application buttons.
#include "platform/Backend.h"
#include "platform/PanelGlass.h"
#include "platform/files.h"
#include "platform/sdl/SdlKeys.h"

#include "platform/sdl/SdlLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace quillet::platform {

namespace {

// Keeps two pictures apart: texture holds the finished screen and panelTexture the raw panel.
// showScreen and showPanel each upload into their own one and set showingPanel, and redraw then
// draws the one it names, so an uncovered window can be repainted without new pixels from the
// caller. open must have succeeded before the drawing calls, which use the renderer and texture
// unchecked.
class SdlBackend : public Backend {
public:
    // Runs after a failed open too, so the handles are tested for null. Textures go before the
    // renderer, because SDL_DestroyRenderer frees the textures it made and the other order would
    // release them twice.
    ~SdlBackend() override {
        for (SDL_Cursor *cursor : cursors)
            if (cursor)
                sdl().SDL_FreeCursor(cursor);
        if (panelTexture)
            sdl().SDL_DestroyTexture(panelTexture);
        if (texture)
            sdl().SDL_DestroyTexture(texture);
        if (renderer)
            sdl().SDL_DestroyRenderer(renderer);
        if (window)
            sdl().SDL_DestroyWindow(window);
        // SDL counts the starts of a subsystem, so video shuts down only when its last user has
        // given it up.
        sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The steps depend on each other: video, zoom, window, renderer, texture, cursors. A failure
    // fills error and returns false, and what was made up to then is left for the destructor.
    bool open(const PlatformOptions &options, const DeviceProfile &profile, std::string &error) {
        this->options = options;
        width = profile.screenWidth;
        height = profile.screenHeight;
        if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a display (") + sdl().SDL_GetError() +
                    "); run with --headless to play without one";
            return false;
        }
        // The largest zoom whose window (with room for a title bar) fits the display; a zoom asked for
        // on the command line is kept when it fits and lowered, with a note, when it does not.
        SDL_Rect usable{0, 0, 0, 0};
        // This value stands when the display does not tell its usable bounds; a larger zoom is
        // then lowered to 3.
        int fitting = 3;
        if (sdl().SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            fitting = 1;
            // Goes from the largest zoom down and stops at the first that fits. With 1280 x 720
            // usable, a 240 x 320 screen needs 320 * 3 + 40 = 1000 rows at zoom 3, too many, and
            // 680 at zoom 2, which fits. When none fits, fitting stays 1.
            for (int z = 3; z >= 1; --z)
                if (width * z <= usable.w && height * z + 40 <= usable.h) {
                    fitting = z;
                    break;
                }
        }
        // A zoom of 0 in the options leaves the choice to the display's size.
        zoom = options.zoom == 0 ? fitting : options.zoom;
        if (zoom > fitting) {
            std::fprintf(stderr, "DISPLAY: zoom %d does not fit the %d x %d display; using zoom %d\n", zoom,
                         usable.w, usable.h, fitting);
            zoom = fitting;
        }
        window = sdl().SDL_CreateWindow("Quillet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width * zoom, height * zoom, SDL_WINDOW_SHOWN);
        // Each step runs only when the one before gave a handle, so the one test of texture below
        // catches a failure of the window, the renderer or the texture.
        renderer = window ? sdl().SDL_CreateRenderer(window, -1, 0) : nullptr;
        // The texture has the screen's size without the zoom. The renderer stretches it when
        // drawing, so an upload moves width * height pixels at every zoom.
        texture = renderer ? sdl().SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                     SDL_TEXTUREACCESS_STREAMING, width, height)
                           : nullptr;
        if (!texture) {
            error = std::string("cannot open the window (") + sdl().SDL_GetError() +
                    "); run with --headless to play without a display";
            return false;
        }
        // The three shapes the pages ask for, made once; a missing one leaves the cursor as it is.
        cursors[0] = sdl().SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        cursors[1] = sdl().SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        cursors[2] = sdl().SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
        return true;
    }

    const char *name() const override { return "sdl"; }
    std::uint32_t tickCount() override { return sdl().SDL_GetTicks(); }
    void sleep(std::uint32_t milliseconds) override { sdl().SDL_Delay(milliseconds); }

    // Empties SDL's queue in one call. Mouse positions are divided by zoom to get from window
    // pixels to screen pixels: at zoom 2 a press at (101, 50) arrives as (50, 25).
    void pollInput(InputSink &sink) override {
        SDL_Event e;
        while (sdl().SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                sink.closeRequest();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    // Kept between events, because a motion event is reported as a stylus move or
                    // as hovering depending on it.
                    penDown = e.type == SDL_MOUSEBUTTONDOWN;
                    sink.stylus(penDown ? MessageType::LeftDown : MessageType::LeftUp, e.button.x / zoom,
                                e.button.y / zoom);
                }
                break;
            case SDL_MOUSEMOTION:
                // A stylus only moves while it touches the screen; the mouse also hovers, which
                // lets the pages show what lies under it.
                if (penDown)
                    sink.stylus(MessageType::MouseMove, e.motion.x / zoom, e.motion.y / zoom);
                else
                    sink.hover(e.motion.x / zoom, e.motion.y / zoom);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // SDL marks the repeats of a held key, and these are dropped, so one press gives
                // one key down. A code of 0 means the handheld has no such key, and nothing is
                // sent.
                if (e.key.repeat == 0)
                    if (const int code = handheldKeyCode(e.key.keysym.sym))
                        sink.key(e.type == SDL_KEYDOWN, code);
                break;
            case SDL_WINDOWEVENT:
                // Gaining and losing the desktop's focus becomes activation in the window system.
                // An exposed window has lost its picture and is repainted from the texture already
                // uploaded.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    sink.activation(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    sink.activation(false);
                else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    redraw();
                break;
            default:
                break;
            }
        }
    }

    void showScreen(const PixelBlock &screen) override {
        // A null rectangle updates the whole texture, so the block must have the texture's size;
        // screenResized keeps the two in step.
        sdl().SDL_UpdateTexture(texture, nullptr, screen.pixels, screen.pitch);
        showingPanel = false;
        redraw();
    }

    // The panel goes to the graphics card as it is, 16 bits a pixel, and the renderer turns it upright.
    bool showPanel(const PanelFrame &panel) override {
        // Answering false makes presentFrameBuffer turn the panel in software and come back
        // through showScreen.
        if (!panel.pixels || panel.width <= 0 || panel.height <= 0)
            return false;
        // The texture is kept from frame to frame and made again when the panel's size changes or
        // when an earlier attempt left none.
        if (!panelTexture || panel.width != panelWidth || panel.height != panelHeight) {
            if (panelTexture)
                sdl().SDL_DestroyTexture(panelTexture);
            panelTexture = sdl().SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                                   SDL_TEXTUREACCESS_STREAMING, panel.width, panel.height);
            panelWidth = panel.width;
            panelHeight = panel.height;
            if (!panelTexture)
                return false;
        }
        if (sdl().SDL_UpdateTexture(panelTexture, nullptr, panel.pixels, panel.pitch) != 0)
            return false;
        // The turn and the flag change only after the upload has worked, as a failed one is
        // followed by showScreen.
        panelTurn = panel.turn;
        showingPanel = true;
        redraw();
        return true;
    }

    // Comes from applyScreenOrientation when a turn swaps the sides. A texture cannot change its
    // size, so a new one is made, while the zoom stays as open chose it.
    void screenResized(int w, int h) override {
        width = w;
        height = h;
        sdl().SDL_DestroyTexture(texture);
        texture =
            sdl().SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        showingPanel = false; // the window system repaints the turned screen
        sdl().SDL_SetWindowSize(window, w * zoom, h * zoom);
    }

    // Blocks until the box is answered. The button ids carry the answer, 1 for Yes or OK and 0 for
    // No, so Return accepts and Escape refuses; in a Yes/No box a value other than 1 counts as No.
    MessageBoxAnswer messageBox(const std::u16string &text, const std::u16string &caption,
                                MessageBoxButtons buttons) override {
        // These strings must live until SDL_ShowMessageBox returns, since data only points at
        // their text.
        const std::string t = toUtf8(text), c = toUtf8(caption);
        const SDL_MessageBoxButtonData yesNo[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        };
        const SDL_MessageBoxButtonData ok[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"}};
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_WARNING;
        data.window = window;
        data.title = c.c_str();
        data.message = t.c_str();
        data.numbuttons = buttons == MessageBoxButtons::YesNo ? 2 : 1;
        data.buttons = buttons == MessageBoxButtons::YesNo ? yesNo : ok;
        int pressed = 1;
        if (sdl().SDL_ShowMessageBox(&data, &pressed) != 0)
            pressed = 1; // no box could be shown: go on as if accepted
        if (buttons == MessageBoxButtons::Ok)
            return MessageBoxAnswer::Ok;
        return pressed == 1 ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
    }

    void raise() override {
        // A minimised window has to be restored before it can come to the front.
        sdl().SDL_RestoreWindow(window);
        sdl().SDL_RaiseWindow(window);
    }

    void setTitle(const std::u16string &title) override {
        // The string made by toUtf8 lives until the whole call has ended, so the pointer is good
        // while SDL reads it.
        sdl().SDL_SetWindowTitle(window, title.empty() ? "Quillet" : toUtf8(title).c_str());
    }

    std::uint64_t availableMemory() override { return hostAvailableMemory(); }

    // Gives a second process the same device and zoom. The zoom handed on is the one in use, so a
    // 0 or a lowered request arrives already settled. A negative frames means no limit and is left
    // out.
    std::vector<std::string> inheritedArguments() const override {
        std::vector<std::string> a{"--device", options.device, "--zoom", std::to_string(zoom)};
        if (options.frames >= 0) {
            a.push_back("--frames");
            a.push_back(std::to_string(options.frames));
        }
        return a;
    }

    void setCursor(CursorShape shape) override {
        // The shape's number is the index, so CursorShape must count in the order arrow, hand,
        // I-beam.
        if (SDL_Cursor *cursor = cursors[static_cast<int>(shape)])
            sdl().SDL_SetCursor(cursor);
    }

private:
    void redraw() {
        // SDL does not keep the back buffer's contents after a present, so the whole window is
        // cleared and drawn each time.
        sdl().SDL_RenderClear(renderer);
        if (showingPanel && panelTexture) {
            // The rectangle is the panel's before turning, centred on the window, so that the turn
            // about its centre makes it fill the window.
            const bool quarter = panelTurn == 1 || panelTurn == 4;
            // Example for a quarter turn at zoom 1: the screen is 320 x 240 and the panel upright
            // 240 x 320, so w is 240, h is 320 and the target starts at (40, -40). Turned about
            // its centre (160, 120), it covers exactly 320 x 240.
            const int w = (quarter ? height : width) * zoom, h = (quarter ? width : height) * zoom;
            const SDL_Rect target{(width * zoom - w) / 2, (height * zoom - h) / 2, w, h};
            sdl().SDL_RenderCopyEx(renderer, panelTexture, nullptr, &target, turnDegrees(panelTurn), nullptr,
                                   SDL_FLIP_NONE);
        } else {
            // Without rectangles the whole texture is stretched over the whole window, which
            // applies the zoom.
            sdl().SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        }
        sdl().SDL_RenderPresent(renderer);
    }

    PlatformOptions options;
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    SDL_Texture *panelTexture = nullptr; // RGB565, the panel's own size
    // The size panelTexture was made with, and the turn of the last panel shown, from which redraw
    // takes the angle.
    int panelWidth = 0, panelHeight = 0, panelTurn = 0;
    bool showingPanel = false;
    // Width and height count screen pixels; the window is zoom times as large each way.
    int width = 240, height = 320, zoom = 1;
    bool penDown = false;
    SDL_Cursor *cursors[3] = {nullptr, nullptr, nullptr}; // arrow, hand, I-beam
};

} // namespace

// Tries the cheap tests first: the environment, then the library, then the window. The backend
// object is made only after the library has loaded, because even its destructor calls sdl(). A
// null result comes with the reason in error.
std::unique_ptr<Backend> makeSdlBackend(const PlatformOptions &options, const DeviceProfile &profile,
                                        std::string &error) {
    const char *x = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as not set.
    if ((!x || !*x) && (!wayland || !*wayland)) {
        error = "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); run with --headless to play "
                "without one";
        return nullptr;
    }
    const char *why = nullptr;
    if (!loadSdlLibrary(&why)) {
        error = std::string(why) + "; run with --headless to play without a display";
        return nullptr;
    }
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->open(options, profile, error))
        return nullptr;
    return backend;
}

} // namespace quillet::platform
