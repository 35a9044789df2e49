// qtool mod: whether the module check accepts a file, and the channels its signature announces.
#include "devices/ModuleResource.h"
#include "resources/ResourceFiles.h"
#include "tools/QtoolCommand.h"

#include <cstdio>

namespace {

int run(const std::vector<std::string> &args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qtool mod FILE\n");
        return 2;
    }
    auto file = quillet::readWholeFile(quillet::platform::fromUtf8(args[0]));
    if (!file) {
        std::printf("error %d (%s)\n", quillet::kSoundMissing,
                    quillet::soundResultMeaning(quillet::kSoundMissing));
        return 1;
    }
    std::vector<uint8_t> bytes(file->begin(), file->end());
    auto channels = quillet::moduleChannels(bytes);
    quillet::ModuleResource module;
    int result = module.loadFromBytes(std::move(bytes));
    if (result != quillet::kSoundLoaded || !channels) {
        std::printf("error %d (%s)\n", result, quillet::soundResultMeaning(result));
        return 1;
    }
    std::printf("module %d\n", *channels);
    return 0;
}

} // namespace

QTOOL_COMMAND(mod, "mod FILE", run);
