// The entry point: hands the command line to the start-up, then runs the program.
#include "app/Program.h"
#include "app/StartUp.h"
#include "platform/Backend.h"
#include "platform/files.h"
#include "platform/system.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    using namespace quillet;
    platform::setCommandLine(argc, argv);
    const CommandLineOptions options = parseCommandLineOptions(platform::commandArguments());
    if (options.help) {
        std::fputs(helpText().c_str(), stdout);
        std::fputs(platform::platformUsage(), stdout);
        return 0;
    }
    for (const auto &option : options.unknown)
        if (!platform::isPlatformOption(platform::toUtf8(option)))
            std::fprintf(stderr, "quillet: ignoring unknown option %s\n", platform::toUtf8(option).c_str());
    const StartUpDecision decision = decideStartUp(platform::commandLine());
    std::printf("%s\n", platform::toUtf8(describeStartUp(decision)).c_str());
    // A page may restart the program at once; this line must come before whatever the next process says.
    std::fflush(stdout);
    return runProgram(std::vector<std::string>(argv + 1, argv + argc));
}
