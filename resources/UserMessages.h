#pragma once
// What the readers of the program's files tell the user: a missing or broken picture, model or sound.
// The program shows these in the system's message box; until it says so they are printed on stderr.
// One hook for all of them, so that tests can watch what the user would be told and fuzzers can
// silence it.

#include <functional>
#include <string_view>

namespace quillet {

enum class MessageIcon { Information, Warning, Error };

using UserMessageHook =
    std::function<void(std::u16string_view text, std::u16string_view caption, MessageIcon icon)>;

// Replaces where messages go; an empty hook restores the default, which prints them on stderr.
void setUserMessageHook(UserMessageHook hook);
void showUserMessage(std::u16string_view text, std::u16string_view caption, MessageIcon icon);

} // namespace quillet
