// qtool values 'TEXT': the items of a value list as the program parses it.
#include "framework/ValueList.h"
#include "platform/files.h"
#include "tools/QtoolCommand.h"

#include <cstdio>

namespace {

// Passes its one argument to ValueList::parse and prints the items that come back. No text is
// reported as an error: a list without items prints nothing and still returns 0.
int runValues(const std::vector<std::string> &args) {
    using namespace quillet;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qtool values 'TEXT'\n");
        return 2;
    }
    const ValueList list = ValueList::parse(platform::fromUtf8(args[0]));
    // The colon is printed for every item, so one with an empty sub-key shows as ":VALUE".
    for (const auto &[subKey, value] : list.items())
        std::printf("%s:%s\n", platform::toUtf8(subKey).c_str(), platform::toUtf8(value).c_str());
    return 0;
}

} // namespace

QTOOL_COMMAND(values, "values 'TEXT'                   the sub-keys and values of a value list",
              "Splits a value list as the game does and prints one SUBKEY:VALUE line per item, in order.\n"
              "exit code 0, 2 for wrong arguments\n",
              runValues);
