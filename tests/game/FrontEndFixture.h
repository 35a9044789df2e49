#pragma once
// The front-end page in a headless application over a program folder of the test's own: the built GUI
// folder's files (linked), small character pictures, preview pictures for the courses the test names,
// a data folder for what the page writes, and every message the user would have been shown.

#include "TinyGif.h"
#include "framework/Canvas.h"
#include "framework/MessageBox.h"
#include "game/GamePage.h"
#include "platform/files.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"
#include "scene/SceneSprite.h"
#include "scene/Sprite.h"
#include "support/HeadlessApplication.h"
#include "support/KeepRandomState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace quillet::testing {

namespace fs = std::filesystem;

class FrontEndTest : public ::testing::Test {
protected:
    quillet::testing::KeepRandomState keepRandom; // a new page draws seat 0's character
    void SetUp() override {
        ASSERT_TRUE(headless.start(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        root = headless.folder;
        ::setenv("QUILLET_DATA_DIR", (root + "/data").c_str(), 1);
        fs::create_directories(root + "/bin");
        fs::create_directories(root + "/data/GUI");
        fs::create_directories(gui());
        const fs::path built = fs::path(QUILLET_BINARY_DIR) / "resources";
        for (const auto &entry : fs::directory_iterator(built / "GUI"))
            fs::create_symlink(entry.path(), fs::path(gui()) / entry.path().filename());
        fs::create_symlink(built / "sounds", fs::path(root) / "resources/sounds");
        fs::create_directories(root + "/resources/characters");
        const std::vector<uint8_t> picture = tinygif::animated(1, 8);
        for (int c = 0; c < 7; ++c)
            std::ofstream(root + "/resources/characters/character" + std::to_string(c) + ".gif",
                          std::ios::binary)
                .write(reinterpret_cast<const char *>(picture.data()),
                       static_cast<std::streamsize>(picture.size()));
        fs::create_directories(root + "/resources/scenes");
        ResourceFiles::instance().setProgramPath(platform::devicePath(root + "/bin/quillet"));
        setUserMessageHook([this](std::u16string_view text, std::u16string_view, MessageIcon) {
            messages.push_back(platform::toUtf8(text));
        });
    }
    void TearDown() override {
        setUserMessageHook({});
        ResourceFiles::instance().setProgramPath(u"");
        headless.stop();
        ::unsetenv("QUILLET_DATA_DIR");
    }

    std::string gui() const { return root + "/resources/GUI"; }

    // A page over the given courses (each with a preview picture) opened on a screen.
    GamePage *open(const std::string &screen, const std::vector<std::u16string> &courses = {u"north_links"}) {
        const fs::path built = fs::path(QUILLET_BINARY_DIR) / "resources/scenes/north_links.jpg";
        for (const std::u16string &course : courses) {
            const fs::path preview =
                fs::path(root) / "resources/scenes" / (platform::toUtf8(course) + ".jpg");
            if (!fs::exists(preview))
                fs::create_symlink(built, preview);
        }
        FrontEndContent content;
        content.courses = courses;
        page = headless.add(std::make_unique<GamePage>(content));
        if (page)
            page->open(platform::fromUtf8(screen + ".properties"));
        return page;
    }

    // A tap on the named control through the page window's own stylus handling.
    bool tap(const std::u16string &name) {
        auto *scene = dynamic_cast<SceneSprite *>(page->findSceneOfNode(name));
        auto *control = dynamic_cast<Sprite *>(page->findNode(name));
        if (!scene || !control)
            return false;
        const int x = scene->x + control->x + control->width / 2,
                  y = scene->y + control->y + control->height / 2;
        return sendStylus(*page, platform::MessageType::LeftDown, x, y) &&
               sendStylus(*page, platform::MessageType::LeftUp, x, y, 0);
    }

    std::u16string textOf(const std::u16string &name) const {
        const auto *sprite = dynamic_cast<const Sprite *>(page->findNode(name));
        return sprite ? sprite->text() : u"(no " + name + u")";
    }

    HeadlessApplication headless;
    std::string root;
    GamePage *page = nullptr;
    std::vector<std::string> messages;
};

} // namespace quillet::testing
