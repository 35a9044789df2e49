#pragma once
// What the program tells the user and what it asks: a missing or broken picture, model, sound or
// template, a failed page switch, the memory question. One hook for each, so that tests can watch
// everything the user would be told or asked, and fuzzers can silence it. Without a hook, messages and
// questions go to the system's message box.

#include <functional>
#include <string_view>

namespace quillet {

enum class MessageIcon { Information, Warning, Error };

using UserMessageHook =
    std::function<void(std::u16string_view text, std::u16string_view caption, MessageIcon icon)>;
// Answers a question: true for Yes, false for No.
using UserQuestionHook = std::function<bool(std::u16string_view text, std::u16string_view caption)>;

// Replaces where messages go; an empty hook restores the system's message box.
void setUserMessageHook(UserMessageHook hook);
void showUserMessage(std::u16string_view text, std::u16string_view caption, MessageIcon icon);

// Replaces who answers questions; an empty hook restores the system's message box with Yes and No.
void setUserQuestionHook(UserQuestionHook hook);
// True when the user answers Yes.
bool askUser(std::u16string_view text, std::u16string_view caption);

// Whether either hook is set (the process-state check of the tests reads it).
bool userMessageHooksSet();

} // namespace quillet
