// The entry point: hands the command line to the start-up, then runs the program.
#include "app/Program.h"
#include "app/StartUp.h"
#include "game/RobotOptions.h"
#include "platform/Backend.h"
#include "platform/ProcessChain.h"
#include "platform/files.h"
#include "platform/system.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    using namespace quillet;
    platform::catchStopSignals(); // before any thread starts, so that every thread holds them
    platform::setCommandLine(argc, argv);
    const CommandLineOptions options = parseCommandLineOptions(platform::commandArguments());
    if (options.help) {
        std::fputs(helpText().c_str(), stdout);
        std::fputs(platform::platformUsage(), stdout);
        return 0;
    }
    for (const auto &option : options.unknown)
        if (!platform::isPlatformOption(platform::toUtf8(option)) && !isRobotOption(platform::toUtf8(option)))
            std::fprintf(stderr, "quillet: ignoring unknown option %s\n", platform::toUtf8(option).c_str());
    const StartUpDecision decision = decideStartUp(platform::commandLine());
    // Everything after "ARG:" is the launch argument, options included; an option written after it is
    // almost always a mistake, so say what happened to it.
    if (decision.argument.find(u" --") != std::u16string::npos)
        std::fprintf(stderr,
                     "quillet: warning: the launch argument '%s' holds what looks like an option; everything "
                     "after ARG: is the launch argument, so put options before it\n",
                     platform::toUtf8(decision.argument).c_str());
    return runProgram(std::vector<std::string>(argv + 1, argv + argc),
                      platform::toUtf8(describeStartUp(decision)));
}
