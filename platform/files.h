#pragma once
// Files of the host, seen the way the program expects them: paths in the device's form with "\"
// separators, text as 16-bit characters. This is the one place where the program's text meets the
// host's bytes, and the one place where a device path becomes a host path.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::platform {

// --- text ---------------------------------------------------------------------------------------

// UTF-8 to 16-bit text. A byte that does not start a valid, shortest-form UTF-8 sequence is taken as
// one Latin-1 character, so that no input is ever lost or refused. Code points above U+FFFF become
// surrogate pairs.
std::u16string fromUtf8(std::string_view bytes);

// 16-bit text to UTF-8. An unpaired surrogate is written as U+FFFD.
std::string toUtf8(std::u16string_view text);

// --- paths --------------------------------------------------------------------------------------

// A device path ("\home\ann\x.txt", "/" also accepted) as the host's UTF-8 path ("/home/ann/x.txt").
std::string hostPath(std::u16string_view devicePath);
// A host path made absolute against the working folder (an absolute one is returned as it is), so that
// a later process of the run, started elsewhere, still finds the same file.
std::string absoluteHostPath(const std::string &path);

// A host path as the device sees it: "/" becomes "\".
std::u16string devicePath(std::string_view hostPath);

// A device path as the user knows it on this host, for messages ("/home/ann/x.txt").
std::u16string shownPath(std::u16string_view devicePath);

// --- streams ------------------------------------------------------------------------------------

enum class SeekOrigin { Begin, Current, End };

// No file the program reads (a resource, an archive or one of its members, a script) may be longer
// than this. The largest file the game ships is well under 1 MiB; 16 MiB leaves room for bigger
// courses and language tables while keeping a mistaken or hostile file from taking the memory of a
// handheld (a whole file is read into memory, and a template grows about threefold as it is parsed).
inline constexpr int64_t kMaxInputFileBytes = 16ll << 20;

// Why a file could not be opened or read.
enum class FileFailure {
    None,
    NotFound,   // no such file, or the host refused it (rights)
    IsFolder,   // a folder where a file was expected
    NotRegular, // a FIFO, a device, a socket: reading it could block or never end
    TooLarge,   // longer than kMaxInputFileBytes
    Damaged,    // an archive member whose bytes do not match their checksum or declared size
    ReadError,  // the host reported an error while reading
};

// The failure as words for a message ("it is not a regular file"); empty for None.
std::u16string describeFileFailure(FileFailure failure);

// An open file. Text streams ("r", "w", "a", optionally with "+" or "t") read UTF-8 as 16-bit text
// and drop a carriage return that comes right before a line feed; they write 16-bit text as UTF-8
// with the line feeds as given. Binary streams ("rb", "wb", "ab", "r+b", ...) move bytes unchanged.
// Folders are never opened as files.
class FileStream {
public:
    static constexpr size_t kWholeLine = static_cast<size_t>(-1);

    // None when the mode is not understood or the host refuses the file; failure (when given) says
    // why. A file opened only for reading must be a regular file of at most kMaxInputFileBytes: it is
    // opened without blocking, so that a FIFO is refused instead of waiting for a writer forever.
    static std::unique_ptr<FileStream> open(std::u16string_view path, std::string_view mode,
                                            FileFailure *failure = nullptr);

    ~FileStream(); // closes the file, and deletes it when deleteOnClose was asked
    FileStream(const FileStream &) = delete;
    FileStream &operator=(const FileStream &) = delete;

    bool isText() const { return text; }
    const std::u16string &path() const { return filePath; }

    // Text: reads the next line with its line feed (a last line without one comes as it is). A line
    // longer than maxUnits comes in pieces of maxUnits 16-bit units, the rest with the next calls.
    // False at the end of the file or on a read error, with line empty.
    bool readLine(std::u16string &line, size_t maxUnits = kWholeLine);
    // Text: writes the text as UTF-8. False when the host did not take all of it.
    bool write(std::u16string_view text);

    // Binary (also allowed on text streams, bypassing the conversion): up to size bytes; fewer at the
    // end of the file; 0 at the end or on an error.
    size_t read(void *buffer, size_t size);
    bool write(const void *data, size_t size);
    bool seek(int64_t offset, SeekOrigin origin);
    int64_t tell() const; // -1 on an error
    int64_t size();       // the file's length in bytes, -1 on an error; the position is kept
    bool atEnd() const;
    bool flush();

    // Flushes and closes; false when data could not be written. The destructor does the same
    // silently.
    bool close();

