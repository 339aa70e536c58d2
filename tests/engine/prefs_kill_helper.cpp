// Helper for the kill -9 test of the preference store (prefs_test.cpp).
//
//   prefs_kill_helper <store path> [pause microseconds]
//
// Opens the store and, forever, sets a few keys to the next counter value i, calls Save, and
// after Save has returned writes "i\n" to stdout with one write(). The test kills it with
// SIGKILL at arbitrary moments and then checks that the store holds at least the last i it
// read. With a pause between Saves the background checkpoints complete and the WAL starts over
// (as in a game), so the kills also land in those. Anything reported by the store is written
// to stderr and ends the helper with status 3.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/prefs/preference_store.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <store path> [pause microseconds]\n", argv[0]);
        return 2;
    }
    const int pauseUs = argc == 3 ? std::atoi(argv[2]) : 0;
    auto store = pounce::PreferenceStore::open(argv[1], [](const std::string& line) {
        std::fprintf(stderr, "report: %s\n", line.c_str());
        std::_Exit(3);
    });
    int i = store->GetInt("counter", 0);
    for (;;) {
        ++i;
        // Several keys in one Save: after the kill they must all hold the same i.
        store->SetInt("counter", i);
        store->SetString("counter_text", std::to_string(i));
        store->SetFloat("counter_float", static_cast<float>(i));
        store->SetInt("slot" + std::to_string(i % 37), i);
        store->Save();
        char line[32];
        int n = std::snprintf(line, sizeof line, "%d\n", i);
        if (::write(STDOUT_FILENO, line, static_cast<size_t>(n)) != n) return 4;
        if (pauseUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
    }
}
