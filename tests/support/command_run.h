#pragma once
// The pounce command run in a shell by the command's end-to-end suites.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace pounce::testing {

struct CommandRun {
    int code = -1;  // the exit status; -1 when the command did not exit by itself
    std::string out;
};

// Runs `cmd` in a shell and keeps what it writes on standard output.
inline CommandRun capture(const std::string& cmd) {
    CommandRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p))
        r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The same with standard error in the output too.
inline CommandRun shell(const std::string& cmd) {
    return capture(cmd + " 2>&1");
}

}  // namespace pounce::testing
