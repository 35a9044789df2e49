#include "platform/ProcessChain.h"

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

extern char **environ;

namespace quillet::platform {

namespace {

// A successor finds its predecessor's id here, so that it knows whose death must stop it.
constexpr const char *kPredecessorVariable = "QUILLET_PREDECESSOR";

struct ChainState {
    std::mutex lock;   // between the signal thread and the main thread
    int successor = 0; // 0: none, or it has been waited for
    bool successorEnded = false;
    bool inModalBox = false;
    std::vector<std::function<void()>> cleanUps;
};

ChainState &state() {
    static ChainState s;
    return s;
}

std::atomic<int> gStopSignal{0};
std::atomic<bool> gStopPending{false};

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// The system's box may be a copy of this process made to show it (the display library forks one):
// it holds our signals blocked and would outlive us, so it is ended without asking.
void endChildren() {
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return;
    while (const dirent *task = ::readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream children(std::string("/proc/self/task/") + task->d_name + "/children");
        for (long id = 0; children >> id;)
            if (id > 0)
                ::kill(static_cast<pid_t>(id), SIGKILL);
    }
    ::closedir(tasks);
}

// The stop of this process, or of the successor that shows the screen now.
void stop(int signal) {
    ChainState &s = state();
    std::unique_lock guard(s.lock);
    if (s.successor > 0 && !s.successorEnded) {
        ::kill(s.successor, signal); // a zombie holds its id until it is waited for, so this is ours
        return;
    }
    gStopSignal = signal;
    gStopPending = true;
    if (!s.inModalBox)
        return;
    // The main thread waits inside the box and will not see the request: end here.
    for (const auto &hook : s.cleanUps)
        hook();
    endChildren();
    ::_exit(128 + signal);
}

void watchSignals() {
    const sigset_t set = stopSignals();
    while (true) {
        int signal = 0;
        if (::sigwait(&set, &signal) == 0)
            stop(signal);
    }
}

int exitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

} // namespace

void catchStopSignals() {
    static bool caught = false;
    if (caught)
        return;
    caught = true;
    const sigset_t set = stopSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    if (const char *predecessor = std::getenv(kPredecessorVariable)) {
        const long id = std::strtol(predecessor, nullptr, 10);
        if (id > 0 && id == static_cast<long>(::getppid())) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != id) // it died before we asked
                requestStop(SIGTERM);
        }
        ::unsetenv(kPredecessorVariable); // programs we start are not part of the chain
    }
    std::thread(watchSignals).detach();
}

int stopSignal() {
    return gStopSignal;
}

void requestStop(int signal) {
    gStopSignal = signal;
    gStopPending = true;
}

bool takeStopRequest() {
    return gStopPending.exchange(false);
}

int startSuccessor(const std::vector<std::string> &arguments) {
    if (arguments.empty() || hasSuccessor())
        return -1;
    std::vector<char *> argv;
    for (const auto &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::string own = std::string(kPredecessorVariable) + "=" + std::to_string(::getpid());
    std::vector<char *> environment;
    for (char **e = environ; *e; ++e)
        if (std::string_view(*e).rfind(kPredecessorVariable + std::string("="), 0) != 0)
            environment.push_back(*e);
    environment.push_back(own.data());
    environment.push_back(nullptr);
    // The successor starts with the stop signals held, as we hold them: one that comes before it
    // watches for them waits for it instead of killing it half-started.
    pid_t pid = 0;
    ChainState &s = state();
    std::unique_lock guard(s.lock);
    if (::posix_spawn(&pid, arguments[0].c_str(), nullptr, nullptr, argv.data(), environment.data()) != 0)
        return -1;
    s.successor = static_cast<int>(pid);
    s.successorEnded = false;
    return s.successor;
}

bool hasSuccessor() {
    ChainState &s = state();
    std::unique_lock guard(s.lock);
    return s.successor > 0;
}

bool successorHasEnded() {
    ChainState &s = state();
    std::unique_lock guard(s.lock);
    if (s.successor <= 0)
        return false;
    if (!s.successorEnded) {
        siginfo_t info{};
        // WNOWAIT leaves it a zombie, so its id cannot go to another process before we wait for it.
        if (::waitid(P_PID, static_cast<id_t>(s.successor), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == s.successor)
            s.successorEnded = true;
        else if (errno == ECHILD)
            s.successorEnded = true; // somebody else waited for it
    }
    return s.successorEnded;
}

int waitForSuccessor(int ownExitCode) {
    ChainState &s = state();
    int pid = 0;
    {
        std::unique_lock guard(s.lock);
        pid = s.successor;
    }
    if (pid <= 0)
        return ownExitCode;
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    {
        std::unique_lock guard(s.lock);
        s.successorEnded = true;
        s.successor = 0;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return ownExitCode;
    return exitCodeOf(status);
}

bool enterModalBox() {
    ChainState &s = state();
    std::unique_lock guard(s.lock);
    if (gStopSignal != 0)
        return false;
    s.inModalBox = true;
    return true;
}

void leaveModalBox() {
    ChainState &s = state();
    std::unique_lock guard(s.lock);
    s.inModalBox = false;
}

void addEmergencyCleanUp(std::function<void()> hook) {
    ChainState &s = state();
    std::unique_lock guard(s.lock);
    s.cleanUps.push_back(std::move(hook));
}

int spawnWithOpenSignals(const std::vector<std::string> &arguments, bool searchPath) {
    if (arguments.empty())
        return -1;
    std::vector<char *> argv;
    for (const auto &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // Another program must hear the interrupt we hold for our own thread.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int result =
        searchPath ? ::posix_spawnp(&pid, arguments[0].c_str(), nullptr, &attributes, argv.data(), environ)
                   : ::posix_spawn(&pid, arguments[0].c_str(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    return result == 0 ? static_cast<int>(pid) : -1;
}

} // namespace quillet::platform
