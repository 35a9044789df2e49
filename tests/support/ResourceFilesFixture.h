#pragma once
// Small zip archives and scratch folders made by the tests themselves.

#include "platform/files.h"
#include "support/TestPlatform.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <zip.h>

namespace quillet::testing {

struct ZipMember {
    std::string name;
    std::string bytes;
    bool deflate = true;
    // When set, the member is written raw (stored) and its header declares these instead of the
    // real size and CRC-32.
    bool forgeHeader = false;
    uint32_t declaredSize = 0;
    uint32_t declaredCrc = 0;
};

// Writes an archive with minizip's zip writer; false when it could not.
inline bool writeZip(const std::filesystem::path &path, const std::vector<ZipMember> &members) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto &m : members) {
        zip_fileinfo info{};
        const int method = m.forgeHeader || !m.deflate ? 0 : Z_DEFLATED;
        ok = ok && zipOpenNewFileInZip2(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                        Z_DEFAULT_COMPRESSION, m.forgeHeader ? 1 : 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, m.bytes.data(), static_cast<unsigned>(m.bytes.size())) == ZIP_OK;
        if (m.forgeHeader)
            ok = ok && zipCloseFileInZipRaw(zip, m.declaredSize, m.declaredCrc) == ZIP_OK;
        else
            ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// A fresh folder of its own for one test, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillet-test-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    const std::filesystem::path &path() const { return root; }
    // The folder (or a path inside it) in the device's form.
    std::u16string device(const std::string &relative = "") const {
        return platform::devicePath(relative.empty() ? root.string() : (root / relative).string());
    }

private:
    std::filesystem::path root;
};

} // namespace quillet::testing
