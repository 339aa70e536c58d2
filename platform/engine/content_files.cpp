#include "engine/content_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include <fmt/format.h>

namespace pounce {

namespace {

// Closes a descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The steps of a name; false when one of them would leave the folder or is not a file name.
bool staysInside(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != name.npos) return false;
    for (std::size_t start = 0;;) {
        const std::size_t slash = name.find('/', start);
        const std::string_view step =
            name.substr(start, slash == name.npos ? name.npos : slash - start);
        if (step.empty() || step == "." || step == "..") return false;
        if (slash == name.npos) return true;
        start = slash + 1;
    }
}

// Where `path` really is, every symbolic link followed: the kernel resolves it in one walk for a
// path that exists (instead of a readlink call per step); a path that does not exist, or a
// system without /proc, resolves as far as it exists.
std::filesystem::path resolved(const std::filesystem::path& path, std::error_code& ec) {
    const FileDescriptor f{::open(path.c_str(), O_PATH | O_CLOEXEC)};
    if (f.fd >= 0) {
        char link[32];
        char target[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", f.fd);
        const ssize_t n = ::readlink(link, target, sizeof target);
        if (n > 0 && static_cast<std::size_t>(n) < sizeof target && target[0] == '/') {
            ec.clear();
            return std::filesystem::path(std::string(target, static_cast<std::size_t>(n)));
        }
    }
    return std::filesystem::weakly_canonical(path, ec);
}

bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o) return false;
    return true;
}

}  // namespace

FileRead readContentFile(const std::filesystem::path& file, std::string& text, std::string& why) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; a regular file
    // reads the same either way.
    FileDescriptor f{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) return FileRead::CannotOpen;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return FileRead::CannotOpen;
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return FileRead::Refused;
    }
    const auto tooLarge = [&](std::uintmax_t bytes) {
        why = fmt::format("{} bytes, larger than the {} MB a content file may hold", bytes,
                          kMaxContentFileBytes >> 20);
        return FileRead::Refused;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxContentFileBytes)
        return tooLarge(static_cast<std::uintmax_t>(st.st_size));
    text.clear();
    text.reserve(static_cast<std::size_t>(st.st_size) + kContentReadAhead);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileRead::CannotOpen;
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while it is read is held to the same limit.
        if (text.size() > kMaxContentFileBytes) return tooLarge(text.size());
    }
    return FileRead::Ok;
}

std::optional<std::string> contentFileFor(const std::filesystem::path& dir, std::string_view folder,
                                          std::string_view name, std::filesystem::path& out) {
    if (!staysInside(name)) return std::string("names a file outside the content folder");
    out = dir / folder / (std::string(name) + ".json");
    // A link inside the folder may lead anywhere inside it, but not out. A file that does not
    // exist is left to the reader, which says it cannot read it.
    std::error_code ec;
    const auto root = resolved(dir, ec);
    if (ec) return std::nullopt;
    const auto real = resolved(out, ec);
    if (ec) return std::nullopt;
    if (!isWithin(real, root)) return std::string("leads outside the content folder");
    return std::nullopt;
}

}  // namespace pounce
