#pragma once
// Files of the host, seen the way the program expects them: paths in the device's form with "\"
// separators, text as 16-bit characters. This is the one place where the program's text meets the
// host's bytes, and the one place where a device path becomes a host path.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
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

// A host path as the device sees it: "/" becomes "\".
std::u16string devicePath(std::string_view hostPath);

// --- streams ------------------------------------------------------------------------------------

enum class SeekOrigin { Begin, Current, End };

// An open file. Text streams ("r", "w", "a", optionally with "+" or "t") read UTF-8 as 16-bit text
// and drop a carriage return that comes right before a line feed; they write 16-bit text as UTF-8
// with the line feeds as given. Binary streams ("rb", "wb", "ab", "r+b", ...) move bytes unchanged.
// Folders are never opened as files.
class FileStream {
public:
    static constexpr size_t kWholeLine = static_cast<size_t>(-1);

    // None when the mode is not understood or the host refuses the file.
    static std::unique_ptr<FileStream> open(std::u16string_view path, std::string_view mode);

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
