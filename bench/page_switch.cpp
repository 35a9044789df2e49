// How long a page switch takes, headless: the program run once without a switch, and once with a
// tap that switches to the next page, which then quits. Both start the same way; the difference of
// the medians is what one switch adds (retitle, start of the next process, its start-up until its
// page is up, the handshake that ends the old one). The same pairs for the front end: a change of
// screen inside the process (the cover's key to the intro menu), and Start on the course menu, which
// leaves for the first hole in a process of its own.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

std::string ownFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.substr(0, path.find_last_of('/'));
}

// Runs the program with the script and waits for every process of the run; false when one failed.
bool runChain(const std::string &folder, const std::string &script, int processes, const std::string &page) {
    std::ofstream(folder + "/script.txt") << script;
    const std::string program = ownFolder() + "/quillet";
    std::vector<std::string> arguments{program, "--headless", "--script", folder + "/script.txt", page};
    std::vector<char *> argv;
    for (auto &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return false;
    bool ok = true;
    for (int i = 0; i < processes; ++i) {
        int status = 0;
        if (::waitpid(-1, &status, 0) <= 0)
            return false;
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}

void runScript(benchmark::State &state, const std::string &script, int processes,
               const std::string &page = "ARG:demo") {
    // Processes started by the ones we start come back to us when their parent ends.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const std::string folder = "/tmp/quillet-bench-switch-" + std::to_string(::getpid());
    std::system(("mkdir -p " + folder).c_str());
    ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    ::setenv("TMPDIR", folder.c_str(), 1);
    ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        if (!runChain(folder, script, processes, page)) {
            state.SkipWithError("a process of the run failed");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    std::system(("rm -rf " + folder).c_str());
}

void BM_RunWithoutSwitch(benchmark::State &state) {
    runScript(state, "at 0 quit\n", 1);
}
void BM_RunWithOneSwitch(benchmark::State &state) {
    // The program started waits for its successor itself, so one process ends the run.
    runScript(state, "at 0 tap 120 160\nprocess 2\nat 0 quit\n", 1);
}
void BM_CoverWithoutChange(benchmark::State &state) {
    runScript(state, "at 0 quit\n", 1, "ARG:cover");
}
void BM_CoverToIntro(benchmark::State &state) {
    runScript(state, "at 0 tap 120 261\nat 0 quit\n", 1, "ARG:cover");
}
void BM_CourseMenuWithoutStart(benchmark::State &state) {
    runScript(state, "at 0 quit\n", 1, "ARG:courseMenu");
}
// The first hole fades in for two seconds of the virtual clock before it reads the script.
void BM_CourseMenuStartToHole(benchmark::State &state) {
    runScript(state, "at 0 tap 195 304\nprocess 2\nat 0 quit\n", 2, "ARG:courseMenu");
}

} // namespace

BENCHMARK(BM_RunWithoutSwitch)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunWithOneSwitch)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CoverWithoutChange)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoverToIntro)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CourseMenuWithoutStart)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CourseMenuStartToHole)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
