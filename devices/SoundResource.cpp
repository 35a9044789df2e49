#include "devices/SoundResource.h"

#include "platform/files.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace quillet {

namespace {

std::optional<std::vector<uint8_t>> readHostFile(const std::u16string& path) {
    std::string host = platform::toUtf8(path);
    for (char& c : host)
        if (c == '\\')
            c = '/';
    std::ifstream in(host, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

void printMessage(const std::u16string& text, const std::u16string& caption) {
    std::fprintf(stderr, "%s: %s\n", platform::toUtf8(caption).c_str(), platform::toUtf8(text).c_str());
}

SoundFileReader& fileReader() {
    static SoundFileReader reader = readHostFile;
    return reader;
}

SoundMessageHook& messageHook() {
    static SoundMessageHook hook = printMessage;
    return hook;
}

} // namespace

std::u16string soundPath(std::u16string_view folder, std::u16string_view fileName) {
    std::u16string path(folder);
    if (path.empty() || (path.back() != u'\\' && path.back() != u'/'))
        path += u'\\';
    path += fileName;
    return path;
}

void setSoundFileReader(SoundFileReader reader) { fileReader() = reader ? std::move(reader) : readHostFile; }

void setSoundMessageHook(SoundMessageHook hook) { messageHook() = hook ? std::move(hook) : printMessage; }

std::optional<std::vector<uint8_t>> readSoundFile(std::u16string_view folder, std::u16string_view fileName) {
    std::u16string path = soundPath(folder, fileName);
    auto bytes = fileReader()(path);
    if (!bytes)
        messageHook()(u"Error: can not find the sound / music '" + path + u"'.", u"Exception");
    return bytes;
}

} // namespace quillet
