#pragma once
// The file layer of the program: a file is read from disk, or, when it is not there, from the zip
// archive registered for its folder. Callers never know which of the two served them. Members read
// as streams are extracted into this process's own extraction folder and deleted when the stream is
// closed.
//
// Paths are 16-bit text in the device's form ("\home\ann\quillet\resources\GUI\cover.properties").

#include "platform/files.h"
#include "resources/ResourceArchive.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Path helpers.
// Each "\..\" removes the element before it (at the start of the path, everything before it).
std::u16string collapseParentFolders(std::u16string_view path);
// Doubled "\\" become one, "\..\" are collapsed, then every "\" becomes "/".
std::u16string normalisePath(std::u16string_view path);
// Folder and name with a "\" between unless the folder already ends with "\" or "/"; with no folder
// the name alone, which the system then finds in the working folder.
std::u16string joinPath(std::u16string_view folder, std::u16string_view name);

class ResourceFiles {
public:
    ResourceFiles();
    ~ResourceFiles(); // closeArchives

    // The process-wide instance the free functions below use.
    static ResourceFiles &instance();

    // Where things are; tests point these at folders of their own. The temporary folder is the one
    // below which this user's "Zarnet.tmp-<user id>" folder lies (default: the system's); the program path is
    // the full path of the program's file (default: the running program).
    void setTemporaryFolder(std::u16string folder);
    void setProgramPath(std::u16string path);

    // Registers folder + zipName; false (and nothing registered) when it cannot be opened as a zip.
    bool addArchive(std::u16string_view zipName, std::u16string_view folder);
    const std::vector<std::unique_ptr<ResourceArchive>> &archives() const { return registry; }

    // mode is "r", "w", "rb", "wb" (and the other modes of platform::FileStream for disk files).
    // failure (when given) says why none was opened. A file on disk that is there but refused (not
    // a regular file, too large) is not looked for in an archive: the message must name it.
    std::unique_ptr<platform::FileStream> openFile(std::u16string_view path, std::string_view mode,
                                                   platform::FileFailure *failure = nullptr);
    void closeFile(std::unique_ptr<platform::FileStream> stream);

    // The whole file; the string's size is the file's size. None when it is found nowhere, is not a
    // regular file, is longer than platform::kMaxInputFileBytes, or when the archive's member is
    // refused or corrupt; failure (when given) says which.
    std::optional<std::string> readWholeFile(std::u16string_view path,
                                             platform::FileFailure *failure = nullptr);
    void releaseFile(std::optional<std::string> &block) { block.reset(); }
    bool fileExists(std::u16string_view path);

    // Appends the names of the files (not folders) matching pattern (a path with "*"), each cut at
    // its first ".", then sorts the whole list by 16-bit units. Disk only.
    void listFiles(std::u16string_view pattern, std::vector<std::u16string> &list, bool ascending);

    // Opens folder + fileName with the desktop's associated program. Disk only.
    bool openDocument(std::u16string_view folder, std::u16string_view fileName);

    std::u16string programFolder();   // ends in "\"
    std::u16string programFileName(); // without its folder

    // This process's extraction folder, TEMP/Zarnet.tmp-<user id>/<process id>/, with "/"
    // separators and a trailing "/"; empty when it cannot be used safely (the user is told why,
    // once). It is made at start, or when the first member is extracted.
    std::u16string extractionFolder();
    // Start: makes and checks this process's extraction folder, empties it, then removes the folders
    // that processes which ended left behind.
    void prepareExtractionFolder();
    // End: closes every archive, deletes the extracted files and removes the extraction folder.
    void closeArchives();

private:
    // The checked folder, opened on first use; none when it is refused.
    platform::PrivateFolder *ownExtractionFolder();

    std::vector<std::unique_ptr<ResourceArchive>> registry; // by decreasing prefix length
    std::u16string temporaryFolder;
    std::u16string programPath;
    std::unique_ptr<platform::PrivateFolder> sharedFolder; // Zarnet.tmp-<user id>: this user's only
    std::unique_ptr<platform::PrivateFolder> ownFolder;    // <process id> inside it
    bool extractionRefused = false;
};

// The process-wide file layer.
bool addArchive(std::u16string_view zipName, std::u16string_view folder);
std::unique_ptr<platform::FileStream> openFile(std::u16string_view path, std::string_view mode,
                                               platform::FileFailure *failure = nullptr);
void closeFile(std::unique_ptr<platform::FileStream> stream);
std::optional<std::string> readWholeFile(std::u16string_view path, platform::FileFailure *failure = nullptr);
// What the user is told when a file could not be read: missingText (which names the file) when it
// is simply not there, else "Error: the KIND 'PATH' can not be read: REASON." with the host's path.
std::u16string fileMessage(std::u16string_view missingText, std::u16string_view kind,
                           std::u16string_view path, platform::FileFailure failure);
void releaseFile(std::optional<std::string> &block);
bool fileExists(std::u16string_view path);
void listFiles(std::u16string_view pattern, std::vector<std::u16string> &list, bool ascending);
bool openDocument(std::u16string_view folder, std::u16string_view fileName);
std::u16string programFolder();
std::u16string programFileName();
// Where the GUI's pictures, templates and language table live: the program folder followed by
// "..\resources\GUI\".
std::u16string guiFolder(std::u16string_view programFolder);
void prepareExtractionFolder();
void closeArchives();

} // namespace quillet
