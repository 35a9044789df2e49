#include "resources/ResourceArchive.h"

#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <ioapi.h>
#include <new>
#include <unzip.h>

static_assert(quillet::kZipOk == UNZ_OK && quillet::kZipErrno == UNZ_ERRNO &&
              quillet::kZipEndOfListOfFile == UNZ_END_OF_LIST_OF_FILE &&
              quillet::kZipParamError == UNZ_PARAMERROR && quillet::kZipBadZipFile == UNZ_BADZIPFILE &&
              quillet::kZipInternalError == UNZ_INTERNALERROR && quillet::kZipCrcError == UNZ_CRCERROR);

namespace quillet {

namespace {

constexpr size_t kMaxNameBytes = 256; // the zip library refuses longer member names
constexpr size_t kCopyStep = 8192;

// Only the letters a to z compare without regard to case; every other character exactly.
std::u16string folded(std::u16string_view name) {
    std::u16string result(name);
    for (char16_t &c : result) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    }
    return result;
}

// Deflate never expands data by more than about 1032 to 1 (258 bytes from two one-bit codes).
constexpr uint64_t kMaxInflateRatio = 1040;
constexpr uint64_t kInflateSlack = 4096;

// The library stops at the declared size, so a stored member whose data is longer or shorter than
// that size is caught here; for deflated members the CRC-32 does the same. A declared size that its
// compressed data could never fill is refused before anything is allocated for it.
bool plausibleSizes(const unz_file_info64 &info, uint64_t archiveSize) {
    if (info.compressed_size > archiveSize)
        return false;
    if (info.compression_method == 0)
        return info.compressed_size == info.uncompressed_size;
    return info.uncompressed_size <= info.compressed_size * kMaxInflateRatio + kInflateSlack;
}

// Closes the current member when it goes out of scope, unless its result was taken already.
class OpenMember {
public:
    explicit OpenMember(unzFile zip) : zip(zip) {}
    ~OpenMember() {
        if (zip)
            unzCloseCurrentFile(zip);
    }
    int close() {
        const int result = unzCloseCurrentFile(zip);
        zip = nullptr;
        return result;
    }

private:
    unzFile zip;
};

// The archive file as the zip library reads it: through a block cache over our own stream. The
// library reads its headers a few bytes at a time and seeks between them; served from the cache,
// that costs no system call until it leaves the cached block.
struct CachedFile {
    static constexpr size_t kBlock = 65536;
    std::unique_ptr<platform::FileStream> stream;
    uint64_t size = 0;
    uint64_t position = 0;
    uint64_t blockStart = 0;
    size_t blockLength = 0;
    bool failed = false;
    char block[kBlock];

