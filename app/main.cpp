// The entry point: hands the command line to the start-up and returns its exit code.
#include "app/Program.h"
#include "platform/Backend.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: quillet [options] [ARG:launch-argument]\n%s", quillet::platform::platformUsage());
            return 0;
        }
    }
    return quillet::runProgram(std::vector<std::string>(argv + 1, argv + argc));
}
