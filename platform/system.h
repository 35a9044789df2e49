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

} // namespace quillet::platform
