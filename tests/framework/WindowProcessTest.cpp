// Windows of real processes of the program: found by class and title, brought forward, destroyed on
// request, and recognised as dead when their process was killed.
#include "framework/Window.h"
#include "platform/WindowRegistry.h"
#include "platform/files.h"
#include "platform/system.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace quillet;
using quillet::testing::readText;
using quillet::testing::spawnLogged;
using quillet::testing::waitExit;

namespace {

class WindowProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Short: the control sockets live in it, and socket paths are limited to about 100 bytes.
        static int count = 0;
        folder = quillet::testing::freshFolder("p" + std::to_string(++count));
        ASSERT_FALSE(folder.empty());
        ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override { platform::stopPlatform(); }

    // Starts the headless program and waits until its window can be found.
    int startProgram(const std::string &log, platform::WindowHandle &window) {
        const int pid = spawnLogged({quillet::testing::quilletPath(), "--headless"}, folder + "/" + log);
        for (int i = 0; i < 2000 && pid > 0; ++i) {
            window = platform::findWindow(u"Pellux_WINDOW", u"Quillet");
            if (window)
                return pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return pid;
    }

    static std::string binaryFolder() {
        const std::string program = quillet::testing::quilletPath();
        return program.substr(0, program.rfind('/') + 1);
    }

    std::string folder;
};

} // namespace

TEST_F(WindowProcessTest, SecondInstanceBringsTheFirstForwardThenDestroyEndsIt) {
    platform::WindowHandle window = 0;
    const int first = startProgram("first.txt", window);
    ASSERT_GT(first, 0);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(window >> 32, static_cast<std::uint64_t>(first));

    // The second instance finds the running window, brings it forward, says so and ends with 0.
    const int second = spawnLogged({quillet::testing::quilletPath(), "--headless"}, folder + "/second.txt",
                                   folder + "/second-out.txt");
    EXPECT_EQ(waitExit(second), 0);
    EXPECT_NE(readText(folder + "/first.txt").find("brought this window to the front"), std::string::npos);
    EXPECT_NE(
        readText(folder + "/second-out.txt")
            .find("already running from " + binaryFolder() + " (process " + std::to_string(first) + ")"),
        std::string::npos)
        << readText(folder + "/second-out.txt");

    // A destroy request by title (from this process) ends the first one normally.
    EXPECT_TRUE(platform::destroyWindowAndWait(window, 5000)) << platform::toUtf8(platform::lastErrorText());
    EXPECT_EQ(waitExit(first), 0);
    EXPECT_EQ(platform::findWindow(u"Pellux_WINDOW", u"Quillet"), 0u);
}

TEST_F(WindowProcessTest, NewInstanceEndsTheOneThatIsSwitchingPages) {
    // This process plays the old page: its window carries the switch flag and waits for the new one.
    ASSERT_TRUE(quillet::testing::startHeadless());
    Window old(u"_ZR_FLAG_TOBEDESTROYED_");
    ASSERT_TRUE(old.create(0, 0, 240, 320));
    const int next =
        spawnLogged({quillet::testing::quilletPath(), "--headless", "--frames", "3"}, folder + "/next.txt");
    ASSERT_GT(next, 0);
    int quit = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    platform::Message m;
    while (quit < 0 && std::chrono::steady_clock::now() < deadline) {
        if (!platform::peekMessage(m)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (m.type == platform::MessageType::Quit)
            quit = static_cast<int>(m.wParam);
        else
            platform::dispatchMessage(m);
    }
    EXPECT_EQ(quit, 0); // our window was destroyed by the new process
    EXPECT_FALSE(platform::isWindow(old.handle()));
    EXPECT_EQ(waitExit(next), 0) << readText(folder + "/next.txt");
}

TEST_F(WindowProcessTest, KilledAndStoppedProcesses) {
    platform::WindowHandle window = 0;
    const int pid = startProgram("stopped.txt", window);
    ASSERT_NE(window, 0u);

    // A process that does not answer: the request gives up after its timeout with a clear error.
    ::kill(pid, SIGSTOP);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::destroyWindowAndWait(window, 300));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(290));
    EXPECT_NE(platform::toUtf8(platform::lastErrorText()).find("did not answer within 300 ms"),
              std::string::npos);

    // A killed process leaves its files; the window is recognised as dead and forgotten.
    ::kill(pid, SIGKILL);
    EXPECT_EQ(waitExit(pid), 128 + SIGKILL);
    EXPECT_EQ(platform::findWindow(u"Pellux_WINDOW", u"Quillet"), 0u);
    EXPECT_EQ(readText(folder + "/" + std::to_string(pid) + "-1.win"), "");
    EXPECT_FALSE(platform::destroyWindowAndWait(window, 300));
    EXPECT_NE(platform::toUtf8(platform::lastErrorText()).find("has ended"), std::string::npos);
}

