// pounce_assetgen: builds every asset from the recipes in content/recipes/ into a folder.
//   pounce_assetgen --recipes content/recipes --content content --out build/assets
// --report adds each sound's length, loudness, peak and brightness.
// Exit 0 when everything built, 2 with one line per bad recipe ("file: field: problem").
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "generator.h"
#include "sounds/measures.h"
#include "sounds/wav.h"

namespace {
// Each sound by numbers: what a listener would notice first, without a speaker.
void reportSounds(const assetgen::GeneratorSettings& settings,
                  const std::vector<std::string>& paths) {
    // Amplitude to decibels: 1.0 gives 0 and 0.5 about -6.0. Zero has no logarithm, so silence
    // prints as -120.
    auto db = [](double v) { return v > 0.0 ? 20.0 * std::log10(v) : -120.0; };
    std::printf("%-28s %8s %9s %9s %11s\n", "sound", "seconds", "rms dB", "peak dB", "centroid Hz");
    for (const auto& path : paths) {
        auto wav = assetgen::readWavFile((settings.output / path).string());
        // The paths cover the outputs of all kinds; one that doesn't read as a WAV gets no row.
        if (!wav) continue;
        // Loudness, peak and centroid are measured on the first channel alone.
        const auto mono = assetgen::channel(wav->samples, wav->channels, 0);
        std::printf("%-28s %8.3f %9.1f %9.1f %11.0f\n", path.c_str(), wav->seconds(),
                    db(assetgen::rms(mono)), db(assetgen::peak(mono)),
                    assetgen::spectralCentroid(mono, wav->rate));
    }
}
}  // namespace

// Reads the options, runs the generator once and turns its error list into the exit code. Bad
// usage also ends with 2, before anything is built.
int main(int argc, char** argv) {
    assetgen::GeneratorSettings settings;
    bool quiet = false, report = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Capturing i by reference lets the lambda step onto the value it takes, so the loop's own
        // ++i lands on the next option. With --out build --quiet, i goes from --out to build here,
        // then to --quiet.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--recipes")
            settings.recipes = value();
        else if (arg == "--content")
            settings.content = value();
        else if (arg == "--out")
            settings.output = value();
        else if (arg == "--quiet")
            quiet = true;
        else if (arg == "--report")
            report = true;
        else {
            std::fprintf(stderr,
                         "assetgen: unknown option %s\n"
                         "usage: pounce_assetgen --recipes DIR --content DIR --out DIR [--quiet] "
                         "[--report]\n",
                         arg.c_str());
            return 2;
        }
    }
    if (settings.recipes.empty() || settings.content.empty() || settings.output.empty()) {
        std::fprintf(
            stderr,
            "usage: pounce_assetgen --recipes DIR --content DIR --out DIR [--quiet] [--report]\n");
        return 2;
    }
    try {
        const auto result = assetgen::runGenerator(settings);
        for (const auto& e : result.errors)
            std::fprintf(stderr, "assetgen: %s\n", e.what());
        // Recipes that did build are already on disk by now, but the summary and the report are
        // skipped.
        if (!result.errors.empty()) return 2;
        if (!quiet)
            std::printf("assetgen: %zu assets, %ju bytes, %zu rewritten, in %s\n", result.outputs,
                        result.bytes, result.written.size(), settings.output.string().c_str());
        // Independent of --quiet, which silences only the summary line above.
        if (report) reportSounds(settings, result.paths);
    } catch (const std::exception& e) {
        // Reached by what the generator doesn't collect in its list, such as a filesystem error
        // while writing.
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 2;
    }
    return 0;
}
