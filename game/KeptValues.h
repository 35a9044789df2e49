#pragma once
// The choices a front-end template keeps between runs (the settings' groups, the load page's slot, the
// course chosen, "do not show again") belong to its plain file, which the game and the start-up read,
// whatever screen shape's variant the page shows. A page showing a variant takes them from the plain
// file when it loads and gives them back whenever they change.

#include <string_view>

namespace quillet {

class Canvas;

// The plain file's groups' "selected", persistent check boxes' "status" and "courseSelected" into the
// page's table and its check boxes.
void takeKeptValues(Canvas &page, std::u16string_view folder, std::u16string_view plainFile);
// The same values from the page into the plain file, saved.
void giveKeptValues(Canvas &page, std::u16string_view folder, std::u16string_view plainFile);

} // namespace quillet
