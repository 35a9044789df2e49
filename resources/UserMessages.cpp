#include "resources/UserMessages.h"

#include "platform/files.h"

#include <cstdio>
#include <string>
#include <utility>

namespace quillet {

namespace {

UserMessageHook &currentHook() {
    static UserMessageHook hook;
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
    std::fprintf(stderr, "%s: %s\n", platform::toUtf8(std::u16string(caption)).c_str(),
                 platform::toUtf8(std::u16string(text)).c_str());
}

} // namespace quillet
