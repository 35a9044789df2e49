#pragma once
// One zip archive standing for a resource folder, read through minizip. Member names are compared
// with ASCII letters folded to one case, every other character exactly; stored names are taken as
// UTF-8 (bytes that are not valid UTF-8 as Latin-1).

#include "platform/PrivateFolder.h"
#include "platform/files.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillet {

// Result codes of archive access (minizip's own values).
inline constexpr int kZipOk = 0;
inline constexpr int kZipErrno = -1;             // input/output error
inline constexpr int kZipEndOfListOfFile = -100; // end of the entry list, also: no such member
inline constexpr int kZipParamError = -102;      // bad parameter (a name of 256 bytes or more)
inline constexpr int kZipBadZipFile = -103;      // bad archive
inline constexpr int kZipInternalError = -104;   // internal error, also: out of memory
inline constexpr int kZipCrcError = -105;        // the bytes do not match their CRC-32
// Our own refusals, outside minizip's range.
inline constexpr int kZipRefusedSize = -200; // declared size too large, or bytes not of that size
inline constexpr int kZipRefusedName = -201; // the name would land outside the extraction folder
inline constexpr int kZipTooLarge = -202;    // declared larger than any file the program reads

// No member is read or extracted above this declared size: the one limit of every file read.
inline constexpr uint64_t kMaxMemberSize = static_cast<uint64_t>(platform::kMaxInputFileBytes);

// What a result code means for the reader of the file.
platform::FileFailure fileFailureOf(int zipResult);

class ResourceArchive {
public:
    // None when the file cannot be opened or is not a zip archive. zipPath is a device path.
    static std::unique_ptr<ResourceArchive> open(std::u16string_view zipPath);
    ~ResourceArchive();
    ResourceArchive(const ResourceArchive &) = delete;
    ResourceArchive &operator=(const ResourceArchive &) = delete;

    // Makes the member current; kZipEndOfListOfFile without a match.
    int locate(std::u16string_view memberName);

    // The whole member, checked against its declared size and CRC-32: kZipOk, or a negative code
    // (kZipRefusedSize, kZipCrcError, ...) with bytes empty.
    int readWhole(std::u16string_view memberName, std::string &bytes);

    // The file name a member is extracted under: every "/" (and "\") becomes "_". None for a name
    // that could land outside the folder: empty, absolute, with a ".." element or a NUL.
    static std::optional<std::u16string> extractionName(std::u16string_view memberName);

    // Copies the member into the folder under its extraction name, in 8192-byte steps, checked
    // against its declared size and CRC-32. On success extractedName names the file in the folder;
    // on any failure nothing is left behind.
    int extract(std::u16string_view memberName, platform::PrivateFolder &folder,
                std::u16string &extractedName);

    // The stored names in archive order.
    std::vector<std::u16string> memberNames();

    // The fields of the registry entry.
    std::u16string zipName; // the archive's file name as registered
    std::u16string prefix;  // the folder it stands for, normalised with "/" and ending in "/"

private:
    struct Entry {
        std::u16string name;
        uint64_t directoryOffset = 0; // where its entry of the central directory starts
        uint64_t fileNumber = 0;
    };

    explicit ResourceArchive(void *zip) : zip(zip) {}
    void indexMembers();
    // Locates the member, checks its declared sizes and opens it; size is its declared size.
    int openMember(std::u16string_view memberName, uint64_t &size);

    void *zip = nullptr;        // minizip's unzFile
    uint64_t archiveSize = 0;   // bytes of the archive file: no member's data is longer
    std::vector<Entry> entries; // in archive order
    std::unordered_map<std::u16string, size_t> byName; // folded name: the first entry of that name
};

} // namespace quillet
