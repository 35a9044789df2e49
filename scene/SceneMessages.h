#pragma once
// The modal message box as the model reader and the 3D scenes see it. A hook, so that the page can
// put its own message box in and tests can watch what the user would be told.

#include <functional>
#include <string_view>

namespace quillet {

enum class SceneMessageIcon { Exclamation, Information, Error };

using SceneMessageHook =
    std::function<void(std::u16string_view text, std::u16string_view caption, SceneMessageIcon icon)>;

// Replaces the message box; an empty hook restores the default, which prints the message on stderr.
void setSceneMessageHook(SceneMessageHook hook);
void showSceneMessage(std::u16string_view text, std::u16string_view caption, SceneMessageIcon icon);

} // namespace quillet
