// qtool: prints what the program's own readers make of its file formats, so that a file can be
// checked by hand or by a script.
#include "platform/files.h"
#include "resources/UserMessages.h"
#include "tools/QtoolCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qtool {

std::vector<Command> &registry() {
    static std::vector<Command> commands;
    return commands;
}

} // namespace qtool

static void printUsage(FILE *out) {
    auto commands = qtool::registry();
    std::sort(commands.begin(), commands.end(), [](const qtool::Command &a, const qtool::Command &b) {
        return std::strcmp(a.name, b.name) < 0;
    });
    std::fprintf(out,
                 "usage: qtool COMMAND ARGS...   (qtool COMMAND --help tells what it prints)\n\ncommands:\n");
    for (const auto &c : commands)
        std::fprintf(out, "  qtool %s\n", c.usage);
}

int main(int argc, char **argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    // Errors about files name them as the user wrote them, once, without the caption doubled.
    quillet::setUserMessageHook([](std::u16string_view text, std::u16string_view, quillet::MessageIcon) {
        std::fprintf(stderr, "qtool: %s\n", quillet::platform::toUtf8(text).c_str());
    });
    for (const auto &c : qtool::registry()) {
        if (std::strcmp(c.name, argv[1]) != 0)
            continue;
        if (argc > 2 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
            std::printf("usage: qtool %s\n\n%s", c.usage, c.help);
            return 0;
        }
        return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "qtool: unknown command '%s'\n", argv[1]);
    printUsage(stderr);
    return 2;
}
