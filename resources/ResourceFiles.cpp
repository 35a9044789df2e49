/*
 * Looks for a file on disk first and turns to the registered archives only when the disk reports
 * it missing. The path is then normalised to "/" form and matched against the archives' folder
 * prefixes, and what follows the prefix is the member name. Whole reads go from the archive
 * straight into memory, while a stream needs a real file, so its member is first extracted into a
 * folder belonging to this process. That folder is made on first use, emptied by the start-up step
 * and removed when the archives are closed.
 */
#include "resources/ResourceFiles.h"

#include "platform/system.h"
#include "resources/UserMessages.h"

#include <algorithm>
#include <new>

namespace quillet {

// --- path helpers ---------------------------------------------------------------------------------

std::u16string collapseParentFolders(std::u16string_view path) {
    // Each round removes the element in front and keeps the backslash after the dots: in
    // "\a\b\..\c" the match is at 4 and the previous backslash at 2, so five characters go and
    // "\a\c" remains. The search then restarts from the beginning, because a removal can bring a
    // new match together.
    std::u16string result(path);
    size_t at;
    while ((at = result.find(u"\\..\\")) != std::u16string::npos) {
        // A match at 0 has nothing before it; without this test at - 1 would wrap round and rfind
        // would search the whole string, finding a backslash behind the match.
        const size_t previous = at == 0 ? std::u16string::npos : result.rfind(u'\\', at - 1);
        if (previous == std::u16string::npos)
            result.erase(0, at + 3);
        else
            result.erase(previous, at + 3 - previous);
    }
    return result;
}

// The order of the steps matters. Runs of backslashes shrink first, since in "a\b\\..\c" the dots
// would otherwise remove only the empty element and leave b standing. Collapsing comes before the
// slashes are turned, because it looks for backslashes only.
std::u16string normalisePath(std::u16string_view path) {
    std::u16string single;
    single.reserve(path.size());
    for (char16_t c : path) {
        if (!(c == u'\\' && !single.empty() && single.back() == u'\\'))
            single.push_back(c);
    }
    std::u16string result = collapseParentFolders(single);
    std::replace(result.begin(), result.end(), u'\\', u'/');
    return result;
}

std::u16string joinPath(std::u16string_view folder, std::u16string_view name) {
    std::u16string result(folder);
    if (result.empty())
        return std::u16string(name);
    if (result.back() != u'\\' && result.back() != u'/')
        result += u'\\';
    result += name;
    return result;
}

// --- the file layer -------------------------------------------------------------------------------

namespace {

// An exact match on purpose: a mode such as "r+" can also write, so it counts as writing and stays
// on disk.
bool isReadMode(std::string_view mode) {
    return mode == "r" || mode == "rb" || mode == "rt";
}

bool startsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

std::u16string decimal(int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Accepts plain digits only, without sign or blanks. At most 18 of them are taken, because any
// 18-digit number fits in 64 signed bits, so the multiplication below cannot overflow.
std::optional<int64_t> parseDecimal(std::u16string_view text) {
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

ResourceFiles::ResourceFiles() = default;

ResourceFiles::~ResourceFiles() {
    closeArchives();
}

ResourceFiles &ResourceFiles::instance() {
    static ResourceFiles files;
    return files;
}

// Dropping both folders and the refusal makes the next extraction open its folder below the new
// place, and lets the user be warned again if that fails too.
void ResourceFiles::setTemporaryFolder(std::u16string folder) {
    temporaryFolder = std::move(folder);
    ownFolder.reset();
    sharedFolder.reset();
    extractionRefused = false;
}

void ResourceFiles::setProgramPath(std::u16string path) {
    programPath = std::move(path);
}

bool ResourceFiles::addArchive(std::u16string_view zipName, std::u16string_view folder) {
    std::u16string prefix = normalisePath(folder);
    // The closing "/" makes a prefix match whole folder names only: "/res/" does not match
    // "/resources/a". An empty folder becomes "/".
    if (prefix.empty() || prefix.back() != u'/')
        prefix += u'/';
    auto archive = ResourceArchive::open(prefix + std::u16string(zipName));
    if (!archive)
        return false;
    archive->zipName = zipName;
    archive->prefix = prefix;
    // The most specific folder is asked first; among equals, the newest.
    const auto at = std::find_if(registry.begin(), registry.end(),
                                 [&](const auto &entry) { return entry->prefix.size() <= prefix.size(); });
    // The search stops at the first prefix that is not longer, so with lengths 20, 12, 12 a new 12
    // goes to position 1, ahead of its equals. Both lookups below rely on this order.
    registry.insert(at, std::move(archive));
    return true;
}

// The failure has meaning only when no stream is returned: after a success from an archive it can
// still hold the disk's NotFound.
std::unique_ptr<platform::FileStream> ResourceFiles::openFile(std::u16string_view path, std::string_view mode,
                                                              platform::FileFailure *failure) {
    platform::FileFailure ignored = platform::FileFailure::None;
    platform::FileFailure &why = failure ? *failure : ignored;
    if (auto stream = platform::FileStream::open(path, mode, &why))
        return stream;
    // Writing never goes to an archive, nor does a file that is there but refused.
    if (!isReadMode(mode) || why != platform::FileFailure::NotFound)
        return nullptr;
    const std::u16string normalised = normalisePath(path);
    for (const auto &archive : registry) {
        if (!startsWith(normalised, archive->prefix))
            continue;
        platform::PrivateFolder *folder = ownExtractionFolder();
        if (!folder)
            return nullptr;
        std::u16string extracted;
        // With the prefix "/q/res/" the path "/q/res/gui/a.txt" asks for the member "gui/a.txt".
        const int result = archive->extract(std::u16string_view(normalised).substr(archive->prefix.size()),
                                            *folder, extracted);
        // A failed archive does not end the search, as a less specific one may still hold the
        // file. A real failure, such as a corrupt member, is remembered and not overwritten by a
        // later plain miss.
        if (result != kZipOk) {
            if (fileFailureOf(result) != platform::FileFailure::NotFound)
                why = fileFailureOf(result);
            continue;
        }
        if (auto stream = folder->openFile(extracted, mode)) {
            stream->deleteOnClose();
            return stream;
        }
        // The extracted copy has no stream that would delete it on closing, so it is removed here
        // before the next archive is tried.
        folder->removeEntry(extracted);
    }
    return nullptr;
}

// For a stream that came from an archive, this close is also what deletes the extracted copy. A
// null stream is accepted.
void ResourceFiles::closeFile(std::unique_ptr<platform::FileStream> stream) {
    if (stream)
        stream->close();
}

std::optional<std::string> ResourceFiles::readWholeFile(std::u16string_view path,
                                                        platform::FileFailure *failure) {
    platform::FileFailure ignored = platform::FileFailure::None;
    platform::FileFailure &why = failure ? *failure : ignored;
    if (auto bytes = platform::readInputFile(path, why))
        return bytes;
    if (why != platform::FileFailure::NotFound)
        return std::nullopt;
    const std::u16string normalised = normalisePath(path);
    for (const auto &archive : registry) {
        if (!startsWith(normalised, archive->prefix))
            continue;
        // Only the most specific archive is asked.
        std::string bytes;
        // The first match is the most specific because of the registry's order. Unlike openFile, a
        // miss here ends the search.
        const int result =
            archive->readWhole(std::u16string_view(normalised).substr(archive->prefix.size()), bytes);
        why = fileFailureOf(result);
        if (result != kZipOk)
            return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

// Reads the file completely, so one that is refused or corrupt counts as not existing, and the
// cost grows with its size.
bool ResourceFiles::fileExists(std::u16string_view path) {
    return readWholeFile(path).has_value();
}

void ResourceFiles::listFiles(std::u16string_view pattern, std::vector<std::u16string> &list,
                              bool ascending) {
    for (auto &entry : platform::findFiles(pattern)) {
        if (entry.isFolder)
            continue;
        // "cover.de.txt" gives "cover", and so does "cover.txt": equal names stay in the list
        // twice. A name starting with a dot becomes empty.
        const size_t dot = entry.name.find(u'.');
        if (dot != std::u16string::npos)
            entry.name.resize(dot);
        list.push_back(std::move(entry.name));
    }
    if (ascending)
        std::sort(list.begin(), list.end());
    else
        std::sort(list.begin(), list.end(), std::greater<>());
}

bool ResourceFiles::openDocument(std::u16string_view folder, std::u16string_view fileName) {
    return platform::openDocument(joinPath(folder, fileName));
}

std::u16string ResourceFiles::programFolder() {
    const std::u16string path = programPath.empty() ? platform::programPath() : programPath;
    const size_t cut = path.find_last_of(u"\\/");
    return cut == std::u16string::npos ? u"\\" : path.substr(0, cut + 1);
}

std::u16string ResourceFiles::programFileName() {
    const std::u16string path = programPath.empty() ? platform::programPath() : programPath;
    const size_t cut = path.find_last_of(u"\\/");
    return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

// Either outcome is kept: the open folder is reused, and a refusal is not tried again until the
// temporary folder is set anew. The pointer stays owned here and is valid until closeArchives or
// setTemporaryFolder.
platform::PrivateFolder *ResourceFiles::ownExtractionFolder() {
    if (ownFolder || extractionRefused)
        return ownFolder.get();
    std::u16string base = temporaryFolder;
    if (base.empty())
        base = platform::temporaryFolder();
    if (base.empty())
        base = platform::documentsFolder();
    // The temporary folder is open to every user: the folder of ours in it is closed to them, so
    // that nobody else can plant a link or a folder where we write and delete.
    std::string reason = "there is no temporary folder";
    // Twice: the last process of another start may remove the folder when it ends, just as we
    // open it.
    for (int attempt = 0; attempt < 2 && !ownFolder && !base.empty(); ++attempt) {
        sharedFolder =
            platform::PrivateFolder::open(base, u"Zarnet.tmp-" + decimal(platform::currentUserId()), reason);
        // Each process has a folder of its own below it, so that the old and the new process of a
        // page switch never delete each other's files.
        if (sharedFolder)
            ownFolder = sharedFolder->openChild(decimal(platform::currentProcessId()), reason);
    }
    if (!ownFolder) {
        // Keeps the rule that the shared folder is held only together with our own, which
        // closeArchives and prepareExtractionFolder depend on when they use it unchecked.
        sharedFolder.reset();
        extractionRefused = true;
        showUserMessage(u"Can not use the folder for extracted files: " + platform::fromUtf8(reason) +
                            u". Files kept in archives can not be opened.",
                        u"Error", MessageIcon::Warning);
    }
    return ownFolder.get();
}

std::u16string ResourceFiles::extractionFolder() {
    platform::PrivateFolder *folder = ownExtractionFolder();
    return folder ? normalisePath(folder->path()) : std::u16string();
}

void ResourceFiles::prepareExtractionFolder() {
    // Nothing is removed before our own folder has been made and checked: only then is the folder
    // around it known to be this user's alone.
    platform::PrivateFolder *own = ownExtractionFolder();
    if (!own)
        return;
    // Process ids are reused, so a folder with our number may hold files of an earlier process.
    own->empty();
    const int64_t self = platform::currentProcessId();
    for (const auto &name : sharedFolder->entryNames()) {
        const auto id = parseDecimal(name);
        // Names that are not plain numbers are left alone, as are the folders of processes still
        // running.
        if (!id || *id == self || platform::isProcessRunning(*id))
            continue;
        // Left by a process that ended without cleaning up.
        sharedFolder->removeEntry(name);
    }
}

// May be called repeatedly, and the destructor does so: without an own folder only the registry is
// cleared. Our folder is let go before its entry is removed through the shared one, which
// therefore has to be reset last.
void ResourceFiles::closeArchives() {
    registry.clear();
    if (!ownFolder)
        return;
    ownFolder.reset();
    sharedFolder->removeEntry(decimal(platform::currentProcessId()));
    sharedFolder->removeIfEmpty(); // the last one out leaves the temporary folder as it found it
    sharedFolder.reset();
}

// --- the process-wide file layer ------------------------------------------------------------------

bool addArchive(std::u16string_view zipName, std::u16string_view folder) {
    return ResourceFiles::instance().addArchive(zipName, folder);
}
std::unique_ptr<platform::FileStream> openFile(std::u16string_view path, std::string_view mode,
                                               platform::FileFailure *failure) {
    return ResourceFiles::instance().openFile(path, mode, failure);
}
void closeFile(std::unique_ptr<platform::FileStream> stream) {
    ResourceFiles::instance().closeFile(std::move(stream));
}
std::optional<std::string> readWholeFile(std::u16string_view path, platform::FileFailure *failure) {
    return ResourceFiles::instance().readWholeFile(path, failure);
}
std::u16string fileMessage(std::u16string_view missingText, std::u16string_view kind,
                           std::u16string_view path, platform::FileFailure failure) {
    // None is treated like a missing file, so a caller without a recorded reason still gets a
    // usable text.
    if (failure == platform::FileFailure::None || failure == platform::FileFailure::NotFound)
        return std::u16string(missingText);
    return u"Error: the " + std::u16string(kind) + u" '" + platform::shownPath(path) +
           u"' can not be read: " + platform::describeFileFailure(failure) + u".";
}
void releaseFile(std::optional<std::string> &block) {
    ResourceFiles::instance().releaseFile(block);
}
bool fileExists(std::u16string_view path) {
    return ResourceFiles::instance().fileExists(path);
}
void listFiles(std::u16string_view pattern, std::vector<std::u16string> &list, bool ascending) {
    ResourceFiles::instance().listFiles(pattern, list, ascending);
}
bool openDocument(std::u16string_view folder, std::u16string_view fileName) {
    return ResourceFiles::instance().openDocument(folder, fileName);
}
std::u16string programFolder() {
    return ResourceFiles::instance().programFolder();
}
std::u16string programFileName() {
    return ResourceFiles::instance().programFileName();
}
// The ".." stays in the result: "\q\bin\" gives "\q\bin\..\resources\GUI\". It is collapsed to
// "/q/resources/GUI/" only when the path is compared with archive prefixes.
std::u16string guiFolder(std::u16string_view programFolder) {
    return joinPath(programFolder, u"..\\resources\\GUI\\");
}
void prepareExtractionFolder() {
    ResourceFiles::instance().prepareExtractionFolder();
}
void closeArchives() {
    ResourceFiles::instance().closeArchives();
}

} // namespace quillet
