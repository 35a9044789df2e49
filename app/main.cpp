// The entry point: hands the command line to the start-up and acts on its decision.
#include "app/StartUp.h"
#include "platform/files.h"
#include "platform/system.h"

#include <cstdio>

int main(int argc, char **argv) {
    using namespace quillet;
    platform::setCommandLine(argc, argv);
    const CommandLineOptions options = parseCommandLineOptions(platform::commandArguments());
    if (options.help) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    for (const auto &option : options.unknown)
        std::fprintf(stderr, "quillet: ignoring unknown option %s\n", platform::toUtf8(option).c_str());
    const StartUpDecision decision = decideStartUp(platform::commandLine());
    std::printf("%s\n", platform::toUtf8(describeStartUp(decision)).c_str());
    return 0;
}
