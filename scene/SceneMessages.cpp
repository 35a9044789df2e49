/*
 * Passes a message to the one process-wide hook if that holds a function, and otherwise prints
 * caption and text to stderr as UTF-8, where the icon is left out.
 */
#include "scene/SceneMessages.h"

#include "platform/files.h"

#include <cstdio>
#include <string>

namespace quillet {

namespace {

SceneMessageHook &currentHook() {
    static SceneMessageHook hook;
    return hook;
}

} // namespace

void setSceneMessageHook(SceneMessageHook hook) {
    currentHook() = std::move(hook);
}

void showSceneMessage(std::u16string_view text, std::u16string_view caption, SceneMessageIcon icon) {
    if (currentHook()) {
        currentHook()(text, caption, icon);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", platform::toUtf8(caption).c_str(), platform::toUtf8(text).c_str());
}

} // namespace quillet
