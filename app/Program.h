#pragma once
// The run of the program around its pages: platform options, memory check, the application window,
// the first page and the main loop.

#include <string>
#include <vector>

namespace quillet {

// Runs the program with the command-line arguments after the program name; returns the exit code:
// 2 when the options are wrong, 1 when the platform cannot start or a file the options asked for
// (a screenshot, the sound) could not be written. startLine is printed on standard output once the
// options have been accepted.
int runProgram(const std::vector<std::string> &arguments, const std::string &startLine);

} // namespace quillet
