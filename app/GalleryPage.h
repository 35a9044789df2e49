#pragma once
// The gallery: a page built from the template "gallery.properties" of the GUI folder that shows one
// of each kind of sprite, a small lit 3D scene and a row of controls, for people to judge how pages
// look and answer on every screen shape. It is opened with the launch argument "gallery". A landscape
// screen gets the template's landscape variant when the GUI folder has one.
//
// What each control did is shown in the sprite "sptReport" and written to the standard output as a
// line "gallery: TEXT", so that a scripted run can be checked without reading pixels.

#include "framework/Canvas.h"

#include <string>
#include <string_view>

namespace quillet {

class GalleryPage : public Canvas {
public:
    static constexpr std::u16string_view kArgument = u"gallery";
    static constexpr std::u16string_view kTemplate = u"gallery.properties";
    // The context tags of the two boxes the gallery opens.
    static constexpr std::u16string_view kInformationContext = u"GALLERY_I";
    static constexpr std::u16string_view kQuestionContext = u"GALLERY_Q";

    GalleryPage();

    // Whether a launch argument asks for the gallery.
    static bool wanted(std::u16string_view launchArgument) { return launchArgument == kArgument; }
    // The file to load for a template name: its variant for the screen's shape when the folder holds
    // one, else the name itself.
    static std::u16string templateFor(std::u16string_view folder, std::u16string_view fileName);

    // Loads the gallery from the GUI folder and gives the page its input pad; false when the template
    // cannot be read.
    bool open();

    bool openTemplate(const std::u16string &fileName) override;
    // Every 3D scene gets its renderer and a camera that frames the model at the origin.
    void onTemplateLoaded() override;

    // Shows the text in "sptReport" and writes its line to the standard output.
    void report(std::u16string_view text);

private:
    // Hears every stylus event between the framework's two passes and reports what the control the
    // stylus pressed has done.
    class Listener : public MouseListener {
    public:
        explicit Listener(GalleryPage &page) : page(page) {}
        void onMouse(Window &window, platform::MessageType message, std::uint32_t buttons, int x,
                     int y) override;

    private:
        void released(const std::u16string &name, std::uint32_t buttons);
        GalleryPage &page;
    };

    Listener listener{*this};
    // The input pad is open on the edit box: the box's next release is the pad closing.
    bool editing = false;
};

} // namespace quillet
