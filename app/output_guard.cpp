/*
 * Refuses a run whose outputs would land on a file it reads or on each other. A path is compared
 * in two ways: by canonical name, which also works for a file not created yet, and by device and
 * inode, which finds an existing file under another name. A match on either is enough. The guarded
 * list is built once, at the first output that names a real file, since it walks the whole content
 * folder.
 */
#include "output_guard.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "engine/short_text.h"

namespace pounce::app {

namespace {

namespace fs = std::filesystem;

// An inode number is unique only within its device, so both must agree.
struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

// The file a path names (through links), if it exists.
std::optional<FileId> idOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// The path as it will be once created: absolute, with the links of its folders followed.
std::string canonicalName(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::path(path).lexically_normal().string() : p.string();
}

// While the file does not exist `id` is empty, and only the name can match.
struct Guarded {
    std::string name;  // canonical
    std::optional<FileId> id;
    std::string what;  // "the preference file (--prefs)"
};

std::vector<Guarded> guardedList(const GuardedFiles& g) {
    std::vector<Guarded> list;
    auto add = [&list](const std::string& path, std::string what) {
        list.push_back({canonicalName(path), idOf(path), std::move(what)});
    };
    if (!g.prefsPath.empty() && g.prefsPath != ":memory:") {
        add(g.prefsPath, "the preference file (--prefs)");
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            add(g.prefsPath + suffix, fmt::format("the preference file's {} file", suffix));
    }
    if (!g.scriptPath.empty() && g.scriptPath != "-") add(g.scriptPath, "the script (--script)");
    if (!g.replayPath.empty()) add(g.replayPath, "the recording played (--replay)");
    if (!g.contentDir.empty()) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(g.contentDir, ec), end; !ec && it != end;
             it.increment(ec)) {
            // Kept apart from `ec`, so that an entry whose type cannot be read is skipped without
            // ending the walk.
            std::error_code typeError;
            if (it->is_regular_file(typeError))
                add(it->path().string(), "a content file (--content)");
        }
    }
    return list;
}

}  // namespace

bool outputsAreSafe(const std::vector<OutputFile>& outputs, const GuardedFiles& guarded,
                    std::string& error) {
    std::vector<Guarded> list;
    bool listed = false;
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        const OutputFile& out = outputs[n];
        if (out.path.empty() || out.path == "-") continue;
        if (!listed) list = guardedList(guarded), listed = true;
        const std::string name = canonicalName(out.path);
        const std::optional<FileId> id = idOf(out.path);
        auto refuse = [&](const std::string& what) {
            error = fmt::format("{} {}: that is {}; the run would overwrite it", out.option,
                                printable(out.path), what);
            return false;
        };
        // The test of `id` comes first because two files that do not exist both have an empty id,
        // and two empty optionals compare equal.
        for (const Guarded& g : list)
            if (g.name == name || (id && g.id == id)) return refuse(g.what);
        // Looking only at earlier outputs compares a pair once: with the trace at t.json and the
        // summary at ./t.json, n = 1 is refused against m = 0.
        for (std::size_t m = 0; m < n; ++m) {
            const OutputFile& other = outputs[m];
            if (other.path.empty() || other.path == "-") continue;
            if (canonicalName(other.path) == name || (id && idOf(other.path) == id))
                return refuse("also the file of " + other.option);
        }
    }
    return true;
}

}  // namespace pounce::app
