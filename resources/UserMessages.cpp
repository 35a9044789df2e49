/*
 * Sends each message or question to its hook if one is set, and otherwise to the platform's
 * message box.
 */
#include "resources/UserMessages.h"

#include "platform/windows.h"

#include <string>
#include <utility>

namespace quillet {

namespace {

// A static inside a function is built on the first call, so the hook is ready even if another
// file's static initialisation shows a message.
UserMessageHook &currentHook() {
    static UserMessageHook hook;
    return hook;
}

UserQuestionHook &currentQuestionHook() {
    static UserQuestionHook hook;
    return hook;
}

} // namespace

void setUserMessageHook(UserMessageHook hook) {
    currentHook() = std::move(hook);
}

void showUserMessage(std::u16string_view text, std::u16string_view caption, MessageIcon icon) {
    if (currentHook()) {
        currentHook()(text, caption, icon);
        return;
    }
    // Before the platform starts, the message box prints the message on standard error.
    platform::messageBox(std::u16string(text), std::u16string(caption), platform::MessageBoxButtons::Ok);
}

void setUserQuestionHook(UserQuestionHook hook) {
    currentQuestionHook() = std::move(hook);
}

bool userMessageHooksSet() {
    return bool(currentHook()) || bool(currentQuestionHook());
}

bool askUser(std::u16string_view text, std::u16string_view caption) {
    // An empty std::function tests as false, which is how setting an empty hook brings the message
    // box back. There, any answer but Yes counts as No.
    if (currentQuestionHook())
        return currentQuestionHook()(text, caption);
    return platform::messageBox(std::u16string(text), std::u16string(caption),
                                platform::MessageBoxButtons::YesNo) == platform::MessageBoxAnswer::Yes;
}

} // namespace quillet
