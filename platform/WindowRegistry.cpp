/*
 * Lets the processes of one user find each other's windows through a shared folder. A process
 * binds a socket named after its pid and writes one text file per window beside it; another
 * process matches those files and then talks to the socket. publish, withdraw and serve do nothing
 * until open has succeeded, while find, request and removeEntries need only the folder. A request
 * travels as one line of text, which serve reads in the owning process and answers with "ok" or
 * "no".
 */
#include "platform/WindowRegistry.h"

#include "platform/files.h"
#include "platform/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace quillet::platform {

namespace {

std::string socketPathOf(const std::string &folder, int pid) {
    return folder + "/" + std::to_string(pid) + ".sock";
}

// The name must stay in step with the pattern in find and the prefix in removeDeadProcess: pid 812
// and window 3 give 812-3.win.
std::string windowFileOf(const std::string &folder, int pid, std::uint32_t window) {
    return folder + "/" + std::to_string(pid) + "-" + std::to_string(window) + ".win";
}

// A folder of ours; in a shared place (the temporary folder) also closed to everybody else, so that
// nobody else can plant a window or send our windows requests.
bool makePrivateFolder(const std::string &path, bool shared = false) {
    // An existing folder is no failure here, but mkdir's mode then had no effect, so the checks
    // below decide whether it may be used.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat does not follow a symbolic link, so a link is refused even when it leads to a folder
    // of this user.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // The mask keeps the bits of group and others: 0700 leaves 0 and passes, 0750 leaves 050 and
    // is refused.
    return !shared || (st.st_mode & 077) == 0;
}

// Why makePrivateFolder refused the path, for the message.
std::string whyNotPrivate(const std::string &path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::string("it can not be made: ") + std::strerror(errno);
    if (S_ISLNK(st.st_mode))
        return "it is a link";
    if (!S_ISDIR(st.st_mode))
        return "it is not a folder";
    if (st.st_uid != ::getuid())
        return "it belongs to another user";
    return "other users may enter it";
}

// The registry's folder in the temporary folder, when there is no runtime folder.
std::string temporaryFolderOfWindows() {
    const char *tmp = std::getenv("TMPDIR");
    // The user id keeps users apart in a shared place: user 1000 without TMPDIR gets
    // /tmp/quillet-1000. An empty TMPDIR counts as unset.
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/quillet-" +
           std::to_string(static_cast<long>(::getuid()));
}

bool fillAddress(const std::string &path, sockaddr_un &address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // An equal size is refused too, because the terminating zero needs a byte: with the 108 bytes
    // Linux has here, a path of 107 characters still fits.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Connects to a process's control socket; -1 when nobody listens there (a dead process).
int connectTo(const std::string &path) {
    sockaddr_un address;
    if (!fillAddress(path, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const std::string &text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return; otherwise SIGPIPE would by default end the process.
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads one line, waiting at most timeout milliseconds in all.
bool readLine(int fd, std::string &line, int timeoutMilliseconds) {
    // The deadline is fixed once, so a peer sending byte by byte cannot stretch the wait: with
    // 1000 ms allowed and 400 used, the next poll gets at most 600.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    line.clear();
    char c = 0;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        // Reading single bytes leaves whatever follows the line break unread. A peer that closes
        // before its line break makes the call fail, even if part of the line arrived.
        const ssize_t n = ::recv(fd, &c, 1, 0);
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        // Bounds the memory a peer can use: a line may reach 257 characters, and one more fails
        // the call.
        if (line.size() > 256)
            return false;
        line.push_back(c);
    }
}

// A process that accepts a connection on its socket is alive, even when it is busy with a frame.
bool processAlive(const std::string &folder, int pid) {
    // The kernel completes the connection from the listen queue before accept is called. Nothing
    // is sent, so the owner's serve finds the connection closed and drops it without an answer.
    const int fd = connectTo(socketPathOf(folder, pid));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void removeDeadProcess(const std::string &folder, int pid) {
    if (folder.empty())
        return;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    // The dash keeps pids apart: cleaning up after 81 must not take the files of 812.
    const std::string prefix = std::to_string(pid) + "-";
    std::vector<std::string> doomed;
    while (dirent *e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.rfind(prefix, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".win") == 0)
            doomed.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    for (const auto &path : doomed)
        ::unlink(path.c_str());
    ::unlink(socketPathOf(folder, pid).c_str());
}

} // namespace

std::string WindowRegistry::installation() {
    const std::string program = ownExecutable();
    // The slash is kept, so /opt/q/app gives /opt/q/. Without any slash, rfind returns npos, which
    // plus 1 is 0, and the result is empty.
    return program.substr(0, program.rfind('/') + 1);
}

std::string WindowRegistry::folder() {
    if (const char *own = std::getenv("QUILLET_RUNTIME_DIR"); own && *own) {
        // The result is ignored on purpose of the flow in open, which checks the folder again and
        // names it in its error; an explicit choice is never replaced by another folder.
        makePrivateFolder(own);
        return own;
    }
    if (const char *xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
        const std::string path = std::string(xdg) + "/quillet";
        if (makePrivateFolder(path))
            return path;
    }
    const std::string path = temporaryFolderOfWindows();
    if (!makePrivateFolder(path, true))
        return {}; // someone else's: open() refuses to work without a folder
    return path;
}

void WindowRegistry::removeEntries(int pid) {
    removeDeadProcess(folder(), pid);
}

WindowRegistry::~WindowRegistry() {
    close();
}

bool WindowRegistry::open(std::string &error) {
    if (listener >= 0)
        return true;
    const std::string dir = folder();
    // An empty name means the temporary folder was refused, so its path is built again for the
    // message.
    if (dir.empty() || !makePrivateFolder(dir)) {
        const std::string refused = dir.empty() ? temporaryFolderOfWindows() : dir;
        error = "cannot use the folder of live windows '" + refused + "': " + whyNotPrivate(refused) +
                " (it must be a folder of this user; set QUILLET_RUNTIME_DIR to choose one)";
        return false;
    }
    socketPath = socketPathOf(dir, static_cast<int>(::getpid()));
    sockaddr_un address;
    if (!fillAddress(socketPath, address)) {
        error = "the folder of live windows has too long a path: " + dir + " (set QUILLET_RUNTIME_DIR)";
        return false;
    }
    ::unlink(socketPath.c_str()); // left by an earlier process with our id
    // Non-blocking, so that accept4 in serve returns once no client is waiting.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The message is built before the descriptor is closed, since close could change errno.
    // listener is set only after all three calls succeed, so a failed open can be tried again.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        error = "cannot listen on " + socketPath + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    listener = fd;
    return true;
}

void WindowRegistry::close() {
    if (listener < 0)
        return;
    ::close(listener);
    // Marks the registry as closed, so the destructor's call after an explicit close does nothing.
    listener = -1;
    removeDeadProcess(folder(), static_cast<int>(::getpid()));
}

bool WindowRegistry::publish(std::uint32_t window, const std::u16string &className,
                             const std::u16string &title) {
    if (listener < 0)
        return false;
    const std::string dir = folder();
    const std::string path = windowFileOf(dir, static_cast<int>(::getpid()), window);
    // find passes over this name: its pattern reads at most four characters after the dot, "win."
    // here, which differs from "win".
    const std::string temporary = path + ".new";
    {
        // The inner block ends the stream, and so flushes and closes the file, before the rename
        // shows it to readers.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << toUtf8(className) << '\n' << toUtf8(title) << '\n' << installation() << '\n';
        if (!out)
            return false;
    }
    // The rename makes a retitle atomic for a reader in another process.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void WindowRegistry::withdraw(std::uint32_t window) {
    if (listener < 0)
        return;
    ::unlink(windowFileOf(folder(), static_cast<int>(::getpid()), window).c_str());
}

std::optional<std::pair<int, std::uint32_t>> WindowRegistry::find(const std::u16string &className,
                                                                  const std::u16string &title) {
    const std::string dir = folder();
    if (dir.empty())
        return std::nullopt;
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        return std::nullopt;
    std::vector<std::pair<int, std::uint32_t>> candidates;
    while (dirent *e = ::readdir(d)) {
        int pid = 0;
        unsigned window = 0;
        char tail[8] = {};
        if (std::sscanf(e->d_name, "%d-%u.%4s", &pid, &window, tail) == 3 && std::strcmp(tail, "win") == 0)
            candidates.emplace_back(pid, window);
    }
    ::closedir(d);
    const int self = static_cast<int>(::getpid());
    const std::string ours = installation();
    for (const auto &[pid, window] : candidates) {
        if (pid == self)
            continue;
        std::ifstream in(windowFileOf(dir, pid, window), std::ios::binary);
        std::string cls, ttl, home;
        if (!std::getline(in, cls) || !std::getline(in, ttl))
            continue;
        // The rest is the installation; read whole, so that a folder name with a line break in it
        // still compares as it is.
        home.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Takes off only the line break that publish adds after the installation.
        if (!home.empty() && home.back() == '\n')
            home.pop_back();
        // Compared before the owner is probed, so only a matching entry costs a connection; dead
        // entries that do not match stay.
        if (fromUtf8(cls) != className || fromUtf8(ttl) != title || home != ours)
            continue;
        if (!processAlive(dir, pid)) {
            // This also removes the dead process's other files; where they come later in
            // candidates, they fail to open and are skipped.
            removeDeadProcess(dir, pid);
            continue;
        }
        return std::make_pair(pid, static_cast<std::uint32_t>(window));
    }
    return std::nullopt;
}

bool WindowRegistry::request(int pid, const RegistryRequest &request, int timeoutMilliseconds,
                             std::string &error) {
    const std::string dir = folder();
    if (dir.empty()) {
        error = "there is no folder of live windows for this user";
        return false;
    }
    const int fd = connectTo(socketPathOf(dir, pid));
    if (fd < 0) {
        removeDeadProcess(dir, pid);
        error = "the process " + std::to_string(pid) + " that owned the window has ended";
        return false;
    }
    const char *verb = request.kind == RegistryRequest::Kind::Raise     ? "raise"
                       : request.kind == RegistryRequest::Kind::Destroy ? "destroy"
                                                                        : "ping";
    std::string answer;
    const bool sent = writeAll(fd, std::string(verb) + " " + std::to_string(request.window) + "\n");
    // The timeout covers only the wait for the answer. Running out does not call the request back:
    // the owner may still read the line and act on it later.
    const bool answered = sent && readLine(fd, answer, timeoutMilliseconds);
    ::close(fd);
    if (!answered) {
        error = "the window of process " + std::to_string(pid) + " did not answer within " +
                std::to_string(timeoutMilliseconds) + " ms";
        return false;
    }
    // Any other answer counts as a refusal, including the "no" that serve sends when its handler
    // returns false.
    if (answer != "ok") {
        error = "the process " + std::to_string(pid) + " has no such window";
        return false;
    }
    return true;
}

void WindowRegistry::serve(const std::function<bool(const RegistryRequest &)> &handler) {
    if (listener < 0)
        return;
    while (true) {
        // Each call works through the clients waiting now and then returns, so it has to be called
        // again and again. The handler runs on the calling thread.
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        std::string line;
        if (readLine(fd, line, 1000)) {
            RegistryRequest r;
            char verb[16] = {};
            unsigned window = 0;
            bool handled = false;
            // The width of 15 leaves room for the terminating zero in verb. "raise 3" yields both
            // fields; a line without a number is answered "no".
            if (std::sscanf(line.c_str(), "%15s %u", verb, &window) == 2) {
                r.window = window;
                const std::string v = verb;
                // Answered here without the handler, and whatever the window number is: a ping
                // shows only that the process is serving requests.
                if (v == "ping")
                    handled = true;
                else if (v == "raise" || v == "destroy") {
                    r.kind = v == "raise" ? RegistryRequest::Kind::Raise : RegistryRequest::Kind::Destroy;
                    handled = handler(r);
                }
            }
            writeAll(fd, handled ? "ok\n" : "no\n");
        }
        ::close(fd);
    }
}

} // namespace quillet::platform