    size_t read(char *out, size_t wanted) {
        size_t done = 0;
        while (done < wanted && position < size) {
            if (position < blockStart || position >= blockStart + blockLength) {
                blockStart = position - position % kBlock;
                if (!stream->seek(static_cast<int64_t>(blockStart), platform::SeekOrigin::Begin)) {
                    failed = true;
                    break;
                }
                blockLength = stream->read(block, kBlock);
                if (blockLength == 0 || position >= blockStart + blockLength) {
                    failed = blockLength == 0;
                    blockLength = 0;
                    break;
                }
            }
            const size_t offset = static_cast<size_t>(position - blockStart);
            const size_t step = std::min(wanted - done, blockLength - offset);
            std::memcpy(out + done, block + offset, step);
            done += step;
            position += step;
        }
        return done;
    }
};

voidpf ZCALLBACK openCached(voidpf, const void *path, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    auto file = std::make_unique<CachedFile>();
    file->stream = platform::FileStream::open(*static_cast<const std::u16string *>(path), "rb");
    if (!file->stream)
        return nullptr;
    const int64_t size = file->stream->size();
    if (size < 0)
        return nullptr;
    file->size = static_cast<uint64_t>(size);
    return file.release();
}

uLong ZCALLBACK readCached(voidpf, voidpf stream, void *buffer, uLong size) {
    return static_cast<uLong>(static_cast<CachedFile *>(stream)->read(static_cast<char *>(buffer), size));
}

uLong ZCALLBACK writeCached(voidpf, voidpf, const void *, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK tellCached(voidpf, voidpf stream) {
    return static_cast<CachedFile *>(stream)->position;
}

long ZCALLBACK seekCached(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto *file = static_cast<CachedFile *>(stream);
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file->size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (offset > file->size || base + offset > file->size)
        return -1;
    file->position = base + offset;
    return 0;
}

int ZCALLBACK closeCached(voidpf, voidpf stream) {
    delete static_cast<CachedFile *>(stream); // the library's close hook owns the file
    return 0;
}

int ZCALLBACK errorCached(voidpf, voidpf stream) {
    return static_cast<CachedFile *>(stream)->failed ? 1 : 0;
}

} // namespace

platform::FileFailure fileFailureOf(int zipResult) {
    switch (zipResult) {
    case kZipOk:
        return platform::FileFailure::None;
    case kZipEndOfListOfFile:
    case kZipParamError:
    case kZipRefusedName:
        return platform::FileFailure::NotFound;
    case kZipTooLarge:
        return platform::FileFailure::TooLarge;
    case kZipCrcError:
    case kZipBadZipFile:
    case kZipRefusedSize:
        return platform::FileFailure::Damaged;
    default:
        return platform::FileFailure::ReadError;
    }
}

std::unique_ptr<ResourceArchive> ResourceArchive::open(std::u16string_view zipPath) {
    if (zipPath.empty() || platform::isFolder(zipPath))
        return nullptr;
    zlib_filefunc64_def access{openCached, readCached,  writeCached, tellCached,
                               seekCached, closeCached, errorCached, nullptr};
    const std::u16string path(zipPath);
    unzFile zip = unzOpen2_64(&path, &access);
    if (!zip)
        return nullptr;
    std::unique_ptr<ResourceArchive> archive(new ResourceArchive(zip));
    if (auto file = platform::FileStream::open(zipPath, "rb"))
        archive->archiveSize = static_cast<uint64_t>(std::max<int64_t>(file->size(), 0));
    archive->indexMembers();
    return archive;
}

ResourceArchive::~ResourceArchive() {
    if (zip)
        unzClose(zip);
}

// One pass over the central directory at open, so that a lookup costs one hash probe and one seek
// rather than a walk over every entry.
void ResourceArchive::indexMembers() {
    for (int result = unzGoToFirstFile(zip); result == UNZ_OK; result = unzGoToNextFile(zip)) {
        char name[kMaxNameBytes + 1];
        unz_file_info64 info{};
        unz64_file_pos position{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(zip, &position) != UNZ_OK)
            break;
        Entry entry;
        if (info.size_filename < kMaxNameBytes) {
            entry.name = platform::fromUtf8(std::string_view(name, info.size_filename));
        } else {
            // Never found by name (the library refuses such long names), but still listed.
            std::string full(info.size_filename, '\0');
            if (unzGetCurrentFileInfo64(zip, &info, full.data(), full.size(), nullptr, 0, nullptr, 0) !=
                UNZ_OK)
                break;
            entry.name = platform::fromUtf8(full);
        }
        entry.directoryOffset = position.pos_in_zip_directory;
        entry.fileNumber = position.num_of_file;
        if (info.size_filename < kMaxNameBytes)
            byName.emplace(folded(entry.name), entries.size());
        entries.push_back(std::move(entry));
    }
}

int ResourceArchive::locate(std::u16string_view memberName) {
    if (memberName.empty() || platform::toUtf8(memberName).size() >= kMaxNameBytes)
        return kZipParamError;
    const auto found = byName.find(folded(memberName));
    if (found == byName.end())
        return kZipEndOfListOfFile;
    const Entry &entry = entries[found->second];
    unz64_file_pos position{entry.directoryOffset, entry.fileNumber};
    return unzGoToFilePos64(zip, &position);
}

std::vector<std::u16string> ResourceArchive::memberNames() {
    std::vector<std::u16string> names;
    names.reserve(entries.size());
    for (const auto &entry : entries)
        names.push_back(entry.name);
    return names;
}

int ResourceArchive::openMember(std::u16string_view memberName, uint64_t &size) {
    int result = locate(memberName);
    if (result != kZipOk)
        return result;
    unz_file_info64 info{};
    result = unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return result;
    if (info.uncompressed_size > kMaxMemberSize)
        return kZipTooLarge;
    if (!plausibleSizes(info, archiveSize))
        return kZipRefusedSize;
    size = info.uncompressed_size;
    return unzOpenCurrentFile(zip);
}

int ResourceArchive::readWhole(std::u16string_view memberName, std::string &bytes) {
    bytes.clear();
    uint64_t size = 0;
    int result = openMember(memberName, size);
    if (result != kZipOk)
        return result;
    OpenMember member(zip);
    std::string data;
    try {
        data.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
        return kZipInternalError;
    }
    size_t total = 0;
    while (total < data.size()) {
        const unsigned step = static_cast<unsigned>(std::min<size_t>(data.size() - total, 1u << 30));
        const int got = unzReadCurrentFile(zip, data.data() + total, step);
        if (got < 0)
            return got;
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    char extra = 0;
    if (total != data.size() || unzReadCurrentFile(zip, &extra, 1) != 0)
        return kZipRefusedSize;
    result = member.close();
    if (result != UNZ_OK)
        return result;
    bytes.swap(data);
    return kZipOk;
}

std::optional<std::u16string> ResourceArchive::extractionName(std::u16string_view memberName) {
    if (memberName.empty() || memberName.front() == u'/' || memberName.front() == u'\\' ||
        memberName.find(u'\0') != std::u16string_view::npos)
        return std::nullopt;
    // A ".." element could climb out of the folder on a host that reads "\" or "/" as a separator.
    size_t start = 0;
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

int ResourceArchive::extract(std::u16string_view memberName, platform::PrivateFolder &folder,
                             std::u16string &extractedName) {
    extractedName.clear();
    const auto name = extractionName(memberName);
    if (!name)
        return kZipRefusedName;
    uint64_t size = 0;
    int result = openMember(memberName, size);
    if (result != kZipOk)
        return result;
    OpenMember member(zip);

    // Written beside its final name and renamed when complete, so that a reader never sees half a
    // file, and a stream still open on an earlier copy keeps its own.
    const std::u16string partial = *name + u".part";
    auto out = folder.createFile(partial);
    if (!out)
        return kZipErrno;
    char buffer[kCopyStep];
    uint64_t total = 0;
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        total += static_cast<uint64_t>(got);
        // The library stops at the declared size; should it ever inflate past it, stop here.
        if (total > size) {
            got = kZipRefusedSize;
            break;
        }
        if (!out->write(buffer, static_cast<size_t>(got))) {
            got = kZipErrno;
            break;
        }
    }
    result = got < 0 ? got : total != size ? kZipRefusedSize : member.close();
    if (!out->close() && result == kZipOk)
        result = kZipErrno;
    if (result != kZipOk || !folder.rename(partial, *name)) {
        folder.removeEntry(partial);
        return result != kZipOk ? result : kZipErrno;
    }
    extractedName = *name;
    return kZipOk;
}

} // namespace quillet
