#pragma once
// Runs this build's qtool as a script would and catches what it prints, for the tests that check a
// subcommand's exact output.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace quillet::testing {

struct QtoolRun {
    int status = -1; // exit code, or -1 when it did not exit normally
    std::string out;
};

// arguments are given to the shell as they are (tests quote their own paths); stderrRedirect says
// where the error output goes, for example "2>/dev/null", "2>&1" or "2>'FILE'".
inline QtoolRun runQtool(const std::string &arguments, const std::string &stderrRedirect = "2>/dev/null") {
    const std::string command =
        std::string(QUILLET_BINARY_DIR) + "/bin/qtool " + arguments + " " + stderrRedirect;
    QtoolRun run;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace quillet::testing
