// The include graph from arbitrary bytes: the input is a scene file and up to four part files
// ("a" to "d"), split at lines that hold only "@@". Parts may include each other and the game's
// own parts, in any shape (cycles, chains, doubling at every level): a scene that passes is built
// and played for a few frames; one that asks for too much must be refused before it is built.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

#include "engine/scene_manager.h"
#include "fuzz_game.h"

namespace {

constexpr int kFrames = 5;
constexpr const char* kPartNames[] = {"a", "b", "c", "d"};

namespace fs = std::filesystem;

// A copy of the game's content folder, made once, whose parts/ the inputs add to.
const fs::path& contentCopy() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "pounce_parts_fuzz_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        const fs::path d = pattern;
        fs::copy(pounce::fuzz::gameContentDir(), d, fs::copy_options::recursive);
        return d;
    }();
    return dir;
}

std::vector<std::string_view> splitAtMarks(std::string_view text) {
    std::vector<std::string_view> out;
    constexpr std::string_view kMark = "\n@@\n";
    for (;;) {
        const std::size_t at = text.find(kMark);
        out.push_back(text.substr(0, at));
        if (at == text.npos) return out;
        text.remove_prefix(at + kMark.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = contentCopy();
    const auto files = splitAtMarks({reinterpret_cast<const char*>(data), size});
    for (std::size_t i = 0; i < std::size(kPartNames); ++i) {
        const fs::path part = dir / "parts" / (std::string(kPartNames[i]) + ".json");
        if (i + 1 < files.size())
            std::ofstream(part, std::ios::binary) << files[i + 1];
        else
            fs::remove(part);
    }
    auto engine = pounce::fuzz::freshEngine(dir);
    if (!engine) return 0;
    auto loaded =
        engine->scenes().content().compileScene(std::string(files[0]), "fuzz.json", "Fuzz");
    if (!loaded) return 0;
    engine->scenes().startBlueprint(loaded.value());
    engine->runFrames(kFrames);
    return 0;
}
