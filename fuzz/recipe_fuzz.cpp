// Sound recipes from arbitrary bytes: each is either built into a WAV or refused with a recipe
// error naming its file; nothing else may happen (no crash, no other exception, no endless work).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "generator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const assetgen::RecipeKind* sounds = assetgen::kindFor("sounds");
    // The content names one clip, so that both a recipe without a length and one whose length
    // differs from the content's are tried.
    static const assetgen::Content content{
        {{"content/assets/fuzz.json", nlohmann::json::parse(R"({"audio": {"beep": 0.25}})")}}};
    if (!sounds) std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"beep", "spare"}) {
        try {
            const auto out = assetgen::buildRecipeText(*sounds, name, text, "fuzz.json", content);
            if (out.size() != 1 || out[0].bytes.size() < 44) std::abort();
        } catch (const assetgen::RecipeError& e) {
            if (e.file != "fuzz.json") std::abort();
        }
    }
    return 0;
}
