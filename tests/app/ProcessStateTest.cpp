#include "framework/ProcessState.h"
#include "framework/Window.h"
#include "resources/UserMessages.h"
#include "scene/Random.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillet;

namespace {

// The line of one entry in a description.
std::string lineOf(const std::string &description, const char *entry) {
    const size_t at = description.find(std::string(entry) + ": ");
    return at == std::string::npos ? "" : description.substr(at, description.find('\n', at) - at);
}

} // namespace

// Each piece of the list shows a change in its description, and one reset brings the fresh process back.
// The listener every suite runs relies on both.
TEST(ProcessState, EveryChangeShowsAndTheResetUndoesIt) {
    const std::string fresh = describeProcessState();
    struct Case {
        const char *entry;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"screen scale", [] { setScreenScale(ScreenScale::forScreen(480, 640)); }},
        {"index hints", [] { indexHintState().tipShown = true; }},
        {"run state", [] { runState().screenWidth = 320; }},
        {"user messages",
         [] { setUserQuestionHook([](std::u16string_view, std::u16string_view) { return true; }); }},
        {"random state", [] { seedRandom(7); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        c.change();
        const std::string changed = describeProcessState();
        EXPECT_NE(lineOf(changed, c.entry), lineOf(fresh, c.entry));
        EXPECT_NE(lineOf(changed, c.entry), "");
        resetProcessState();
        EXPECT_EQ(describeProcessState(), fresh);
    }
    EXPECT_EQ(processState().size(), 9u);
}
