#pragma once
// The per-user registry of live top-level windows, so that one instance can find the window of
// another by class and title. Each process that has a top-level window listens on its own control
// socket in the registry folder and describes each of its windows in a small file beside it: class,
// title and installation. A file whose socket no longer answers belongs to a dead process and is
// removed when met.
//
// Instances meet only within one installation (the folder the program runs from): two checkouts, a
// test run and a game each keep to themselves even when they share the registry folder.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quillet::platform {

struct RegistryRequest {
    enum class Kind { Raise, Destroy, Ping } kind = Kind::Ping;
    std::uint32_t window = 0;
};

class WindowRegistry {
public:
    // Folder from QUILLET_RUNTIME_DIR, else $XDG_RUNTIME_DIR/quillet, else a private folder under the
    // temporary folder.
    static std::string folder();
    // This program's installation: the host folder of its executable, ending in "/".
    static std::string installation();

    ~WindowRegistry();
    // Starts listening (once); false with error when the folder or the socket cannot be made.
    bool open(std::string &error);
    void close();
    bool publish(std::uint32_t window, const std::u16string &className, const std::u16string &title);
    void withdraw(std::uint32_t window);

    // A window of another live process of this installation: (pid, window number).
    std::optional<std::pair<int, std::uint32_t>> find(const std::u16string &className,
                                                      const std::u16string &title);
    // Sends a request and waits for its answer; false with error on failure or timeout.
    static bool request(int pid, const RegistryRequest &request, int timeoutMilliseconds, std::string &error);
    // Removes the files of a process's windows and its socket (of one that ends without closing).
    static void removeEntries(int pid);
    // Answers pending requests through the handler (true: handled).
    void serve(const std::function<bool(const RegistryRequest &)> &handler);

private:
    int listener = -1;
    std::string socketPath;
};

} // namespace quillet::platform
