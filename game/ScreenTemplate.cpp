/*
 * Chooses between a template's variant for the current screen shape and the plain file; a shape
 * other than 1 or 2 counts as portrait.
 */
#include "game/ScreenTemplate.h"

#include "framework/PropertyTable.h"
#include "resources/ResourceFiles.h"
#include "scene/ScreenScale.h"

namespace quillet {

std::u16string templateForScreen(std::u16string_view folder, std::u16string_view fileName) {
    const int32_t shape = screenScale().orientation;
    const ScreenOrientation orientation = shape == 2   ? ScreenOrientation::Landscape
                                          : shape == 1 ? ScreenOrientation::Square
                                                       : ScreenOrientation::Portrait;
    std::u16string variant = variantFileName(fileName, orientation);
    // The folder serves only for the check: the name comes back bare, for callers that pass the
    // folder separately.
    return fileExists(joinPath(folder, variant)) ? variant : std::u16string(fileName);
}

} // namespace quillet
