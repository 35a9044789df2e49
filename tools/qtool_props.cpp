// qtool props FILE [--variant P|S|L]: the object keys of a property file with their resolved values.
#include "framework/PropertyTable.h"
#include "platform/files.h"
#include "tools/QtoolCommand.h"

#include <cstdio>

namespace {

// Parses the arguments, splits the path into folder and name, loads the table and prints its keys.
// The options are all read before the load, so --variant may stand before or after FILE.
int runProps(const std::vector<std::string> &args) {
    using namespace quillet;
    std::string file;
    bool useVariant = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--variant" && i + 1 < args.size()) {
            const std::string &shape = args[++i];
            if (shape != "P" && shape != "S" && shape != "L") {
                std::fprintf(stderr, "qtool props: --variant takes P, S or L\n");
                return 2;
            }
            // The shape goes into the program's screen orientation rather than to the table, which
            // is told only through useVariant to look for a variant. It therefore has to be set
            // before load is called.
            setScreenOrientation(shape == "P"   ? ScreenOrientation::Portrait
                                 : shape == "S" ? ScreenOrientation::Square
                                                : ScreenOrientation::Landscape);
            useVariant = true;
        } else if (file.empty()) {
            file = args[i];
        } else {
            std::fprintf(stderr, "usage: qtool props FILE [--variant P|S|L]\n");
            return 2;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: qtool props FILE [--variant P|S|L]\n");
        return 2;
    }
    // The table joins a folder and a name the way the program does; a bare name is in the current
    // folder.
    const std::u16string path = platform::devicePath(file);
    const size_t slash = path.rfind(u'\\');
    const std::u16string folder = slash == std::u16string::npos ? u"." : path.substr(0, slash + 1);
    const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    PropertyTable table;
    // The table keeps the reason for a failed load, and loadFailure hands it over for the message.
    if (!table.load(folder, name, useVariant)) {
        std::fprintf(
            stderr, "qtool props: cannot open %s: %s\n", file.c_str(),
            quillet::platform::toUtf8(quillet::platform::describeFileFailure(table.loadFailure())).c_str());
        return 1;
    }
    for (const auto &key : table.keys()) {
        // get returns a pointer that may be null; such a key still gets its line, with nothing
        // after the equals sign.
        const std::u16string *value = table.get(key);
        std::printf("%s=%s\n", platform::toUtf8(key).c_str(), platform::toUtf8(value ? *value : u"").c_str());
    }
    return 0;
}

} // namespace

QTOOL_COMMAND(
    props, "props FILE [--variant P|S|L]   the object keys of a property file, values resolved",
    "Prints every key of a property file as KEY=VALUE, in file order, with references to\n"
    "other keys ({name}) resolved as the game resolves them. --variant P, S or L reads the portrait, square\n"
    "or landscape variant (NAME_P/_S/_L.properties) when there is one, as a screen of that shape\n"
    "would.\n"
    "exit code 0, 1 when the file cannot be read, 2 for wrong arguments\n",
    runProps);
