// Archive reads on arbitrary bytes: the input is written as an archive file, registered, and every
// member is located, read whole and opened as an extracted stream.
#include "FuzzScratch.h"
#include "platform/files.h"
#include "resources/ResourceFiles.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::u16string &scratch() {
    return quillet::fuzz::scratchFolder();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace quillet;
    const std::u16string zipPath = scratch() + u"\\res\\input.zip";
    platform::createFolders(scratch() + u"\\res");
    {
        auto out = platform::FileStream::open(zipPath, "wb");
        if (!out || !out->write(data, size) || !out->close())
            std::abort();
    }
    ResourceFiles files;
    files.setTemporaryFolder(scratch());
    files.setProgramPath(scratch() + u"\\bin\\quillet");
    if (!files.addArchive(u"input.zip", scratch() + u"\\res"))
        return 0;
    auto archive = ResourceArchive::open(zipPath);
    if (!archive)
        std::abort(); // registered a moment ago
    size_t budget = 64;
    for (const auto &name : archive->memberNames()) {
        if (budget-- == 0)
            break;
        std::string bytes;
        const int result = archive->readWhole(name, bytes);
        if (result != kZipOk && !bytes.empty())
            std::abort();
        const std::u16string path = scratch() + u"\\res\\" + name;
        const auto whole = files.readWholeFile(path);
        if (auto stream = files.openFile(path, "rb")) {
            char buffer[4096];
            std::string streamed;
            size_t got;
            while ((got = stream->read(buffer, sizeof buffer)) > 0)
                streamed.append(buffer, got);
            // A member that extracts cleanly also reads whole, with the same bytes.
            if (whole && *whole != streamed)
                std::abort();
            files.closeFile(std::move(stream));
        }
    }
    files.closeArchives();
    return 0;
}
