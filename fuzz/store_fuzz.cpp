// Preference files from arbitrary bytes: whatever the file holds, opening it never crashes,
// never writes over a file it does not accept, and leaves a store that keeps what is saved in
// it. A file the store rejects is moved aside; the harness checks it is byte for byte the input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of this process's own, on a memory file system when there is one.
const fs::path& workDir() {
    static const fs::path dir = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("pounce_store_fuzz_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = workDir();
    for (const auto& e : fs::directory_iterator(dir))
        fs::remove_all(e.path());
    const fs::path file = dir / "prefs.db";
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    int reports = 0;
    {
        auto store =
            pounce::PreferenceStore::open(file.string(), [&](const std::string&) { ++reports; });
        (void)store->GetInt("coins");
        (void)store->GetString("Isshotgun");
        store->SetInt("coins", 1234);
        store->SetString("fuzz", "saved");
        store->Save();
        if (store->GetInt("coins") != 1234) std::abort();
    }
    // A file that was refused is kept aside exactly as it was.
    if (fs::exists(dir / "prefs.db.corrupt-1") && readAll(dir / "prefs.db.corrupt-1") != input)
        std::abort();
    // What was saved is there on the next open, unless the store said it could not write (a
    // report other than the one that it moved the file aside).
    const bool keptAside = fs::exists(dir / "prefs.db.corrupt-1");
    if (reports == 0 || (keptAside && reports == 1)) {
        auto again = pounce::PreferenceStore::open(file.string(), [](const std::string&) {});
        if (again->GetInt("coins") != 1234 || again->GetString("fuzz") != "saved") std::abort();
    }
    return 0;
}
