/*
 * Recognises web links by their scheme and starts the opener as a child process; the two are
 * independent, so openWithSystem does not itself check what kind of link it gets.
 */
#include "engine/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <string_view>
#include <thread>

extern char** environ;

namespace pounce {

namespace {
// Only s is lowercased, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool isWebLink(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

std::optional<pid_t> openWithSystem(const std::string& url, const char* opener) {
    std::string arg = url;
    // argv needs writable char pointers, so the program name is copied as well as the link.
    std::string program = opener;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return std::nullopt;
    // Reaped when it ends; the opener itself returns quickly (the browser it starts is not
    // our child).
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return pid;
}

}  // namespace pounce
