/*
 * Refuses or performs the sweep's writes with plain POSIX calls, answering nullopt for success and
 * one sentence for the reason otherwise. writeOutput fills a temporary file beside the target and
 * hands it to moveOutput, which looks at the target once more just before the rename. No folder is
 * made on the way to a file, so outputFolder has to come first for a folder that may be absent.
 */
#include "sweep/safe_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

namespace pounce::app::sweep {

namespace fs = std::filesystem;

// lstat looks at the name itself, so a link is found even when it points to nothing.
std::optional<std::string> outputInTheWay(const fs::path& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return fmt::format("cannot look at {}: {}", path.string(), std::strerror(errno));
    }
    if (S_ISLNK(st.st_mode))
        return fmt::format(
            "{} is a symbolic link; an output of the sweep is never written "
            "through one (remove it)",
            path.string());
    if (!S_ISREG(st.st_mode))
        return fmt::format("{} is in the way: not a regular file (remove it)", path.string());
    if (st.st_uid != ::geteuid())
        return fmt::format("{} is in the way: a file of another user (remove it)", path.string());
    return std::nullopt;
}

std::optional<std::string> outputFolder(const fs::path& dir) {
    struct stat st;
    if (::lstat(dir.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return fmt::format(
                "{} is a symbolic link; the sweep writes its outputs only into "
                "a folder of its own (remove it)",
                dir.string());
        if (!S_ISDIR(st.st_mode))
            return fmt::format("{} is in the way: not a folder (remove it)", dir.string());
        return std::nullopt;
    }
    if (errno != ENOENT)
        return fmt::format("cannot look at {}: {}", dir.string(), std::strerror(errno));
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
        return fmt::format("cannot make the folder {}: {}", dir.string(), std::strerror(errno));
    // mkdir makes the last part of the path alone; a missing parent ends in the error above
    // instead of coming back here.
    return outputFolder(dir);  // made now, or by someone else meanwhile: look again
}

std::optional<std::string> moveOutput(const fs::path& from, const fs::path& path) {
    if (auto why = outputInTheWay(path)) return why;
    // rename() replaces the name, never what a link there would point to.
    if (::rename(from.c_str(), path.c_str()) != 0)
        return fmt::format("cannot write {}: {}", path.string(), std::strerror(errno));
    return std::nullopt;
}

std::optional<std::string> writeOutput(const fs::path& path, const std::string& text) {
    if (auto why = outputInTheWay(path)) return why;
    int fd = -1;
    fs::path temp;
    // Only a name already taken moves on to the next number: .summary.csv.4711-0.tmp, then
    // .summary.csv.4711-1.tmp. Other errors would repeat for each name, so they end the write at
    // once.
    for (int n = 0; fd < 0 && n < 100; ++n) {
        // Beside the target, because rename() cannot cross file systems.
        temp = path.parent_path() /
               fmt::format(".{}.{}-{}.tmp", path.filename().string(), ::getpid(), n);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return fmt::format("cannot write {}: {}", path.string(), std::strerror(errno));
    }
    if (fd < 0) return fmt::format("cannot write {}: no free temporary name", path.string());
    std::size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so a full disk is reported in its place.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // close() can be the first to report a failed write; an earlier error is kept as the more
    // telling one.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return fmt::format("cannot write {}: {}", path.string(), std::strerror(error));
    }
    auto moved = moveOutput(temp, path);
    // After a successful rename the temporary name is gone; only a refusal leaves it to remove.
    if (moved) ::unlink(temp.c_str());
    return moved;
}

}  // namespace pounce::app::sweep
