#pragma once
// Everything below a folder as it is on disk, links not followed: each entry's kind, owner, mode and
// bytes (or link target). Two snapshots compare equal only when nothing was removed, added or
// changed, so a test can prove that a clean-up left alone what was not its own.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quillet::testing {

using TreeSnapshot = std::map<std::string, std::string>; // path below the root: what is there

inline TreeSnapshot snapshotTree(const std::filesystem::path &root) {
    namespace fs = std::filesystem;
    TreeSnapshot tree;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0)
            continue;
        std::ostringstream what;
        what << "uid=" << info.st_uid << " mode=" << std::oct << info.st_mode << " ";
        if (S_ISLNK(info.st_mode)) {
            what << "link to " << fs::read_symlink(it->path(), error).string();
        } else if (S_ISREG(info.st_mode)) {
            std::ifstream in(it->path(), std::ios::binary);
            what << "file " << in.rdbuf();
        }
        tree[it->path().lexically_relative(root).string()] = what.str();
    }
    return tree;
}

// The snapshot without the entries at or below any of the given paths.
inline TreeSnapshot withoutEntries(TreeSnapshot tree, const std::vector<std::string> &paths) {
    for (auto it = tree.begin(); it != tree.end();) {
        bool drop = false;
        for (const auto &path : paths)
            drop = drop || it->first == path || it->first.rfind(path + "/", 0) == 0;
        it = drop ? tree.erase(it) : std::next(it);
    }
    return tree;
}

} // namespace quillet::testing
