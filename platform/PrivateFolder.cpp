/*
 * Makes or takes over a private folder and works on its entries with calls relative to its open
 * descriptor. open() finds the parent by path and openChild() uses its own descriptor; both end in
 * openIn(), which makes, opens and checks the folder and keeps a copy of the parent's descriptor
 * for removeIfEmpty(). Names given by callers pass through entryName() before they reach the host,
 * and entries are removed by the recursive removeIn().
 */
#include "platform/PrivateFolder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::platform {

namespace {

// Deeper than anything this program makes; what lies below is left rather than risk running out of
// descriptors or stack on a planted chain of folders.
constexpr int kMaxDepth = 16;

// One element of a path, as the host's bytes; empty when the name could reach beyond the folder.
std::string entryName(std::u16string_view name) {
    // The length 3 is needed for the zero byte to count among the refused characters. Such a byte
    // would end the name early at c_str(), so that a check and a later call could mean different
    // entries.
    const std::string bytes = toUtf8(name);
    if (bytes.empty() || bytes == "." || bytes == ".." ||
        bytes.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
        return {};
    return bytes;
}

// Reads errno, so it has to come before any call that may change it; the failure paths below build
// the reason first and close the descriptor after.
std::string systemError(const char *what) {
    return std::string(what) + ": " + std::strerror(errno);
}

std::vector<std::string> namesIn(int folder) {
    std::vector<std::string> names;
    const int copy = ::dup(folder);
    if (copy < 0)
        return names;
    DIR *dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// True when nothing is left under the name, which includes a name that was never there; createFile
// relies on that for new files. A folder is emptied from the inside out, since the host removes
// only empty ones.
bool removeIn(int folder, const std::string &name, int depth) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (info.st_uid != ::geteuid())
        return false; // someone else's: not ours to judge
    if (!S_ISDIR(info.st_mode))
        return ::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT; // a link goes as a link
    // An entry of the private folder itself has depth 0. A folder met at depth 16 is left even
    // when it is empty, so the folders above it stay as well and the result is false.
    if (depth >= kMaxDepth)
        return false;
    const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0)
        return false;
    // The folder opened must be the one looked at, not one put in its place since.
    struct stat opened {};
    bool all = ::fstat(inner, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino;
    if (all) {
        // The call stands before `&& all` so that it runs for each child: one that cannot be
        // removed does not keep the others from going.
        for (const auto &child : namesIn(inner))
            all = removeIn(inner, child, depth + 1) && all;
    }
    ::close(inner);
    return all && ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0;
}

} // namespace

std::unique_ptr<PrivateFolder> PrivateFolder::open(std::u16string_view parent, std::u16string_view name,
                                                   std::string &reason) {
    const std::string host = hostPath(parent);
    int parentFolder = ::open(host.empty() ? "/" : host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Only a missing parent is made; one that exists but cannot be opened is reported as it is.
    if (parentFolder < 0 && errno == ENOENT && createFolders(parent))
        parentFolder = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFolder < 0) {
        reason = systemError(("cannot open " + host).c_str());
        return nullptr;
    }
    std::u16string path(parent);
    // openIn puts the name straight after this path, so a separator must end it: "\Temp" and
    // "\Temp\" both become "\Temp\".
    if (path.empty() || (path.back() != u'\\' && path.back() != u'/'))
        path += u'\\';
    // openIn keeps a duplicate of the parent's descriptor, so this one is closed whether it
    // succeeds or not.
    auto folder = openIn(parentFolder, path, name, reason);
    ::close(parentFolder);
    return folder;
}

std::unique_ptr<PrivateFolder> PrivateFolder::openChild(std::u16string_view name, std::string &reason) {
    return openIn(descriptor, folderPath, name, reason);
}

// Expects path to end in a separator. The parent's descriptor stays the caller's; each failure
// closes what was opened here, sets reason and gives null.
std::unique_ptr<PrivateFolder> PrivateFolder::openIn(int parent, std::u16string path,
                                                     std::u16string_view name, std::string &reason) {
    const std::string host = entryName(name);
    path += name;
    const std::string shown = hostPath(path);
    if (host.empty()) {
        reason = shown + " is not a name inside its folder";
        return nullptr;
    }
    // An entry that is already there is no failure yet: it has to pass the same checks as a new
    // folder.
    if (::mkdirat(parent, host.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = systemError(("cannot make " + shown).c_str());
        return nullptr;
    }
    struct stat info {};
    if (::fstatat(parent, host.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        reason = systemError(("cannot look at " + shown).c_str());
        return nullptr;
    }
    // This look gives a link its own message; the open below would refuse it anyway because of
    // O_NOFOLLOW.
    if (S_ISLNK(info.st_mode)) {
        reason = shown + " is a link";
        return nullptr;
    }
    const int fd = ::openat(parent, host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        reason = errno == ELOOP || errno == ENOTDIR ? shown + " is not a folder"
                                                    : systemError(("cannot open " + shown).c_str());
        return nullptr;
    }
    // Checked on what was opened: a swap after the look above cannot slip through.
    if (::fstat(fd, &info) != 0) {
        reason = systemError(("cannot look at " + shown).c_str());
        ::close(fd);
        return nullptr;
    }
    if (info.st_uid != ::geteuid()) {
        reason = shown + " belongs to user " + std::to_string(info.st_uid) + ", not to this user";
        ::close(fd);
        return nullptr;
    }
    // Refused rather than repaired, because others may already have put entries in it, which a new
    // mode would not undo. Mode 0770 stops here; 0755 passes and is cut to 0700 below.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = shown + " may be written by other users";
        ::close(fd);
        return nullptr;
    }
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        reason = systemError(("cannot close " + shown + " to other users").c_str());
        ::close(fd);
        return nullptr;
    }
    // A copy of its own lets this folder outlive the object or the call that the parent's
    // descriptor came from.
    const int kept = ::fcntl(parent, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) {
        reason = systemError("cannot keep the folder open");
        ::close(fd);
        return nullptr;
    }
    // From here the object owns both descriptors and its destructor closes them.
    return std::unique_ptr<PrivateFolder>(new PrivateFolder(fd, kept, host, path + u'\\'));
}

// Closes the descriptors only; the folder and its entries stay on the disk.
PrivateFolder::~PrivateFolder() {
    if (descriptor >= 0)
        ::close(descriptor);
    if (parent >= 0)
        ::close(parent);
}

bool PrivateFolder::removeIfEmpty() {
    // Only the folder that was checked: a link or another folder put under its name since stays.
    struct stat opened {};
    struct stat named {};
    // Device and inode number together tell whether the name still stands for the open folder. The
    // host itself refuses to remove a folder that holds something, which gives the false result.
    return ::fstat(descriptor, &opened) == 0 &&
           ::fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
           ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

std::vector<std::u16string> PrivateFolder::entryNames() const {
    std::vector<std::u16string> names;
    for (const auto &name : namesIn(descriptor))
        names.push_back(fromUtf8(name));
    return names;
}

bool PrivateFolder::removeEntry(std::u16string_view name) {
    const std::string host = entryName(name);
    return !host.empty() && removeIn(descriptor, host, 0);
}

// Entries that cannot be removed stay without a word; removeEntry tells whether one went.
void PrivateFolder::empty() {
    for (const auto &name : namesIn(descriptor))
        removeIn(descriptor, name, 0);
}

std::unique_ptr<FileStream> PrivateFolder::createFile(std::u16string_view name) {
    const std::string host = entryName(name);
    // Whatever has the name goes first, even a folder with its contents. O_EXCL then insists on a
    // new file, so an entry that appears in between makes the open fail instead of being written
    // to.
    if (host.empty() || !removeIn(descriptor, host, 0))
        return nullptr;
    const int fd =
        ::openat(descriptor, host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    return FileStream::fromDescriptor(fd, folderPath + std::u16string(name), "wb");
}

std::unique_ptr<FileStream> PrivateFolder::openFile(std::u16string_view name, std::string_view mode) {
    const std::string host = entryName(name);
    if (host.empty() || (mode != "r" && mode != "rb" && mode != "rt"))
        return nullptr;
    // Not blocking, so that a pipe planted under the name cannot hold the program at the open.
    const int fd = ::openat(descriptor, host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // The open also succeeds for a folder or a pipe, so the kind is checked on the descriptor, and
    // only a regular file is handed on.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return FileStream::fromDescriptor(fd, folderPath + std::u16string(name), mode);
}

// Both names are looked up from the same descriptor, so an entry cannot leave the folder this way.
// An unfit name gives false before the host is asked.
bool PrivateFolder::rename(std::u16string_view from, std::u16string_view to) {
    const std::string source = entryName(from);
    const std::string target = entryName(to);
    return !source.empty() && !target.empty() &&
           ::renameat(descriptor, source.c_str(), descriptor, target.c_str()) == 0;
}

} // namespace quillet::platform
