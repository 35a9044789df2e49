#pragma once
// The page of the front end: the cover, the intro menu, the player and course menus, the load page,
// the settings, the exit page and a round's results. One page whose template changes in place as the
// player moves between screens; starting a round or loading a game restarts the program with a launch
// argument.

#include "framework/Canvas.h"
#include "framework/Window.h"
#include "scene/SceneSprite.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

class MenuRobot;
class Sprite;
class Texture;

// One seat of the player menu.
struct PlayerSlot {
    int32_t character = 0; // 0: the seat is empty
    std::u16string name;   // at most kMaxNameLength units
};

using Seats = std::array<PlayerSlot, 4>;

// What the page needs to know of the program: the courses a player may choose, how many characters
// there are, and how a round's start is written as a launch argument (the writer lives with the other
// forms of the argument, above this layer).
struct FrontEndContent {
    std::vector<std::u16string> courses; // folder names, ascending
    int32_t characterCount = 7;
    std::function<std::u16string(std::u16string_view course, const Seats &seats)> roundStartArgument;
};

class GamePage : public Canvas {
public:
    static constexpr std::u16string_view kName = u"gamePage";
    static constexpr int32_t kFramesPerSecond = 10;
    static constexpr int32_t kStatisticsPeriod = 200; // ms
    static constexpr size_t kMaxNameLength = 10;
    static constexpr int32_t kSlotCount = 8;
    static constexpr std::u16string_view kEmptySlot = u"<EMPTY SLOT>        ";
    static constexpr std::uint32_t kSlotColour = 0xDC96B4;         // (220, 150, 180)
    static constexpr std::uint32_t kSelectedSlotColour = 0xFF9664; // (255, 150, 100)

    explicit GamePage(FrontEndContent content = {});
    ~GamePage() override;

    // The course folders a player may choose from a listing: a name that holds a word of another form
    // of the launch argument ("slot", "course=", "round:results") would turn its own round's argument
    // into that form, so it is left out.
    static std::vector<std::u16string> playableCourses(const std::vector<std::u16string> &folders);

    // Loads the first screen (its variant for the screen's shape when there is one) from the GUI folder;
    // false when it cannot be read (the loader has told the user).
    bool open(std::u16string_view fileName);
    // Moves to another screen inside this process: frames and sounds stop, the template is replaced.
    bool showScreen(std::u16string_view fileName);
    // The results of a round: the items of the results argument ("name0" with "Ann", ...), in order.
    void fillResults(const std::vector<std::pair<std::u16string, std::u16string>> &items);

    void onTemplateLoaded() override;
    void onClear() override;
    void update(float dt) override;

    // The screen shown: the template's name without ".properties", e.g. "playerMenu".
    const std::u16string &screen() const { return screenName; }
    const std::vector<std::u16string> &courses() const { return content.courses; }
    int32_t characterCount() const { return content.characterCount; }
    // The folder the templates and the score table are read from.
    const std::u16string &guiFolderPath() const { return gui; }

    // What a pen lifted over the named object does (the listener calls it for every release).
    void penReleased(const std::u16string &name, std::uint32_t buttons);
    // Gives seat n the next free character after its own (0, the empty seat, is always free).
    void changePlayer(int seat);
    void selectCourse(int32_t index);

    Seats seats;
    std::vector<bool> taken; // per character; character 0 is never marked
    int32_t selectedCourse = 0;
    std::u16string courseName;
    int32_t selectedSlot = 0;
    std::vector<Texture *> slides; // owned by the image cache
    float slideAngle = 0.0f;
    // A display whose real size differs from the screen's: drawing goes straight to the frame buffer.
    bool directDisplay = false;
    // The page was opened on the intro by its launch argument: a round has just ended or been left.
    bool openedOnIntro = false;

private:
    class Listener : public MouseListener {
    public:
        explicit Listener(GamePage &page) : page(page) {}
        void onMouse(Window &window, platform::MessageType message, std::uint32_t buttons, int x,
                     int y) override;

    private:
        GamePage &page;
    };
    // The intro's menu marks the item the keys move to.
    class MenuMarker : public FocusListener {
    public:
        void focusMoved(Sprite *previous, Sprite *next) override;
    };

    void setUpLoadPage();
    void setUpPlayerMenu();
    void setUpCourseMenu();
    void setUpIntro();
    void showSeat(int seat);
    void showCourse();
    void colourSlot(int32_t slot, std::uint32_t colour);
    void saveSelectedCourse();
    void startRound();
    void loadGame();
    void enterCourseMenu();
    void openManual();
    void leaveProcess(const std::u16string &argument);
    void scrollPrompt(float dt);
    void stopAll();
    bool loadScreen(std::u16string_view fileName);

    FrontEndContent content;
    std::u16string gui;
    std::u16string screenName;    // the screen whose template is loaded
    std::u16string pendingScreen; // the screen being loaded
    bool variantShown = false;    // the template is the variant of its file for the screen's shape
    Listener listener{*this};
    MenuMarker marker;
    std::unique_ptr<MenuRobot> robot;
    float promptCarry = 0.0f; // design pixels not yet moved by the exit page's prompt
};

} // namespace quillet
