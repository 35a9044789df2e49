#pragma once
// The page of the front end and of a round's results: a template from the GUI folder. What its
// controls do comes with the front-end pages; for now it shows the template.

#include "framework/Canvas.h"

#include <string>
#include <string_view>

namespace quillet {

class GamePage : public Canvas {
public:
    static constexpr std::u16string_view kName = u"gamePage";

    GamePage();

    // Loads the template (its variant for the screen's shape when there is one) from the GUI folder;
    // false when it cannot be read (the loader has told the user).
    bool open(std::u16string_view fileName);
};

} // namespace quillet
