// The registry of live windows refuses a folder it cannot trust, and says which folder and why.
#include "platform/WindowRegistry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const char *value) : name(name) {
        if (const char *old = std::getenv(name))
            saved = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    const char *name;
    std::optional<std::string> saved;
};

TEST(WindowRegistryFolder, ATemporaryFolderOfAnotherUserIsNamedWithTheReason) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a folder of another user needs root";
    std::string scratch = (std::filesystem::temp_directory_path() / "quillet-registry-XXXXXX").string();
    ASSERT_NE(::mkdtemp(scratch.data()), nullptr);
    const std::string windows = scratch + "/quillet-" + std::to_string(::getuid());
    ASSERT_EQ(::mkdir(windows.c_str(), 0700), 0);
    ASSERT_EQ(::chown(windows.c_str(), 65534, 65534), 0);
    {
        // No runtime folder, so the registry goes to the temporary folder.
        ScopedVariable own("QUILLET_RUNTIME_DIR", nullptr), xdg("XDG_RUNTIME_DIR", nullptr),
            tmp("TMPDIR", scratch.c_str());
        quillet::platform::WindowRegistry registry;
        std::string error;
        EXPECT_FALSE(registry.open(error));
        EXPECT_NE(error.find("'" + windows + "': it belongs to another user"), std::string::npos) << error;
    }
    std::filesystem::remove_all(scratch);
}

} // namespace