TEST_F(WindowProcessTest, SharedTemporaryFolderMustBeClosedToOthers) {
    ::unsetenv("QUILLET_RUNTIME_DIR");
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", folder.c_str(), 1);
    const std::string own = folder + "/quillet-" + std::to_string(::getuid());
    ASSERT_EQ(::mkdir(own.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
    EXPECT_EQ(platform::runtimeFolder(), ""); // open to others: not used
    ASSERT_EQ(::chmod(own.c_str(), 0700), 0);
    EXPECT_EQ(platform::runtimeFolder(), own);
    ::unsetenv("TMPDIR");
}

// A second installation of the program: its own bin folder with the program in it (linked, else
// copied: the installation is where the kernel says the program runs from), the rest shared.
std::string installCopy(const std::string &root) {
    namespace fs = std::filesystem;
    const fs::path build = fs::path(quillet::testing::quilletPath()).parent_path().parent_path();
    fs::create_directories(root + "/bin");
    std::error_code error;
    fs::create_hard_link(build / "bin/quillet", root + "/bin/quillet", error);
    if (error)
        fs::copy_file(build / "bin/quillet", root + "/bin/quillet");
    for (const char *part : {"resources", "manual"})
        if (fs::exists(build / part))
            fs::create_directory_symlink(build / part, root + "/" + part);
    return root + "/bin/quillet";
}

TEST_F(WindowProcessTest, InstancesOfTwoInstallationsNeverTakeEachOthersWindows) {
    platform::WindowHandle window = 0;
    const int here = startProgram("here.txt", window);
    ASSERT_NE(window, 0u);

    // The other installation's first instance does not give way to ours: it shows its own page.
    const std::string other = installCopy(folder + "/other");
    const int there = spawnLogged({other, "--headless"}, folder + "/there.txt", folder + "/there-out.txt");
    ASSERT_GT(there, 0);
    const std::string thereWindow = folder + "/" + std::to_string(there) + "-1.win";
    for (int i = 0; i < 2000 && !std::filesystem::exists(thereWindow); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(readText(thereWindow), "Pellux_WINDOW\nQuillet\n" + folder + "/other/bin/\n");
    // Only the window of our installation is found from here.
    EXPECT_EQ(platform::findWindow(u"Pellux_WINDOW", u"Quillet"), window);

    // A second start of the other installation gives way to its own first instance only.
    const int again = spawnLogged({other, "--headless"}, folder + "/again.txt", folder + "/again-out.txt");
    EXPECT_EQ(waitExit(again), 0) << readText(folder + "/again.txt");
    EXPECT_NE(
        readText(folder + "/again-out.txt")
            .find("already running from " + folder + "/other/bin/ (process " + std::to_string(there) + ")"),
        std::string::npos)
        << readText(folder + "/again-out.txt");
    EXPECT_NE(readText(folder + "/there.txt").find("brought this window to the front"), std::string::npos);
    EXPECT_EQ(readText(folder + "/here.txt").find("brought this window to the front"), std::string::npos);
    EXPECT_EQ(readText(folder + "/there-out.txt").find("already running"), std::string::npos);

    std::string error;
    EXPECT_TRUE(
        platform::WindowRegistry::request(there, {platform::RegistryRequest::Kind::Destroy, 1}, 5000, error))
        << error;
    EXPECT_EQ(waitExit(there), 0);
    EXPECT_TRUE(platform::destroyWindowAndWait(window, 5000)) << platform::toUtf8(platform::lastErrorText());
    EXPECT_EQ(waitExit(here), 0);
}
