// qtool zip ARCHIVE [MEMBER]: the member names of an archive, or one member's bytes, as the program's
// own archive reader sees them.
#include "platform/files.h"
#include "resources/ResourceArchive.h"
#include "tools/QtoolCommand.h"

#include <cstdio>

namespace {

// Turns a failed read's code into words and is called only for results other than kZipOk. Codes
// without a case of their own share the last text; the caller prints the number as well, so they
// can still be told apart.
const char *describe(int result) {
    switch (result) {
    case quillet::kZipEndOfListOfFile:
        return "no such member";
    case quillet::kZipParamError:
        return "bad member name";
    case quillet::kZipCrcError:
        return "corrupt member (CRC-32 mismatch)";
    case quillet::kZipRefusedSize:
        return "damaged member (its bytes are not of its declared size)";
    case quillet::kZipTooLarge:
        return "refused: declared larger than the 16 MiB limit of a resource";
    case quillet::kZipInternalError:
        return "out of memory";
    default:
        return "corrupt archive";
    }
}

// Opens the archive, then lists its members or writes one of them, depending on whether a second
// argument is given. Messages go to standard error, so standard output carries nothing but names
// or the member's bytes.
int zipCommand(const std::vector<std::string> &args) {
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: qtool zip ARCHIVE [MEMBER]\n");
        return 2;
    }
    auto archive = quillet::ResourceArchive::open(quillet::platform::devicePath(args[0]));
    if (!archive) {
        std::fprintf(stderr, "qtool zip: %s: cannot open as a zip archive\n", args[0].c_str());
        return 1;
    }
    if (args.size() == 1) {
        for (const auto &name : archive->memberNames())
            std::printf("%s\n", quillet::platform::toUtf8(name).c_str());
        return 0;
    }
    std::string bytes;
    // The whole member is read into memory before anything is written, so a member that fails its
    // checks leaves standard output empty.
    const int result = archive->readWhole(quillet::platform::fromUtf8(args[1]), bytes);
    if (result != quillet::kZipOk) {
        std::fprintf(stderr, "qtool zip: %s: %s: %s (%d)\n", args[0].c_str(), args[1].c_str(),
                     describe(result), result);
        return 1;
    }
    // fwrite takes the length from the string, so zero bytes in the member are written too. The
    // flush brings out errors that buffering would otherwise hide until exit, such as a full disk.
    // An empty member writes 0 of 0 bytes and succeeds.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "qtool zip: cannot write to the output\n");
        return 1;
    }
    return 0;
}

} // namespace

QTOOL_COMMAND(
    zip, "zip ARCHIVE [MEMBER]",
    "Lists the member names of a zip archive as the game's archive reader sees them, one a line;\n"
    "with MEMBER, writes that member's bytes to standard output.\n"
    "exit code 0, 1 when the archive or member cannot be read (the reason and its code on standard\n"
    "error), 2 for wrong arguments\n",
    zipCommand);
