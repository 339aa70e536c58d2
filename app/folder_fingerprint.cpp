/*
 * Hashes a folder's regular files, found recursively, into one 64-bit value. Each file adds its
 * path, then its bytes, to a running hash, so a rename changes the result as an edit does.
 */
#include "folder_fingerprint.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <fmt/format.h>

namespace pounce::app {

namespace fs = std::filesystem;

std::string folderFingerprint(const std::string& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no promised order, and the hash depends on order.
    std::sort(files.begin(), files.end());
    Fnv f;
    std::string bytes;
    for (const fs::path& p : files) {
        f.add(fs::relative(p, dir, ec).generic_string());
        std::ifstream in(p, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        f.add(bytes);
    }
    return fmt::format("{:016x}", f.h);
}

}  // namespace pounce::app