    // The file is deleted when the stream is closed (members extracted from an archive).
    void deleteOnClose() { removeWhenClosed = true; }

private:
    friend class PrivateFolder;
    FileStream(std::FILE *file, std::u16string path, bool text);
    // Takes over an open descriptor (closed on failure); mode as for open.
    static std::unique_ptr<FileStream> fromDescriptor(int descriptor, std::u16string path,
                                                      std::string_view mode);

    std::FILE *file = nullptr;
    std::u16string filePath;
    bool text = false;
    bool removeWhenClosed = false;
    std::u16string pending; // the rest of a line cut by readLine's limit
};

// The whole of a file opened for reading (so a regular file of at most kMaxInputFileBytes); none,
// with failure saying why, when it cannot be opened or read, or grows past the limit while it is read.
std::optional<std::string> readInputFile(std::u16string_view path, FileFailure &failure);

// --- replacing a file whole ---------------------------------------------------------------------

// How a replace ended; reason says why it failed, in the host's words ("No space left on device").
struct ReplaceResult {
    bool replaced = false;
    std::u16string reason;
    explicit operator bool() const { return replaced; }
};

// Whether a finished file is flushed to the storage before it takes the old one's place. Files the
// user keeps are; copies made for a moment, which nothing expects to survive a restart, need not be.
enum class Durability { Flushed, Unflushed };

// A file being written in place of another, or of none: the content goes to a temporary file beside
// it, and only commit puts it under the file's name, by one rename, then flushes the folder. Until
// then, and whenever anything fails, the old file stays exactly as it was; a crash at any moment
// leaves the old file or the new one, whole. A replaced file keeps its permissions; a new one gets
// those a created file gets. The temporary file is removed on every failure, and when the
// replacement is dropped without commit.
class FileReplacement {
public:
    // path in the device's form. Nothing is written when the folder cannot be entered or the
    // temporary file cannot be made; commit then gives the reason.
    explicit FileReplacement(std::u16string_view path, Durability durability = Durability::Flushed);
    // name (one element, no "/") inside a folder already open and checked; the descriptor is
    // duplicated, so the caller keeps its own.
    FileReplacement(int folderDescriptor, std::string_view name, Durability durability = Durability::Flushed);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Appends bytes; false (and the reason kept for commit) when the host did not take all of them.
    bool write(const void *data, size_t size);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Rewrites bytes already written, at offset (a header whose lengths are known only at the end).
    bool writeAt(uint64_t offset, const void *data, size_t size);
    // Puts the new file in place; once only.
    ReplaceResult commit();

private:
    void begin();
    void fail(int error);
    void discard();

    int folder = -1;
    int file = -1;
    std::string name;      // the file's own name in folder
    std::string temporary; // the temporary file's name in folder
    Durability durability;
    int error = 0; // the first failure, as errno
};

// The whole new content of the file at path in one call.
ReplaceResult replaceFile(std::u16string_view path, std::string_view bytes,
                          Durability durability = Durability::Flushed);

// --- folders and entries ------------------------------------------------------------------------

struct FoundEntry {
    std::u16string name; // without its folder
    bool isFolder = false;
};

// The entries of a folder whose names match the last element of pattern ("\games\save*.properties"):
// "*" stands for any run of characters, "?" for one; "*.*" matches every name; ASCII letters compare
// without regard to case. "." and ".." are never listed. Empty when the folder cannot be read.
std::vector<FoundEntry> findFiles(std::u16string_view pattern);

bool pathExists(std::u16string_view path);
bool isFolder(std::u16string_view path);
bool deleteFile(std::u16string_view path);                         // files only
bool renameFile(std::u16string_view from, std::u16string_view to); // replaces an existing target
bool createFolder(std::u16string_view path);  // one level; true when it exists afterwards
bool createFolders(std::u16string_view path); // every missing level; true when it exists afterwards
bool removeFolder(std::u16string_view path);  // only an empty folder
// A folder only this user can enter: true when it exists afterwards as a real folder (not a link)
// owned by this user.
bool createPrivateFolder(std::u16string_view path);
// A folder every user may add their own entries to (the sticky mode of /tmp): true when it exists
// afterwards as a real folder (not a link).
bool createSharedFolder(std::u16string_view path);

// Opens a file with the desktop's associated program (xdg-open, or the program named by the
// environment variable QUILLET_OPEN_COMMAND), started with an argument vector and never through a
// shell. True when the program could be started.
bool openDocument(std::u16string_view path);

} // namespace quillet::platform
