#pragma once
// Services of the host system the program relies on.

#include <cstdint>
#include <string>
#include <vector>

namespace quillet::platform {

// --- clock, sleep and starting the program again -----------------------------------------------------
// Milliseconds since some fixed point; the headless backend counts virtual time.
std::uint32_t tickCount();
// Yields for that many milliseconds (advances the virtual clock when headless).
void sleepMilliseconds(std::uint32_t milliseconds);
// Resets the system idle timer so that the device neither dims nor suspends.
void resetIdleTimer();
// The host path of this program's executable file.
std::string ownExecutable();
// Starts this program's executable again with the given arguments (after the options that make the
// new process run on the same backend and device), without a shell. Returns the new process id, or -1.
int startOwnProcess(const std::vector<std::string>& arguments);
// Starts any program with an argument vector (arguments[0] is the program path). Returns the process id
// or -1.
int spawnProcess(const std::vector<std::string>& arguments);
// Free physical memory in bytes as the device reports it.
std::uint64_t availablePhysicalMemory();

} // namespace quillet::platform
