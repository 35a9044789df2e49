#pragma once
// Helpers of the framework tests: a headless platform started for one test, and real processes of
// the program with their exit codes and error output.

#include "platform/Backend.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace quillet::testing {

// A folder of its own for each test, so that windows of parallel tests never meet.
inline std::string freshFolder(const std::string &name) {
    const std::string path =
        std::string(QUILLET_BINARY_DIR) + "/test-runtime/" + name + "-" + std::to_string(::getpid());
    std::string command = "rm -rf '" + path + "' && mkdir -p '" + path + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return path;
}

// Points the program's folder of live windows and its user data at folders of the test's own (the
// data one inside folder), so that a test never sees the windows or the files of another run.
inline void useOwnFolders(const std::string &folder) {
    ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
}

// The whole file written as given; false when it could not be.
inline bool writeText(const std::filesystem::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// The whole file, or nothing when it cannot be read.
inline std::string readText(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the headless platform with the given options (after --headless).
inline bool startHeadless(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), "--headless");
    platform::PlatformOptions options;
    std::string error;
    return platform::parsePlatformOptions(arguments, options, error) &&
           platform::startPlatform(options, error);
}

inline std::string quilletPath() {
    return std::string(QUILLET_BINARY_DIR) + "/bin/quillet";
}

// Starts a program with its error output going to a file, and its standard output to another or
// nowhere; returns its process id or -1.
inline int spawnLogged(const std::vector<std::string> &arguments, const std::string &errorFile,
                       const std::string &outputFile = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char *> argv;
    for (const auto &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int r = posix_spawn(&pid, arguments[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

// The exit code of a process, or -1 when it has not ended within the timeout (it is then killed).
inline int waitExit(int pid, int timeoutMilliseconds = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

struct Ended {
    int pid = 0;
    int exitCode = 0;
};

// Every process of a run, the first and those it started in turn (they become ours when their
// parent ends, once this process is their subreaper), in the order they end. Stops after `expected`
// or the timeout.
inline std::vector<Ended> reapAll(std::size_t expected, int timeoutMilliseconds) {
    std::vector<Ended> ended;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (ended.size() < expected && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid > 0)
            ended.push_back({pid, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)});
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ended;
}

} // namespace quillet::testing
