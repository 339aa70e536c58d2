// The least a process start of a C++ program costs on this machine: it links only libc and the
// C++ runtime (libstdc++ and what it brings) and prints one line, as `pounce --version` does.
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string name = argc > 0 ? argv[0] : "bare";
    std::cout << (name.empty() ? "bare" : "bare 0") << std::endl;
    return 0;
}
