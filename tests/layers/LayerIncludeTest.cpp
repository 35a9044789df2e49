// The program's folders are layers: a file may include its own folder and the folders below it, never
// one above it or one beside it. The link of each layer's test suite catches a call upward; this catches
// the include that would lead to one, even in a header nobody calls yet.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
    const char *folder;
    int rank; // a folder may include folders of a lower rank; image and devices stand side by side
};

constexpr Layer kLayers[] = {
    {"base", 0},  {"platform", 1}, {"resources", 2}, {"image", 3}, {"devices", 3},
    {"scene", 4}, {"render", 5},   {"framework", 6}, {"game", 7},  {"app", 8},
};

std::optional<int> rankOf(const std::string &folder) {
    for (const Layer &layer : kLayers)
        if (folder == layer.folder)
            return layer.rank;
    return std::nullopt;
}

// The includes of `text` (a file of folder `from`) that reach a folder above or beside it, or one that is
// no layer at all; each as "line N: x/Y.h".
std::vector<std::string> forbiddenIncludes(const std::string &from, const std::string &text) {
    std::vector<std::string> found;
    const int own = rankOf(from).value_or(-1);
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // #  include "folder/rest"
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] != '#')
            continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line.compare(at, 7, "include") != 0)
            continue;
        const size_t open = line.find('"', at + 7), slash = line.find('/', open + 1),
                     close = line.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos || slash > close)
            continue; // <system> headers and includes of the same folder without a folder name
        const std::string target = line.substr(open + 1, slash - open - 1);
        const std::optional<int> rank = rankOf(target);
        if (target == from || (rank && *rank < own))
            continue;
        found.push_back("line " + std::to_string(number) + ": " + line.substr(open + 1, close - open - 1));
    }
    return found;
}

TEST(LayerIncludes, TheCheckTellsDownwardFromUpwardAndSideways) {
    struct Case {
        const char *from;
        const char *text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"scene", "#include \"scene/Node.h\"\n#include \"image/Texture.h\"\n#include \"base/Vec3.h\"\n", {}},
        {"render", "#include <vector>\n#include \"scene/Scene3D.h\"\n", {}},
        {"scene",
         "#include \"scene/Node.h\"\n#include \"framework/Canvas.h\"\n",
         {"line 2: framework/Canvas.h"}},
        {"platform",
         "  #  include \"base/Colour.h\"\n#include \"render/Colour.h\"\n",
         {"line 2: render/Colour.h"}},
        {"image", "#include \"devices/Display.h\"\n", {"line 1: devices/Display.h"}},
        {"devices", "#include \"image/Image.h\"\n", {"line 1: image/Image.h"}},
        {"base", "#include \"platform/files.h\"\n", {"line 1: platform/files.h"}},
        {"framework",
         "#include \"tests/support/TestPlatform.h\"\n",
         {"line 1: tests/support/TestPlatform.h"}},
        {"app", "// #include \"nowhere/X.h\" is only a comment\n#include \"game/Ball.h\"\n", {}},
        {"scene", "#include \"Local.h\"\n#include <framework/Canvas.h>\n", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(forbiddenIncludes(c.from, c.text), c.expected) << c.from << ":\n" << c.text;
}

TEST(LayerIncludes, NoFileOfTheProgramIncludesUpward) {
    const fs::path root(QUILLET_SOURCE_DIR);
    int filesRead = 0;
    for (const Layer &layer : kLayers) {
        const fs::path folder = root / layer.folder;
        if (!fs::is_directory(folder))
            continue; // a layer without files yet
        for (const auto &entry : fs::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            ++filesRead;
            for (const std::string &bad : forbiddenIncludes(layer.folder, text.str()))
                ADD_FAILURE() << fs::relative(entry.path(), root).string() << " " << bad;
        }
    }
    EXPECT_GT(filesRead, 100); // the walk found the program
}

} // namespace
