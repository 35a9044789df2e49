/*
 * Reads members out of a zip archive, either whole into memory or onto disk as a file. Both routes
 * begin with the same linear search, which leaves the library's single current-member position on
 * the match; the size check, opening and reading that follow all act on that position. Listing or
 * searching moves it, so two calls on one archive must not overlap. A member counts as good once
 * its length matches the declared one and closing it reports no checksum error, and until then the
 * caller's output stays empty.
 */
#include "framework/ResourceArchive.h"

#include "platform/files.h"

#include <algorithm>
#include <new>
#include <unzip.h>

// The methods below pass library results straight through as kZip codes, without a translation
// step, so the two sets must have equal values.
static_assert(quillet::kZipOk == UNZ_OK && quillet::kZipErrno == UNZ_ERRNO &&
              quillet::kZipEndOfListOfFile == UNZ_END_OF_LIST_OF_FILE &&
              quillet::kZipParamError == UNZ_PARAMERROR && quillet::kZipBadZipFile == UNZ_BADZIPFILE &&
              quillet::kZipInternalError == UNZ_INTERNALERROR && quillet::kZipCrcError == UNZ_CRCERROR);

namespace quillet {

namespace {

constexpr size_t kMaxNameBytes = 256; // the zip library refuses longer member names
constexpr size_t kCopyStep = 8192;

// Letters outside a to z stay as they are, so names that differ in the case of an accented letter
// do not match.
char16_t foldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool sameName(std::u16string_view a, std::u16string_view b) {
    // The sizes are compared first because std::equal with three iterators would read past the end
    // of a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return foldAscii(x) == foldAscii(y); });
}

// The library stops at the declared size, so a stored member whose data is longer or shorter than
// that size is caught here; for deflated members the CRC-32 does the same.
bool plausibleSizes(const unz_file_info64& info) {
    // Method 0 means stored, so a member declaring 12 bytes from 10 stored ones is refused before
    // anything is allocated or written.
    return info.uncompressed_size <= kMaxMemberSize &&
           (info.compression_method != 0 || info.compressed_size == info.uncompressed_size);
}

// Closes the current member when it goes out of scope, unless its result was taken already.
class OpenMember {
public:
    // Construct it only after unzOpenCurrentFile has succeeded.
    explicit OpenMember(unzFile zip) : zip(zip) {}
    ~OpenMember() {
        if (zip)
            unzCloseCurrentFile(zip);
    }
    // The library reports a CRC mismatch when a fully read member is closed, so the success path
    // must use this result; the destructor drops it. Clearing zip prevents a second close.
    int close() {
        const int result = unzCloseCurrentFile(zip);
        zip = nullptr;
        return result;
    }

private:
    unzFile zip;
};

} // namespace

std::unique_ptr<ResourceArchive> ResourceArchive::open(std::u16string_view zipPath) {
    const std::string host = platform::hostPath(zipPath);
    // c_str() would end at an embedded null character and name a different file.
    if (host.empty() || host.find('\0') != std::string::npos || platform::isFolder(zipPath))
        return nullptr;
    unzFile zip = unzOpen64(host.c_str());
    if (!zip)
        return nullptr;
    return std::unique_ptr<ResourceArchive>(new ResourceArchive(zip));
}

ResourceArchive::~ResourceArchive() {
    if (zip)
        unzClose(zip);
}

// The first match in directory order wins. Without a match the library's end-of-list code is
// returned.
int ResourceArchive::locate(std::u16string_view memberName) {
    // The limit counts UTF-8 bytes, not characters: 130 letters of two bytes each make 260 and are
    // refused.
    if (memberName.empty() || platform::toUtf8(memberName).size() >= kMaxNameBytes)
        return kZipParamError;
    int result = unzGoToFirstFile(zip);
    while (result == UNZ_OK) {
        char name[kMaxNameBytes + 1];
        unz_file_info64 info{};
        result = unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        if (result != UNZ_OK)
            return result;
        // size_filename is the full length even when the name was cut to fit the buffer, so this
        // test keeps the view inside it. A longer name is passed over and the search goes on.
        if (info.size_filename < kMaxNameBytes &&
            sameName(platform::fromUtf8(std::string_view(name, info.size_filename)), memberName))
            return kZipOk;
        result = unzGoToNextFile(zip);
    }
    return result;
}

// An error ends the listing early, and the names gathered so far are returned.
std::vector<std::u16string> ResourceArchive::memberNames() {
    std::vector<std::u16string> names;
    for (int result = unzGoToFirstFile(zip); result == UNZ_OK; result = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // The first query gives the length, the second fills a string of exactly that size.
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        names.push_back(platform::fromUtf8(name));
    }
    return names;
}

int ResourceArchive::readWhole(std::u16string_view memberName, std::string& bytes) {
    bytes.clear();
    int result = locate(memberName);
    if (result != kZipOk)
        return result;
    unz_file_info64 info{};
    result = unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return result;
    if (!plausibleSizes(info))
        return kZipRefusedSize;
    std::string data;
    try {
        // Allocated before the member is opened, so a failure here leaves nothing to close.
        data.resize(static_cast<size_t>(info.uncompressed_size));
    } catch (const std::bad_alloc&) {
        return kZipInternalError;
    }
    result = unzOpenCurrentFile(zip);
    if (result != UNZ_OK)
        return result;
    OpenMember member(zip);
    size_t total = 0;
    while (total < data.size()) {
        // The library takes an unsigned length but returns an int; a step of at most 2^30 fits
        // both.
        const unsigned step = static_cast<unsigned>(std::min<size_t>(data.size() - total, 1u << 30));
        const int got = unzReadCurrentFile(zip, data.data() + total, step);
        if (got < 0)
            return got;
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    // Data ending early leaves total short, say 6 of 10. The extra read must give 0; a further
    // byte or an error code refuses the member.
    char extra = 0;
    if (total != data.size() || unzReadCurrentFile(zip, &extra, 1) != 0)
        return kZipRefusedSize;
    result = member.close();
    if (result != UNZ_OK)
        return result;
    bytes.swap(data);
    return kZipOk;
}

// Flattens the path: "a/b.txt" becomes "a_b.txt". A member really named "a_b.txt" gets the same
// name, so extracting one replaces the other.
std::optional<std::u16string> ResourceArchive::extractionName(std::u16string_view memberName) {
    if (memberName.empty() || memberName.front() == u'/' || memberName.front() == u'\\' ||
        memberName.find(u'\0') != std::u16string_view::npos)
        return std::nullopt;
    // A ".." element could climb out of the folder on a host that reads "\" or "/" as a separator.
    size_t start = 0;
    // Only a whole element equal to ".." is refused; "a..b" passes.
    while (start <= memberName.size()) {
        size_t end = memberName.find_first_of(u"/\\", start);
        if (end == std::u16string_view::npos)
            end = memberName.size();
        if (memberName.substr(start, end - start) == u"..")
            return std::nullopt;
        start = end + 1;
    }
    std::u16string name(memberName);
    std::replace(name.begin(), name.end(), u'/', u'_');
    std::replace(name.begin(), name.end(), u'\\', u'_');
    if (name == u".")
        return std::nullopt;
    return name;
}

// The folder and name are joined as they stand, so baseFolder must end with its own separator.
int ResourceArchive::extract(std::u16string_view memberName, std::u16string_view baseFolder,
                             std::u16string& outputPath) {
    outputPath.clear();
    const auto name = extractionName(memberName);
    if (!name)
        return kZipRefusedName;
    int result = locate(memberName);
    if (result != kZipOk)
        return result;
    unz_file_info64 info{};
    result = unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return result;
    if (!plausibleSizes(info))
        return kZipRefusedSize;
    result = unzOpenCurrentFile(zip);
    if (result != UNZ_OK)
        return result;
    OpenMember member(zip);

    // Written beside its final name and renamed when complete, so that a reader never sees half a
    // file, and a stream still open on an earlier copy keeps its own.
    const std::u16string target = std::u16string(baseFolder) + *name;
    const std::u16string partial = target + u".part";
    auto out = platform::FileStream::open(partial, "wb");
    if (!out) {
        // The result is not checked here, because the second open shows whether the folder is
        // usable.
        platform::createFolders(baseFolder);
        out = platform::FileStream::open(partial, "wb");
        if (!out)
            return kZipErrno;
    }
    char buffer[kCopyStep];
    uint64_t total = 0;
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        total += static_cast<uint64_t>(got);
        if (!out->write(buffer, static_cast<size_t>(got))) {
            // A failed write travels in got as a negative code, so the test after the loop treats
            // it like a read error.
            got = kZipErrno;
            break;
        }
    }
    // With 80 of 100 declared bytes this gives kZipRefusedSize and leaves the closing to the
    // guard.
    result = got < 0 ? got : total != info.uncompressed_size ? kZipRefusedSize : member.close();
    // The stream is closed whatever the result, before the rename or delete, and a failure here
    // never hides an earlier error.
    if (!out->close() && result == kZipOk)
        result = kZipErrno;
    // The rename is tried only after success, so a failed extraction leaves an earlier copy at
    // target untouched.
    if (result != kZipOk || !platform::renameFile(partial, target)) {
        platform::deleteFile(partial);
        return result != kZipOk ? result : kZipErrno;
    }
    outputPath = target;
    return kZipOk;
}

} // namespace quillet
