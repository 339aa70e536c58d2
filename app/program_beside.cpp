#include "program_beside.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "script/runner.h"

namespace pounce::app {

int runProgramBeside(const char* program, char** argv, std::ostream& err) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        err << "pounce: cannot find its own folder to start " << program << ": " << ec.message()
            << "\n";
        return script::BadInput;
    }
    const std::string path = (self.parent_path() / program).string();
    // What this process wrote so far goes out before the other one writes.
    std::cout.flush();
    err.flush();
    // argv[0] stays this command's, so that its usage and its messages name it.
    execv(path.c_str(), argv);
    err << "pounce: cannot start " << path << ": " << std::strerror(errno) << "\n";
    return script::BadInput;
}

}  // namespace pounce::app
