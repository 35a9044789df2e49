#pragma once
// The run of the program around its pages: platform options, memory check, the application window,
// the first page and the main loop.

#include <string>
#include <vector>

namespace quillet {

// Runs the program with the command-line arguments after the program name; returns the exit code.
int runProgram(const std::vector<std::string> &arguments);

} // namespace quillet
