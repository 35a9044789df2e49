// qtool mod: whether the module check accepts a file, the channels its signature announces, and what
// the music player (libopenmpt) makes of it: title, channels, patterns, orders and playing time.
#include "devices/ModuleResource.h"
#include "resources/ResourceFiles.h"
#include "tools/QtoolCommand.h"

#include <libopenmpt/libopenmpt.h>

#include <cstdio>

namespace {

// What the player reads from the module; false when it refuses it.
bool printSong(const std::vector<uint8_t> &bytes) {
    // The log and error callbacks are the library's silent ones, so a refused module shows only as
    // the null handle tested next. The handle belongs to this function.
    openmpt_module *song =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (!song)
        return false;
    // The library allocates the title, so it has to go back through openmpt_free_string once
    // printed, not through free or delete. A null title prints as empty text.
    const char *title = openmpt_module_get_metadata(song, "title");
    std::printf("title %s\n", title ? title : "");
    openmpt_free_string(title);
    std::printf("channels %d patterns %d orders %d\n", openmpt_module_get_num_channels(song),
                openmpt_module_get_num_patterns(song), openmpt_module_get_num_orders(song));
    std::printf("length %.1f\n", openmpt_module_get_duration_seconds(song));
    openmpt_module_destroy(song);
    return true;
}

// Puts the file through two readers in turn: the game's own check (moduleChannels and
// ModuleResource), then libopenmpt in printSong. A file that cannot be read is reported as
// kSoundMissing, with the same error line as a refused one.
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
    // loadFromBytes is given the vector by move, so bytes cannot be relied on afterwards. The copy
    // for printSong and the channel count are both taken before that.
    const std::vector<uint8_t> copy = bytes;
    auto channels = quillet::moduleChannels(bytes);
    quillet::ModuleResource module;
    int result = module.loadFromBytes(std::move(bytes));
    // Both checks must pass: the load has to succeed and the signature has to give a channel
    // count, since *channels is read below.
    if (result != quillet::kSoundLoaded || !channels) {
        std::printf("error %d (%s)\n", result, quillet::soundResultMeaning(result));
        return 1;
    }
    // Printed before the music player sees the module, so when libopenmpt refuses it the output is
    // this line alone and the exit code is 1.
    std::printf("module %d\n", *channels);
    return printSong(copy) ? 0 : 1;
}

} // namespace

QTOOL_COMMAND(mod, "mod FILE",
              "Reads a MOD module as the game's music player does.\n"
              "  module C                   the check accepts it; C is the number of channels its signature\n"
              "                             announces (4 for M.K.)\n"
              "  title TEXT                 the module's title (20 characters at most)\n"
              "  channels C patterns P orders O   channels, patterns stored in the file, entries of the\n"
              "                             order list (the song's length in patterns)\n"
              "  length S                   how long the song plays once, in seconds\n"
              "  error N (MEANING)          the code the game would get instead, with its meaning\n"
              "exit code 0, 1 when the file is missing or refused, 2 for wrong arguments\n",
              run);
