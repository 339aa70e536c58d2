#pragma once
// Every file a sweep writes into its folder goes in under a temporary name, created there with
// O_EXCL | O_NOFOLLOW, and is then renamed over its real name: a symbolic link planted where an
// output goes (plots -> somewhere, summary.csv -> a file of the user's) is never followed, and a
// sweep stopped halfway leaves the old file whole. What is in the way, a link or anything but a
// regular file of this user, is refused with one line instead of replaced.
#include <filesystem>
#include <optional>
#include <string>

namespace pounce::app::sweep {

// Why `path` may not be written, if something is in the way: a symbolic link, a folder or
// another kind of file, or a file of another user. An absent path is fine.
std::optional<std::string> outputInTheWay(const std::filesystem::path& path);

// The folder `dir` for outputs, made if absent; why not, when a link or a file is there.
std::optional<std::string> outputFolder(const std::filesystem::path& dir);

// Writes `text` to `path` as described above; why not, if it could not.
std::optional<std::string> writeOutput(const std::filesystem::path& path, const std::string& text);

// Puts a file made elsewhere on the same file system (a plot drawn in a private folder) at
// `path`, after the same check.
std::optional<std::string> moveOutput(const std::filesystem::path& from,
                                      const std::filesystem::path& path);

}  // namespace pounce::app::sweep
