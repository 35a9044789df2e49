#pragma once
// A folder that only this user can reach, held open by its descriptor. Everything below it is looked
// up from that descriptor and never again through the folder's path, and never through a link, so
// nothing swapped in after the check can redirect a write or a delete to another place.

#include "platform/files.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::platform {

class PrivateFolder {
public:
    // Makes parent\name (mode 0700) or takes the one that is there when it is a real folder (not a
    // link) of this user that nobody else may write in; a folder of ours that others may only read
    // is closed to them. None with reason set otherwise. A missing parent is made.
    static std::unique_ptr<PrivateFolder> open(std::u16string_view parent, std::u16string_view name,
                                               std::string &reason);
    // The same for a folder inside this one.
    std::unique_ptr<PrivateFolder> openChild(std::u16string_view name, std::string &reason);

    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    // The folder's path as it was opened, in the device's form, ending in "\".
    const std::u16string &path() const { return folderPath; }

    // The names of the entries, without "." and "..".
    std::vector<std::u16string> entryNames() const;
    // Removes the entry: a link as a link, a folder with what is below it. Only entries of this
    // user are removed (a folder of someone else stays, with all it holds). False when anything of
    // the entry is left.
    bool removeEntry(std::u16string_view name);
    // Removes every entry as above.
    void empty();

    // A new file open for writing ("wb"); an entry of that name left from before is removed first.
    // Never made through a link. None when the host refuses.
    std::unique_ptr<FileStream> createFile(std::u16string_view name);
    // An existing file of the folder in a read mode ("r", "rb", "rt"); none for a link, a folder or
    // any other mode.
    std::unique_ptr<FileStream> openFile(std::u16string_view name, std::string_view mode);
    // Renames an entry of the folder over another of the folder.
    bool rename(std::u16string_view from, std::u16string_view to);

    // Removes the folder itself from the folder it was opened in, when it holds nothing (else it
    // stays and the result is false). Nothing more can be made in it afterwards.
    bool removeIfEmpty();

private:
    PrivateFolder(int descriptor, int parent, std::string name, std::u16string path)
        : descriptor(descriptor), parent(parent), name(std::move(name)), folderPath(std::move(path)) {}
    static std::unique_ptr<PrivateFolder> openIn(int parent, std::u16string path, std::u16string_view name,
                                                 std::string &reason);

    int descriptor = -1;
    int parent = -1;  // the folder it was opened in
    std::string name; // its name there, as the host's bytes
    std::u16string folderPath;
};

} // namespace quillet::platform
