#pragma once
// One subcommand of qtool. Each tools/qtool_NAME.cpp defines its command and registers it with
// QTOOL_COMMAND, so that adding a subcommand never touches the others.

#include <string>
#include <vector>

namespace qtool {

using CommandFunction = int (*)(const std::vector<std::string> &args);

struct Command {
    const char *name;
    const char *usage; // one line: "props FILE [--variant P|S|L]"
    const char *help;  // what it prints, and what each number means
    CommandFunction run;
};

std::vector<Command> &registry();

struct Registrar {
    Registrar(const char *name, const char *usage, const char *help, CommandFunction run) {
        registry().push_back({name, usage, help, run});
    }
};

} // namespace qtool

#define QTOOL_COMMAND(ident, usage, help, fn)                                                                \
    static ::qtool::Registrar qtoolRegistrar_##ident(#ident, usage, help, fn)
