#include "game/MenuRobot.h"

#include "framework/MessageBox.h"
#include "game/GamePage.h"
#include "platform/EventLog.h"
#include "platform/windows.h"
#include "scene/SceneSprite.h"
#include "scene/Sprite.h"

#include <algorithm>

namespace quillet {

namespace {

// A round of the course list and a few taps more: a course the robot was told to pick but that is not
// there ends its search.
constexpr int kMaxArrowTaps = 64;
// A screen that still shows after this many taps does not answer the robot: it gives up and closes the
// program, so that a run without a person always ends.
constexpr int kMaxTapsOnScreen = 80;

} // namespace

MenuRobot::MenuRobot(GamePage &page, RobotOptions given) : page(page), options(std::move(given)) {
    options.players = std::clamp(options.players, 1, 4);
}

void MenuRobot::screenShown() {
    wait = kTapInterval;
    tapsOnScreen = 0;
}

void MenuRobot::tick(float dt) {
    wait -= dt;
    if (wait > 0.0f)
        return;
    wait = kTapInterval;
    if (tapsOnScreen >= kMaxTapsOnScreen) {
        platform::logEvent(platform::EventLine("robot").add("stuck", page.screen()));
        if (const Window *application = page.owner())
            platform::postMessage({application->handle(), platform::MessageType::Close, 0, 0});
        tapsOnScreen = 0;
        return;
    }
    const std::u16string name = nextTap();
    if (!name.empty())
        tap(name);
}

std::u16string MenuRobot::nextTap() {
    const std::u16string &screen = page.screen();
    if (isMessageBoxShown(page))
        return u"btnOK";
    if (screen == u"cover")
        return u"btnEnterIntro";
    // The note about direct video lies over the intro's menu until it is closed.
    if (const Scene *note = page.findScene(u"sceneGAPI"); screen == u"intro" && note && note->visible)
        return u"btnCloseGAPIMsg";
    if (screen == u"intro")
        return page.openedOnIntro ? u"cmd_QuitGame" : u"cmd_EnterGame";
    if (screen == u"back")
        return u"cmdExit";
    if (screen == u"congratulations")
        return u"btnCongratulationsOK";
    // Pages the robot has no business on lead back to the intro menu, and from there into a round.
    if (screen == u"loadGame")
        return u"btnLoadBack";
    if (screen == u"gsetting")
        return u"btnEnterIntro";
    if (screen == u"playerMenu") {
        // Seat 0 has its character from the start; each further seat takes the next free one.
        const int seat = 1 + seated;
        if (seat < options.players) {
            if (page.seats[static_cast<size_t>(seat)].character == 0)
                return u"changePlayer" + std::u16string(1, u'0' + seat);
            ++seated;
            return nextTap();
        }
        return u"btnEnterCourseMenu";
    }
    if (screen == u"courseMenu") {
        const std::vector<std::u16string> &courses = page.courses();
        const std::u16string wanted = options.course.empty() || courses.empty()
                                          ? (courses.empty() ? std::u16string() : courses.front())
                                          : std::u16string(options.course.begin(), options.course.end());
        if (page.courseName != wanted && tapsOnScreen < kMaxArrowTaps)
            return u"CourseArrR";
        return u"btnStartGame";
    }
    return {};
}

void MenuRobot::tap(const std::u16string &name) {
    auto *scene = dynamic_cast<SceneSprite *>(page.findSceneOfNode(name));
    auto *control = dynamic_cast<Sprite *>(page.findNode(name));
    ++tapsOnScreen;
    if (scene == nullptr || control == nullptr) {
        platform::logEvent(platform::EventLine("robot").add("missing", name));
        return;
    }
    platform::logEvent(platform::EventLine("robot").add("tap", name));
    // Posted, not sent: the taps arrive from the message queue between frames, as a person's do, and
    // never replace the template under the frame that is running.
    const int x = scene->x + control->x + control->width / 2, y = scene->y + control->y + control->height / 2;
    platform::postMessage(
        {page.handle(), platform::MessageType::LeftDown, platform::kButtonLeft, platform::packPoint(x, y)});
    platform::postMessage({page.handle(), platform::MessageType::LeftUp, 0u, platform::packPoint(x, y)});
}

} // namespace quillet
