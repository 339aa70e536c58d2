// The "sounds" kind: content/recipes/sounds/NAME.json makes sounds/NAME.wav, a mono 16-bit WAV,
// either an effect (layers of voices) or a music loop (a pattern of notes and drums repeated).
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "../kinds.h"
#include "synth.h"
#include "wav.h"

namespace assetgen {

namespace {

constexpr double kSampleTolerance = 0.001;  // seconds: a clip's length against the content's
// The most voice samples one sound may ask for (every layer's or note's length, added up): the
// whole set asks for a few million; a recipe asking for far more is a mistake, not a sound.
constexpr double kMostVoiceSamples = 40e6;

// Counts what a recipe asks the synthesiser for, and stops it before it asks for too much.
class Budget {
  public:
    // One Budget serves a whole sound, and the error lands on the layer or track that crossed the
    // limit. At 44100 Hz, 40 million samples are about 907 seconds of voices.
    void spend(const RecipeNode& at, const std::string& field, double samples) {
        spent_ += samples;
        if (spent_ > kMostVoiceSamples)
            at.fail(field, "asks for more than " + std::to_string(std::llround(kMostVoiceSamples)) +
                               " samples of voices in all; fewer or shorter layers or notes");
    }

  private:
    double spent_ = 0.0;
};

struct ContentLength {
    double seconds;
    std::string file;
};

// Every clip the content names, with its length and the file that names it.
std::map<std::string, ContentLength> contentClips(const Content& content,
                                                  std::vector<RecipeError>* errors) {
    std::map<std::string, ContentLength> clips;
    for (const auto& file : content.assetFiles) {
        auto audio = file.json.find("audio");
        if (audio == file.json.end() || !audio->is_object()) continue;
        for (const auto& [name, length] : audio->items()) {
            if (!length.is_number()) continue;  // the game's own loader reports that
            const double seconds = length.get<double>();
            // The first file to name a clip sets its length; later files are compared with that
            // one and do not replace it.
            auto [it, fresh] = clips.try_emplace(name, ContentLength{seconds, file.shownName});
            // errors may be null: buildSound() needs only the lengths, while checkSounds() passes
            // a list to have conflicts reported.
            if (!fresh && std::fabs(it->second.seconds - seconds) > kSampleTolerance && errors)
                errors->emplace_back(file.shownName, "audio." + name,
                                     "is " + std::to_string(seconds) + " s here but " +
                                         std::to_string(it->second.seconds) + " s in " +
                                         it->second.file);
        }
    }
    return clips;
}

std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string secondsText(double s) {
    return numberText(s) + " s";
}

Wave readWave(const RecipeNode& n) {
    static const std::map<std::string, Wave> waves = {
        {"sine", Wave::Sine},         {"square", Wave::Square}, {"pulse", Wave::Pulse},
        {"triangle", Wave::Triangle}, {"saw", Wave::Saw},       {"noise", Wave::Noise}};
    const std::string name = n.text("wave", "sine");
    auto it = waves.find(name);
    if (it == waves.end())
        n.fail("wave", "unknown oscillator \"" + name +
                           "\"; one of sine, square, pulse, triangle, saw, noise");
    return it->second;
}

// Without an envelope the base is kept whole; with one, each field left out still falls back to
// the base's own.
Envelope readEnvelope(const RecipeNode& parent, const Envelope& base) {
    if (!parent.has("envelope")) return base;
    const RecipeNode n = parent.at("envelope");
    Envelope e;
    e.attack = n.numberIn("attack", 0.0, 60.0, base.attack);
    e.decay = n.numberIn("decay", 0.0, 60.0, base.decay);
    e.sustain = n.numberIn("sustain", 0.0, 1.0, base.sustain);
    e.release = n.numberIn("release", 0.0, 60.0, base.release);
    n.rejectUnknownFields();
    return e;
}

// The fields of a voice; `base` gives what a music track's instrument already set.
Voice readVoice(const RecipeNode& n, const Voice& base = {}) {
    // Fields left out keep the base. rejectUnknownFields() is left to the caller, which may have
    // more fields to read from the same node, such as a layer's start and length.
    Voice v = base;
    v.wave = n.has("wave") ? readWave(n) : base.wave;
    v.freq = n.numberIn("freq", 0.0, 20000.0, base.freq);
    // A new freq without a freqEnd holds steady: freq 440 alone gives 440 to 440 instead of
    // sweeping to the base's end. lowpass and lowpassEnd below follow the same rule.
    v.freqEnd = n.numberIn("freqEnd", 0.0, 20000.0, n.has("freq") ? v.freq : base.freqEnd);
    v.exponentialSweep =
        n.choice("sweep", {"exponential", "linear"},
                 base.exponentialSweep ? "exponential" : "linear") == "exponential";
    v.duty = n.numberIn("duty", 0.01, 0.99, base.duty);
    if (n.has("vibrato")) {
        const RecipeNode vib = n.at("vibrato");
        v.vibratoRate = vib.numberIn("rate", 0.0, 100.0);
        v.vibratoDepth = vib.numberIn("depth", 0.0, 1.0);
        vib.rejectUnknownFields();
    }
    v.lowpass = n.numberIn("lowpass", 0.0, 20000.0, base.lowpass);
    v.lowpassEnd =
        n.numberIn("lowpassEnd", 0.0, 20000.0, n.has("lowpass") ? v.lowpass : base.lowpassEnd);
    v.highpass = n.numberIn("highpass", 0.0, 20000.0, base.highpass);
    v.drive = n.numberIn("drive", 1.0, 50.0, base.drive);
    v.gain = n.numberIn("gain", 0.0, 4.0, base.gain);
    v.envelope = readEnvelope(n, base.envelope);
    // The upper bound is the largest 32-bit unsigned value, so the cast from double cannot
    // overflow; a fraction is cut off.
    v.seed = static_cast<std::uint32_t>(n.numberIn("seed", 0.0, 4294967295.0, base.seed));
    return v;
}

// "C4", "F#3", "Bb2": the pitch in Hz; nothing for a word that is not a note.
std::optional<double> noteFrequency(const std::string& token) {
    // Semitones above C, since octave numbers change at C: that is why A is 9 and not 0.
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return std::nullopt;
    int semitone = semis[token[0] - 'A'];
    std::size_t at = 1;
    if (token[at] == '#')
        ++semitone, ++at;
    else if (token[at] == 'b')
        --semitone, ++at;
    // Exactly one octave digit, 0 to 8, must end the word, so C#, C9 and C10 are refused.
    if (at + 1 != token.size() || token[at] < '0' || token[at] > '8') return std::nullopt;
    // MIDI numbering puts C4 at 60 and A4 at 69. Bb2 is 11 - 1 = 10 semitones, so 12 * 3 + 10 =
    // 46, and 440 * 2^(-23/12) is about 116.5 Hz.
    const int midi = 12 * (token[at] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// An effect: every layer sounds from its start for its length (the rest of the clip by default).
// A voice to sound: read, and counted against the budget, before anything is rendered.
struct Note {
    Voice voice;
    double duration;
    std::int64_t start;  // sample
};

void renderAll(const std::vector<Note>& notes, int rate, std::vector<float>& out, bool wrap) {
    for (const Note& n : notes)
        renderVoice(n.voice, n.duration, rate, n.start, out, wrap);
}

void renderEffect(const RecipeNode& root, double length, int rate, std::vector<float>& out) {
    Budget budget;
    std::vector<Note> notes;
    const auto layers = root.list("layers");
    if (layers.empty()) root.fail("layers", "should hold at least one layer");
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const RecipeNode& layer = layers[i];
        Voice base;
        // The default seed comes from the layer's position, starting at 1, so reordering layers
        // changes their default seeds.
        base.seed = static_cast<std::uint32_t>(i + 1);
        const Voice voice = readVoice(layer, base);
        const double start = layer.numberIn("start", 0.0, length, 0.0);
        // The default runs to the end of the clip. A layer that starts exactly at the clip's end
        // gets 0 that way and is refused by the next check, as is an explicit 0.
        const double duration = layer.numberIn("length", 0.0, 600.0, length - start);
        if (duration <= 0.0) layer.fail("length", "must be above 0");
        budget.spend(layer, "length", duration * rate);
        notes.push_back({voice, duration, std::llround(start * rate)});
        layer.rejectUnknownFields();
    }
    renderAll(notes, rate, out, false);
}

// A music loop: a pattern of steps played over and over for the clip's length. The length must
// hold a whole number of patterns, and notes that ring past the end sound again at the start, so
// the clip loops without a seam.
void renderMusic(const RecipeNode& root, double length, int rate, std::vector<float>& out) {
    const RecipeNode music = root.at("music");
    const double tempo = music.numberIn("tempo", 20.0, 400.0);
    const double stepsPerBeat = music.numberIn("stepsPerBeat", 1.0, 16.0, 4.0);
    // Seconds per step: tempo 120 with 4 steps per beat gives 60 / 120 / 4 = 0.125.
    const double step = 60.0 / tempo / stepsPerBeat;

    std::map<std::string, Voice> instruments;
    const RecipeNode instrumentsNode = music.at("instruments");
    if (!instrumentsNode.json().is_object())
        instrumentsNode.fail("should be an object of instruments");
    // Default seeds follow the order in which the JSON object is walked, which is sorted by name,
    // so adding or renaming an instrument can shift the seeds of others.
    std::uint32_t seed = 1;
    for (const auto& [name, value] : instrumentsNode.json().items()) {
        const RecipeNode inst = instrumentsNode.at(name);
        Voice base;
        base.seed = seed++;
        instruments[name] = readVoice(inst, base);
        inst.rejectUnknownFields();
    }

    const auto tracks = music.list("tracks");
    if (tracks.empty()) music.fail("tracks", "should hold at least one track");
    // Zero stands for not yet known, which works because a track with no steps is refused before
    // the comparison.
    std::size_t patternSteps = 0;
    for (const auto& track : tracks) {
        const std::size_t steps = words(track.text("notes")).size();
        if (steps == 0) track.fail("notes", "holds no steps");
        if (patternSteps == 0) patternSteps = steps;
        if (steps != patternSteps)
            track.fail("notes", "has " + std::to_string(steps) +
                                    " steps where the first track has " +
                                    std::to_string(patternSteps));
    }
    const double pattern = step * double(patternSteps);
    const double repeats = length / pattern;
    // The distance from a whole number of patterns may be at most half a sample. With 32 steps of
    // 0.125 s a pattern lasts 4 s: a length of 16 gives 4 repeats, while 16.001 at 22050 Hz is
    // about 22 samples off and fails.
    if (std::fabs(repeats - std::round(repeats)) * pattern * rate > 0.5 || std::round(repeats) < 1)
        root.fail("length", secondsText(length) + " is not a whole number of " +
                                secondsText(pattern) + " patterns");

    Budget budget;
    std::vector<Note> sounding;
    for (const auto& track : tracks) {
        const std::string instrument = track.text("instrument");
        auto it = instruments.find(instrument);
        if (it == instruments.end())
            track.fail("instrument", "names no instrument \"" + instrument + "\"");
        const double trackGain = track.numberIn("gain", 0.0, 4.0, 1.0);
        const auto notes = words(track.text("notes"));
        for (std::size_t s = 0; s < notes.size(); ++s) {
            const std::string& token = notes[s];
            // A hold is counted by the note before it, so it is passed over here; a hold after a
            // rest, or at the pattern's start, stays silent.
            if (token == "." || token == "-") continue;
            Voice voice = it->second;
            voice.gain *= trackGain;
            if (token != "x") {
                auto f = noteFrequency(token);
                if (!f)
                    track.fail("notes", "step " + std::to_string(s + 1) + " \"" + token +
                                            "\" is not a note (C4, F#3, Bb2), x, . or -");
                // Keeps the instrument's sweep as a ratio: 200 to 100 Hz is 0.5, so A4 goes from
                // 440 to 220. With freq 0 there is no ratio to keep, and 1 avoids the division by
                // zero.
                const double ratio = voice.freq > 0.0 ? voice.freqEnd / voice.freq : 1.0;
                voice.freq = *f;
                voice.freqEnd = *f * ratio;
            }
            // "C4 - -" holds for 3 steps. The count stops at the end of the pattern, so a hold
            // does not carry into the next repeat.
            std::size_t held = 1;
            while (s + held < notes.size() && notes[s + held] == "-")
                ++held;
            // The release comes on top of the held steps: 3 steps of 0.125 s with a release of 0.2
            // s ask for 0.575 s.
            const double duration = step * double(held) + voice.envelope.release;
            // All repeats are charged at once, before any is added to the list, so an oversized
            // recipe stops before the list grows.
            budget.spend(track, "notes", duration * rate * std::round(repeats));
            // Each start is worked out in seconds from the pattern and step and rounded once, so
            // rounding errors do not add up over the repeats.
            for (int r = 0; r < static_cast<int>(std::round(repeats)); ++r)
                sounding.push_back(
                    {voice, duration, std::llround((r * pattern + s * step) * rate)});
        }
        track.rejectUnknownFields();
    }
    music.rejectUnknownFields();
    renderAll(sounding, rate, out, true);
}

// Settles length, rate and peak before the buffer is made, then has either renderMusic() or
// renderEffect() fill it. The length comes from the recipe, or else from the content; when both
// give one they must agree within the tolerance.
std::vector<OutputFile> buildSound(const Recipe& recipe) {
    const RecipeNode& root = recipe.root;
    const auto clips = contentClips(recipe.content, nullptr);
    const auto named = clips.find(recipe.name);
    double length;
    if (root.has("length")) {
        length = root.number("length");
        if (length <= 0.0) root.fail("length", "must be above 0");
        if (named != clips.end() && std::fabs(length - named->second.seconds) > kSampleTolerance)
            root.fail("length", secondsText(length) + " differs from the " +
                                    secondsText(named->second.seconds) + " that " +
                                    named->second.file + " gives \"" + recipe.name + "\"");
    } else if (named != clips.end()) {
        length = named->second.seconds;
    } else {
        root.fail("length",
                  "is missing, and no file of content/assets/ names \"" + recipe.name + "\"");
    }
    // Covers a length from the content too, and comes before the buffer is sized: 600 s at 44100
    // Hz is 26460000 samples.
    if (length > 600.0) root.fail("length", secondsText(length) + " is longer than 600 s");
    // Compared as a number first: a rate beyond any int is no rate either.
    const double rateAsked = root.number("rate", 22050);
    if (rateAsked != 11025 && rateAsked != 22050 && rateAsked != 44100)
        root.fail("rate", numberText(rateAsked) + " is not one of 11025, 22050, 44100");
    const int rate = static_cast<int>(rateAsked);
    const double peak = root.numberIn("peak", 0.01, 0.99, 0.8);

    std::vector<float> samples(static_cast<std::size_t>(std::llround(length * rate)), 0.0f);
    // Equal answers mean that both fields are there or neither is.
    if (root.has("music") == root.has("layers"))
        root.fail(
            "a sound is either an effect (\"layers\") or a loop (\"music\"), exactly one of them");
    if (root.has("music"))
        renderMusic(root, length, rate, samples);
    else
        renderEffect(root, length, rate, samples);
    normalise(samples, peak);
    return {{"sounds/" + recipe.name + ".wav", encodeWav(samples, rate)}};
}

// Each clip the content names must have a recipe. The reverse is not reported here, since a recipe
// for an unnamed clip can give its own length. Conflicting lengths are added to errors first, by
// contentClips().
void checkSounds(const Content& content, const std::vector<std::string>& recipes,
                 std::vector<RecipeError>& errors) {
    for (const auto& [name, length] : contentClips(content, &errors)) {
        if (std::find(recipes.begin(), recipes.end(), name) == recipes.end())
            errors.emplace_back(
                length.file, "audio." + name,
                "no recipe makes this clip (content/recipes/sounds/" + name + ".json)");
    }
}

// The variable is there for its initialiser, which registers the kind during static
// initialisation.
const bool registered = registerKind({"sounds", buildSound, checkSounds});

}  // namespace

}  // namespace assetgen
