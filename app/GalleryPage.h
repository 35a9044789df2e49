#pragma once
// The gallery: a page built from the template "gallery.properties" of the GUI folder that shows one
// of each kind of sprite and a small lit 3D scene, for people to judge how pages look on every screen
// shape. It is opened with the launch argument "gallery". A landscape screen gets the template's
// landscape variant when the GUI folder has one.

#include "framework/Canvas.h"

#include <string>
#include <string_view>

namespace quillet {

class GalleryPage : public Canvas {
public:
    static constexpr std::u16string_view kArgument = u"gallery";
    static constexpr std::u16string_view kTemplate = u"gallery.properties";

    GalleryPage();

    // Whether a launch argument asks for the gallery.
    static bool wanted(std::u16string_view launchArgument) { return launchArgument == kArgument; }
    // The file to load for a template name: its variant for the screen's shape when the folder holds
    // one, else the name itself.
    static std::u16string templateFor(std::u16string_view folder, std::u16string_view fileName);

    // Loads the gallery from the GUI folder; false when the template cannot be read.
    bool open();

    bool openTemplate(const std::u16string &fileName) override;
    // Every 3D scene gets its renderer and a camera that frames the model at the origin.
    void onTemplateLoaded() override;
};

} // namespace quillet
