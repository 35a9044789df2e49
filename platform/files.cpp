/*
 * Puts the program's 16-bit device paths and text on top of POSIX files and folders. A path is
 * first turned into UTF-8 bytes with "/" separators, and the system call gets the result. Opening
 * a stream checks the mode and the kind of file before a FileStream takes ownership of the C file;
 * reading a whole input file is built on that stream. Line reading keeps a cut line's rest inside
 * the stream, so seeking and the end test have to take it into account. The folder functions
 * report failure by their return value alone, while opening can also give a reason.
 */
#include "platform/files.h"
#include "platform/ProcessChain.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quillet::platform {

// --- paths --------------------------------------------------------------------------------------

std::string hostPath(std::u16string_view devicePath) {
    std::string path = toUtf8(devicePath);
    // Replacing single bytes is sound here because in UTF-8 the bytes of a multi-byte character
    // are all 0x80 or higher, so a byte equal to '\' is a real backslash.
    for (char &c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

std::u16string shownPath(std::u16string_view devicePath) {
    return fromUtf8(hostPath(devicePath));
}

std::u16string devicePath(std::string_view hostPath) {
    std::u16string path = fromUtf8(hostPath);
    for (char16_t &c : path) {
        if (c == u'/')
            c = u'\\';
    }
    return path;
}

// --- streams ------------------------------------------------------------------------------------

namespace {

// The host's fopen mode for ours, and whether it is a text mode; false for a mode we do not know.
bool hostMode(std::string_view mode, std::string &host, bool &text) {
    if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a'))
        return false;
    host.assign(1, mode[0]);
    bool plus = false;
    bool binary = false;
    bool textFlag = false;
    // The flags may come in either order but each only once, and "b" and "t" exclude each other:
    // "r+b" and "rb+" both give "r+b", while "rbt" and "r++" are refused.
    for (char c : mode.substr(1)) {
        if (c == '+' && !plus)
            plus = true;
        else if (c == 'b' && !binary && !textFlag)
            binary = true;
        else if (c == 't' && !binary && !textFlag)
            textFlag = true;
        else
            return false;
    }
    if (plus)
        host += '+';
    // Text modes are opened as binary too, since readLine handles the carriage returns itself.
    // "rt" thus gives "rb" with text true, and readOnly relies on this spelling.
    host += 'b';
    text = !binary;
    return true;
}

} // namespace

std::u16string describeFileFailure(FileFailure failure) {
    switch (failure) {
    case FileFailure::None:
        return {};
    case FileFailure::NotFound:
        return u"it does not exist or can not be opened";
    case FileFailure::IsFolder:
        return u"it is a folder, not a file";
    case FileFailure::NotRegular:
        return u"it is not a regular file";
    case FileFailure::TooLarge:
        // The shift turns bytes into MiB, so a limit of 1048576 bytes would be shown as 1.
        return u"it is larger than the limit of " + fromUtf8(std::to_string(kMaxInputFileBytes >> 20)) +
               u" MiB";
    case FileFailure::Damaged:
        return u"the archive member is damaged (its bytes do not match their checksum or size)";
    case FileFailure::ReadError:
        return u"it could not be read";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

namespace {

// True for "r", "rt" and "rb", which hostMode all turns into "rb"; a "+" gives "r+b" and so counts
// as writable.
bool readOnly(const std::string &hostMode) {
    return hostMode == "rb";
}

// Opened without blocking so that a FIFO with no writer returns at once; the flag is cleared again
// for the reads. fstat on the open descriptor tells what the path finally named, links included.
std::FILE *openInput(const std::string &name, FileFailure &failure) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // Any refusal by the host ends up here, a missing permission as well as a missing file, which
    // is why the message for NotFound names both.
    if (fd < 0) {
        failure = FileFailure::NotFound;
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        failure = FileFailure::ReadError;
    } else if (S_ISDIR(info.st_mode)) {
        failure = FileFailure::IsFolder;
    } else if (!S_ISREG(info.st_mode)) {
        // FIFOs, sockets and devices stop here, before anything is read from them. Their st_size
        // would say nothing useful about how much they deliver.
        failure = FileFailure::NotRegular;
    } else if (info.st_size > kMaxInputFileBytes) {
        failure = FileFailure::TooLarge;
    } else {
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
            // From here the C file owns the descriptor and its fclose will close it, so this
            // return must skip the close below. If fcntl or fdopen fails, the descriptor is still
            // ours and is closed there.
            if (std::FILE *file = fdopen(fd, "rb"))
                return file;
        }
        failure = FileFailure::ReadError;
    }
    ::close(fd);
    return nullptr;
}

} // namespace

FileStream::FileStream(std::FILE *file, std::u16string path, bool text)
    : file(file), filePath(std::move(path)), text(text) {}

std::unique_ptr<FileStream> FileStream::open(std::u16string_view path, std::string_view mode,
                                             FileFailure *failure) {
    FileFailure ignored = FileFailure::None;
    FileFailure &why = failure ? *failure : ignored;
    // The reason given for an empty path, an unknown mode, an embedded zero character or a failed
    // fopen; openInput replaces it when it knows better.
    why = FileFailure::NotFound;
    std::string host;
    bool text = false;
    if (path.empty() || !hostMode(mode, host, text))
        return nullptr;
    const std::string name = hostPath(path);
    // c_str() would end at an embedded zero, and the host would then open a different, shorter
    // name than the one asked for.
    if (name.find('\0') != std::string::npos)
        return nullptr;
    std::FILE *file = readOnly(host) ? openInput(name, why) : std::fopen(name.c_str(), host.c_str());
    if (!file)
        return nullptr;
    struct stat info {};
    // The info starts zeroed, so when fstat itself fails the folder test below is false and the
    // reason becomes ReadError.
    if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? FileFailure::IsFolder : FileFailure::ReadError;
        std::fclose(file);
        return nullptr;
    }
    why = FileFailure::None;
    return std::unique_ptr<FileStream>(new FileStream(file, std::u16string(path), text));
}

std::unique_ptr<FileStream> FileStream::fromDescriptor(int descriptor, std::u16string path,
                                                       std::string_view mode) {
    std::string host;
    bool text = false;
    // An unknown mode leads to the same null as a failed fdopen, so the descriptor is closed in
    // both cases and the caller never has to.
    std::FILE *file = hostMode(mode, host, text) ? fdopen(descriptor, host.c_str()) : nullptr;
    if (!file) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<FileStream>(new FileStream(file, std::move(path), text));
}

FileStream::~FileStream() {
    close();
}

bool FileStream::close() {
    if (!file)
        return true;
    const bool ok = std::fclose(file) == 0;
    // Cleared even when fclose failed, because the C file may not be used again after it. A second
    // close, or the destructor after an explicit close, then does nothing and returns true.
    file = nullptr;
    if (removeWhenClosed)
        deleteFile(filePath);
    return ok;
}

bool FileStream::readLine(std::u16string &line, size_t maxUnits) {
    line.clear();
    if (maxUnits == 0)
        return false;
    // A new line is read only when nothing is left over from the last one.
    if (pending.empty()) {
        if (!file)
            return false;
        std::string bytes;
        int c;
        while ((c = std::getc(file)) != EOF) {
            bytes.push_back(static_cast<char>(c));
            if (c == '\n')
                break;
        }
        if (bytes.empty())
            return false;
        // Only the pair at the very end is reduced: "ab\r\n" has 4 bytes, the one at index 2 goes,
        // and "ab\n" stays. A carriage return elsewhere is kept.
        if (bytes.size() >= 2 && bytes[bytes.size() - 1] == '\n' && bytes[bytes.size() - 2] == '\r')
            bytes.erase(bytes.size() - 2, 1);
        // The whole line is converted before it is cut, so the limit counts 16-bit units and can
        // not split a UTF-8 sequence.
        pending = fromUtf8(bytes);
    }
    if (pending.size() <= maxUnits) {
        line.swap(pending);
        pending.clear();
    } else {
        // With maxUnits 4, "abcdef\n" comes as "abcd" now and "ef\n" with the next call. The line
        // feed therefore marks the last piece.
        line.assign(pending, 0, maxUnits);
        pending.erase(0, maxUnits);
    }
    return true;
}

bool FileStream::write(std::u16string_view text) {
    const std::string bytes = toUtf8(text);
    return write(bytes.data(), bytes.size());
}

size_t FileStream::read(void *buffer, size_t size) {
    if (!file || size == 0)
        return 0;
    return std::fread(buffer, 1, size, file);
}

bool FileStream::write(const void *data, size_t size) {
    if (!file)
        return false;
    // True means that the C library took the bytes, perhaps only into its buffer. A full disk may
    // show first at flush or close, so their results matter as well.
    return size == 0 || std::fwrite(data, 1, size, file) == size;
}

bool FileStream::seek(int64_t offset, SeekOrigin origin) {
    if (!file)
        return false;
    const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                       : origin == SeekOrigin::Current ? SEEK_CUR
                                                       : SEEK_END;
    // The rest of a cut line belongs to the old position and would otherwise be returned by the
    // next readLine.
    pending.clear();
    return fseeko(file, static_cast<off_t>(offset), whence) == 0;
}

int64_t FileStream::tell() const {
    if (!file)
        return -1;
    return static_cast<int64_t>(ftello(file));
}

int64_t FileStream::size() {
    if (!file)
        return -1;
    // Bytes still in the C library's buffer are unknown to fstat, so without the flush the size
    // would miss what was just written.
    if (std::fflush(file) != 0)
        return -1;
    struct stat info {};
    if (fstat(fileno(file), &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

bool FileStream::atEnd() const {
    // The end-of-file mark can be set while part of the last line still waits in pending, hence
    // both tests. The mark appears only after a read has met the end, so a freshly opened empty
    // file is not yet at its end.
    return !file || (pending.empty() && std::feof(file));
}

bool FileStream::flush() {
    return file && std::fflush(file) == 0;
}

std::optional<std::string> readInputFile(std::u16string_view path, FileFailure &failure) {
    auto stream = FileStream::open(path, "rb", &failure);
    if (!stream)
        return std::nullopt;
    // Both the reserve and the appends may run out of memory; that is turned into a ReadError
    // instead of an exception for the caller.
    try {
        std::string bytes;
        const int64_t size = stream->size();
        if (size > 0)
            bytes.reserve(static_cast<size_t>(size));
        char buffer[65536];
        size_t got;
        while ((got = stream->read(buffer, sizeof buffer)) > 0) {
            // The size was checked at open; a file that grows while it is read stops here.
            if (bytes.size() + got > static_cast<uint64_t>(kMaxInputFileBytes)) {
                failure = FileFailure::TooLarge;
                return std::nullopt;
            }
            bytes.append(buffer, got);
        }
        // A read of 0 bytes means either the end or an error. Without the end-of-file mark it was
        // an error, and the partial content is dropped.
        if (!stream->atEnd()) {
            failure = FileFailure::ReadError;
            return std::nullopt;
        }
        return bytes;
    } catch (const std::bad_alloc &) {
        failure = FileFailure::ReadError;
        return std::nullopt;
    }
}

// --- folders and entries ------------------------------------------------------------------------

namespace {

char16_t foldAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// A "*" first stands for nothing and takes one more character each time the rest fails. For "a*b"
// and "acb": "a" matches, the star is noted with mark 1, "b" against "c" fails, mark becomes 2,
// and "b" then matches the last character.
bool matches(std::u16string_view pattern, std::u16string_view name) {
    // Iterative "*" matching with one backtrack point: linear for the patterns we meet.
    size_t p = 0, n = 0, star = std::u16string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || foldAscii(pattern[p]) == foldAscii(name[n]))) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern may only be stars, which match nothing
    // at all.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

std::vector<FoundEntry> findFiles(std::u16string_view pattern) {
    std::vector<FoundEntry> found;
    const size_t cut = pattern.find_last_of(u"\\/");
    std::u16string folder = cut == std::u16string_view::npos ? u"." : std::u16string(pattern.substr(0, cut));
    // A pattern such as "\x*" is cut at index 0 and leaves an empty folder, which means the root.
    // Without any separator the current folder is searched.
    if (folder.empty())
        folder = u"\\";
    std::u16string namePattern(cut == std::u16string_view::npos ? pattern : pattern.substr(cut + 1));
    // As an ordinary pattern "*.*" would need a dot in the name and miss entries such as "README".
    if (namePattern == u"*.*")
        namePattern = u"*";
    const std::string hostFolder = hostPath(folder);
    DIR *dir = opendir(hostFolder.c_str());
    if (!dir)
        return found;
    while (const dirent *entry = readdir(dir)) {
        const std::string_view raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        std::u16string name = fromUtf8(raw);
        if (!matches(namePattern, name))
            continue;
        struct stat info {};
        // Built from the raw bytes and not from the converted name, since a name that is not valid
        // UTF-8 would not convert back to the same bytes.
        const std::string full = hostFolder + "/" + std::string(raw);
        // stat follows links, so a link to a folder counts as a folder. An entry that can not be
        // examined, such as a broken link, is still listed, but not as a folder.
        const bool folderEntry = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        found.push_back({std::move(name), folderEntry});
    }
    closedir(dir);
    return found;
}

bool pathExists(std::u16string_view path) {
    struct stat info {};
    // Follows links, so a link whose target is missing counts as not existing.
    return !path.empty() && stat(hostPath(path).c_str(), &info) == 0;
}

bool isFolder(std::u16string_view path) {
    struct stat info {};
    return !path.empty() && stat(hostPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool deleteFile(std::u16string_view path) {
    // isFolder follows links, so a link to a folder is refused too. For a link to a file, unlink
    // removes the link and leaves its target.
    if (path.empty() || isFolder(path))
        return false;
    return unlink(hostPath(path).c_str()) == 0;
}

bool renameFile(std::u16string_view from, std::u16string_view to) {
    return !from.empty() && !to.empty() && std::rename(hostPath(from).c_str(), hostPath(to).c_str()) == 0;
}

bool createFolder(std::u16string_view path) {
    if (path.empty())
        return false;
    // EEXIST alone is not enough, because a plain file may hold the name.
    return mkdir(hostPath(path).c_str(), 0777) == 0 || (errno == EEXIST && isFolder(path));
}

bool createFolders(std::u16string_view path) {
    std::u16string device(path);
    while (device.size() > 1 && (device.back() == u'\\' || device.back() == u'/'))
        device.pop_back();
    if (device.empty())
        return false;
    // Starting at 1 keeps a leading separator from giving an empty level. "\a\b" is tried as "\a"
    // at i = 2 and as "\a\b" at i = 4. Levels made before a failure stay.
    for (size_t i = 1; i <= device.size(); ++i) {
        if (i == device.size() || device[i] == u'\\' || device[i] == u'/') {
            const std::u16string_view level(device.data(), i);
            if (!isFolder(level) && !createFolder(level))
                return false;
        }
    }
    return true;
}

bool removeFolder(std::u16string_view path) {
    return !path.empty() && rmdir(hostPath(path).c_str()) == 0;
}

namespace {

// Without trailing separators, so that lstat looks at the entry itself and not through a link.
std::string entryPath(std::u16string_view path) {
    std::string host = hostPath(path);
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    return host;
}

bool isRealFolder(const std::string &host, bool ownedByUs) {
    struct stat info {};
    return lstat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           (!ownedByUs || info.st_uid == getuid());
}

} // namespace

bool createPrivateFolder(std::u16string_view path) {
    if (path.empty())
        return false;
    const std::string host = entryPath(path);
    // An existing entry is no failure yet; the check below decides whether it is a real folder of
    // this user.
    if (mkdir(host.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return isRealFolder(host, true);
}

bool createSharedFolder(std::u16string_view path) {
    if (path.empty())
        return false;
    const std::string host = entryPath(path);
    // The mode is set only on a folder made just now; one that was there before keeps its own.
    if (mkdir(host.c_str(), 0777) == 0)
        chmod(host.c_str(), 01777); // the umask must not keep other users out
    else if (errno != EEXIST)
        return false;
    return isRealFolder(host, false);
}

bool openDocument(std::u16string_view path) {
    if (path.empty())
        return false;
    const char *opener = std::getenv("QUILLET_OPEN_COMMAND");
    // A variable that is set but empty counts as not set.
    std::string program = opener && *opener ? opener : "xdg-open";
    const int pid = spawnWithOpenSignals({program, hostPath(path)}, true);
    if (pid < 0)
        return false;
    // The opener hands the file to the desktop and ends; reap it so that it leaves no zombie.
    std::thread([pid] {
        // waitpid blocks until the opener ends, so it runs in a detached thread and the caller
        // returns at once. The pid is captured by value because this function will be gone by
        // then.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

std::string absoluteHostPath(const std::string &path) {
    if (path.empty() || path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    // Only puts the current folder in front; "." and ".." elements stay in the path. If the
    // current folder can not be found, the path comes back still relative.
    return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

} // namespace quillet::platform
