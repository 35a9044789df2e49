#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace quillet::platform {

namespace {

std::u16string describe(int error) {
    char buffer[256] = {};
    // The GNU strerror_r may return its own static text instead of filling the buffer.
    const char *text = strerror_r(error, buffer, sizeof buffer);
    return fromUtf8(text);
}

// Beside the file, hidden, and with an ending no pattern of the program's own files matches, so that a
// copy left by a crash is never taken for a file of the program.
std::string temporaryNameFor(std::string_view name) {
    static std::atomic<unsigned> counter{0};
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long stamp = (static_cast<unsigned long long>(getpid()) << 32) ^
                                     static_cast<unsigned long long>(now.tv_nsec) ^
                                     (counter++ * 0x9E3779B9ull);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%llx.part", stamp);
    // Kept within the host's limit for one name.
    return "." + std::string(name.substr(0, 200)) + suffix;
}

} // namespace

FileReplacement::FileReplacement(std::u16string_view path, Durability durability) : durability(durability) {
    std::string host = hostPath(path);
    const size_t slash = host.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : host.substr(0, slash);
    name = slash == std::string::npos ? host : host.substr(slash + 1);
    folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        fail(errno);
        return;
    }
    begin();
}

FileReplacement::FileReplacement(int folderDescriptor, std::string_view name, Durability durability)
    : name(name), durability(durability) {
    folder = fcntl(folderDescriptor, F_DUPFD_CLOEXEC, 0);
    if (folder < 0) {
        fail(errno);
        return;
    }
    begin();
}

void FileReplacement::begin() {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        fail(EINVAL);
        return;
    }
    // Looked at, not through: a link in the file's place is replaced as a link, never followed.
    struct stat old {};
    const bool present = fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (present && S_ISDIR(old.st_mode)) {
        fail(EISDIR);
        return;
    }
    const bool replacing = present && S_ISREG(old.st_mode);
    for (int attempt = 0; attempt < 16 && file < 0; ++attempt) {
        temporary = temporaryNameFor(name);
        file = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0 && errno != EEXIST) {
            temporary.clear();
            fail(errno);
            return;
        }
    }
    if (file < 0) {
        temporary.clear();
        fail(EEXIST);
        return;
    }
    // Someone who could not read the old file must not be able to read the new one either.
    if (replacing)
        fchmod(file, old.st_mode & 07777);
}

FileReplacement::~FileReplacement() {
    discard();
    if (folder >= 0)
        ::close(folder);
}

void FileReplacement::fail(int code) {
    if (error == 0)
        error = code != 0 ? code : EIO;
}

void FileReplacement::discard() {
    if (file >= 0) {
        ::close(file);
        file = -1;
    }
    if (!temporary.empty()) {
        unlinkat(folder, temporary.c_str(), 0);
        temporary.clear();
    }
}

bool FileReplacement::write(const void *data, size_t size) {
    if (file < 0 || error != 0)
        return false;
    const char *at = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t done = ::write(file, at, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            fail(done < 0 ? errno : ENOSPC);
            return false;
        }
        at += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

bool FileReplacement::writeAt(uint64_t offset, const void *data, size_t size) {
    if (file < 0 || error != 0)
        return false;
    const char *at = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t done = ::pwrite(file, at, size, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            fail(done < 0 ? errno : ENOSPC);
            return false;
        }
        at += done;
        offset += static_cast<uint64_t>(done);
        size -= static_cast<size_t>(done);
    }
    return true;
}

ReplaceResult FileReplacement::commit() {
    if (file < 0 && error == 0)
        fail(EBADF); // committed before
    // A full disk may show only when the data reaches it, so the flush and the close are checked too.
    if (error == 0 && durability == Durability::Flushed && fsync(file) != 0)
        fail(errno);
    if (file >= 0) {
        if (::close(file) != 0)
            fail(errno);
        file = -1;
    }
    if (error == 0 && renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
        fail(errno);
    if (error != 0) {
        discard();
        return {false, describe(error)};
    }
    temporary.clear();
    // The rename itself reaches the storage with the folder. The new file is in place whatever this
    // says; a folder whose file system cannot flush it (EINVAL) has nothing better to offer.
    if (durability == Durability::Flushed)
        fsync(folder);
    return {true, {}};
}

ReplaceResult replaceFile(std::u16string_view path, std::string_view bytes, Durability durability) {
    FileReplacement replacement(path, durability);
    replacement.write(bytes);
    return replacement.commit();
}

} // namespace quillet::platform
