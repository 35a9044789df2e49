#pragma once
// System services of the host as the program expects them. Paths come in the device's form with "\"
// separators (see platform/files.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet::platform {

// --- command line, program path, folders, memory ---------------------------------------------

// Records the arguments the program was started with; main calls it first. Without it the
// arguments are read from /proc/self/cmdline.
void setCommandLine(int argc, const char *const *argv);

// The arguments after the program's name, as given.
std::vector<std::u16string> commandArguments();

// The text the program was started with: the arguments after the program's name joined by one
// blank each ("ARG:..." when a page switch started it).
std::u16string commandLine();

// The full path of the running program's file, e.g. "\home\ann\quillet\bin\quillet"; empty when the
// host does not tell.
std::u16string programPath();

// A writable folder for short-lived files, without a trailing "\": $TMPDIR when it names a folder,
// else "\tmp".
std::u16string temporaryFolder();

// The user's documents folder, without a trailing "\": $XDG_DOCUMENTS_DIR, else $HOME\Documents when
// it exists, else $HOME; empty when none is known.
std::u16string documentsFolder();

// The physical memory available to new work, in bytes (MemAvailable of /proc/meminfo); none when
// the kernel does not tell.
std::optional<uint64_t> availableMemory();

// This process's id, and whether a process of that id is running (one of another user counts).
int64_t currentProcessId();
bool isProcessRunning(int64_t id);
// The user this process works for (its effective user id): the owner of the files it makes.
int64_t currentUserId();

// --- clock, sleep and starting the program again -----------------------------------------------------
// Milliseconds since some fixed point; the headless backend counts virtual time.
std::uint32_t tickCount();
// A start-up benchmark sets QUILLET_LAUNCHED_AT_NS to the wall clock just before it starts us: the
// milliseconds since then (exec, libraries and all), or none when it did not.
std::optional<double> millisecondsSinceLaunch();
// Yields for that many milliseconds (advances the virtual clock when headless).
void sleepMilliseconds(std::uint32_t milliseconds);
// Resets the system idle timer so that the device neither dims nor suspends.
void resetIdleTimer();
// The host path of this program's executable file.
std::string ownExecutable();
// Starts this program's executable again with the given arguments (after the options that make the
// new process run on the same backend and device), without a shell. Returns the new process id, or -1.
int startOwnProcess(const std::vector<std::string> &arguments);
// The whole command line startOwnProcess starts: this program, the options that travel with the run
// (the backend's, the event log, the program's carried ones), then arguments.
std::vector<std::string> ownProcessArguments(const std::vector<std::string> &arguments);
// Starts any program with an argument vector (arguments[0] is the program path). Returns the process id
// or -1.
int spawnProcess(const std::vector<std::string> &arguments);
// Free physical memory in bytes as the device reports it.
std::uint64_t availablePhysicalMemory();

// --- files the user asked for ---------------------------------------------------------------------
// A file the command line asked the program to write (a screenshot, the sound) could not be written
// whole; the one who noticed has said so on standard error. The run then ends with a non-zero code.
void reportOutputFailure();
bool outputFailed();

} // namespace quillet::platform
