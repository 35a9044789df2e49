#pragma once
// The in-page message box: a sprite scene read once from the GUI folder's "messagebox.properties"
// and then shown and hidden over the page. Its buttons are ordinary buttons, so the page's listener
// hears the answer like any other tap and tells the questions apart by the box's context text.

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

class Canvas;
class Texture;

// type 0: "btnOK"; 1: "btnYes" and "btnNo"; 2: no button (a progress notice); any other type leaves
// the buttons as they are. The picture, when given, is the box's background; without one the
// template's own background shows. slideIn lets the box drop into place with its arms shown.
void showMessageBox(Canvas &page, std::u16string_view message, std::u16string_view context, int type,
                    Texture *picture, bool slideIn);
void hideMessageBox(Canvas &page, bool slideOut);
bool isMessageBoxShown(const Canvas &page);
// The context text of the box last shown; none when the page has no box.
std::optional<std::u16string> messageBoxContext(const Canvas &page);
// "Version 1.2 " for "1.2": the version, then an empty second part.
std::u16string versionText(std::u16string_view version);

} // namespace quillet
