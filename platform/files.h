#pragma once
// Files of the host, seen the way the program expects them: paths in the device's form with "\"
// separators, text as 16-bit characters. This is the one place where the program's text meets the
// host's bytes.

#include <string>
#include <string_view>

namespace quillet::platform {

// UTF-8 to 16-bit text. A byte that does not start a valid, shortest-form UTF-8 sequence is taken as
// one Latin-1 character, so that no input is ever lost or refused. Code points above U+FFFF become
// surrogate pairs.
std::u16string fromUtf8(std::string_view bytes);

// 16-bit text to UTF-8. An unpaired surrogate is written as U+FFFD.
std::string toUtf8(std::u16string_view text);

} // namespace quillet::platform
