/*
 * Turns a played session into lines of text and back again. The writer keeps the frame its last
 * line reached and a number for each name it has met, so a line holds just the frames gone by
 * since the line before and a short number in the name's place. `readRecording` rebuilds the same
 * two pieces of state as it goes down the file, which is why the order of lines matters and a
 * name's `n` line must come before its first use. Both sides share the letter table and the float
 * text. A writer is opened first, then given requests and checkpoints in rising frame order, then
 * finished.
 */
#include "replay/recording.h"

#include <charconv>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/input.h"

namespace pounce::app::replay {

namespace {

using Kind = Request::Kind;

// The letter of each kind of request, in the file.
constexpr std::pair<Kind, char> kLetters[] = {
    {Kind::Key, 'k'},   {Kind::Mouse, 'm'},   {Kind::Axis, 'a'},  {Kind::Button, 'b'},
    {Kind::Press, 'p'}, {Kind::Toggle, 't'},  {Kind::Slide, 's'}, {Kind::BeginDrag, 'g'},
    {Kind::Drag, 'D'},  {Kind::EndDrag, 'e'}, {Kind::Quit, 'q'},
};

// A kind without a row in the table is written as '?', which `kindOf` does not know, so a new kind
// needs its row before it can be recorded.
char letterOf(Kind k) {
    for (const auto& [kind, letter] : kLetters)
        if (kind == k) return letter;
    return '?';
}

// Case counts: 'd' is no request, 'D' is a drag's move. The reader tests for "end", "c" and "n"
// before it asks here, so c and n cannot serve as letters of a kind.
std::optional<Kind> kindOf(std::string_view word) {
    if (word.size() != 1) return std::nullopt;
    for (const auto& [kind, letter] : kLetters)
        if (letter == word[0]) return kind;
    return std::nullopt;
}

// The shortest text that reads back as the same float.
std::string floatText(float v) {
    char buf[32];
    // `to_chars` writes no closing zero, so the text's length comes from the end pointer it
    // returns. It also ignores the locale, so the decimal mark is a point on every machine.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The word must be used up to its last character: "0.3" is read, "0.3x" is not. `v` may already be
// changed when this returns false, so it counts only after true.
bool readFloat(const std::string& word, float& v) {
    const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

// The same rule for whole numbers. A number too large for `T` fails instead of wrapping round, and
// so does one with a leading plus sign.
template <class T>
bool readWhole(const std::string& word, T& v) {
    const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

// Each entry holds its key and one more field, whose name (int, float or string) is what tells
// `storeFrom` the type again.
nlohmann::json storeJson(const std::vector<StoredValue>& store) {
    nlohmann::json out = nlohmann::json::array();
    for (const StoredValue& v : store) {
        switch (v.kind) {
            case StoredValue::Kind::Int:
                out.push_back({{"key", v.key}, {"int", v.i}});
                break;
            case StoredValue::Kind::Float:
                // As text, so that the float's every bit comes back.
                out.push_back({{"key", v.key}, {"float", floatText(v.f)}});
                break;
            case StoredValue::Kind::String:
                out.push_back({{"key", v.key}, {"string", v.s}});
                break;
        }
    }
    return out;
}

// One bad entry fails the whole list. The type is taken from the first field that fits, tried in
// the order int, float, string; a float has to be a string in the JSON, as `storeJson` writes it.
Result<std::vector<StoredValue>> storeFrom(const nlohmann::json& j) {
    std::vector<StoredValue> out;
    if (!j.is_array()) return failure("\"store\" is not a list");
    for (const nlohmann::json& e : j) {
        StoredValue v;
        if (!e.is_object() || !e.contains("key") || !e["key"].is_string())
            return failure("a store entry without a \"key\"");
        v.key = e["key"].get<std::string>();
        if (e.contains("int") && e["int"].is_number_integer()) {
            v.kind = StoredValue::Kind::Int;
            v.i = e["int"].get<int>();
        } else if (e.contains("float") && e["float"].is_string() &&
                   readFloat(e["float"].get<std::string>(), v.f)) {
            v.kind = StoredValue::Kind::Float;
        } else if (e.contains("string") && e["string"].is_string()) {
            v.kind = StoredValue::Kind::String;
            v.s = e["string"].get<std::string>();
        } else {
            return failure(fmt::format("the store's \"{}\" has no int, float or string", v.key));
        }
        out.push_back(std::move(v));
    }
    return out;
}

// Splits at any run of white space, so a name such as "Mouse X" comes out as two words. The reader
// goes back to the raw line for names for that reason.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

}  // namespace

// Compares every field, also those the kind does not use, so two requests are equal only if their
// unused fields match as well.
bool Request::operator==(const Request& o) const {
    return kind == o.kind && frame == o.frame && name == o.name && code == o.code &&
           down == o.down && value == o.value && by[0] == o.by[0] && by[1] == o.by[1] &&
           by[2] == o.by[2];
}

bool RecordingWriter::open(const std::string& file, const Start& s, std::string& error) {
    // Binary mode keeps each line end a single "\n" on every platform; an older file of the same
    // name is emptied.
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = fmt::format("cannot write the recording {}", file);
        return false;
    }
    const nlohmann::json start = {{"content", s.contentFingerprint},
                                  {"seed", s.seed},
                                  {"frame_time", s.frameTime},
                                  {"scene", s.scene},
                                  {"sets", s.sets},
                                  {"store", storeJson(s.store)},
                                  {"first_frame", s.firstFrame},
                                  {"script", s.script}};
    out_ << kFormatName << " " << kFormatVersion << "\n" << start.dump() << "\n";
    // Pushes the start out now, so that a failed write shows in the check below and not at the
    // first checkpoint.
    out_.flush();
    // The first gap is counted from here, and the reader starts its count at the same
    // `first_frame`. With a first frame of 10, a request at frame 12 begins with "2 ".
    frame_ = s.firstFrame;
    if (!out_) {
        error = fmt::format("cannot write the recording {}", file);
        return false;
    }
    return true;
}

// Writes the gap that opens a line and moves the count on, so a second call for the same frame
// writes nothing. The caller must follow it with the rest of the line, since the reader refuses a
// gap that stands alone. A frame earlier than the count writes no gap, and its line then belongs
// to the frame already reached.
void RecordingWriter::frameTo(std::int64_t frame) {
    if (frame > frame_) out_ << frame - frame_ << " ";
    frame_ = std::max(frame_, frame);
}

int RecordingWriter::idOf(const std::string& name) {
    // The map's size before the insertion is the new number, so names are numbered 0, 1, 2 in the
    // order of first use. A name already there keeps its number.
    auto [it, added] = ids_.emplace(name, static_cast<int>(ids_.size()));
    if (added) {
        frameTo(frame_);
        out_ << "n " << it->second << " " << name << "\n";
    }
    return it->second;
}

void RecordingWriter::add(const Request& r) {
    // Before `open` and after `finish` a request is dropped without a word.
    if (!out_.is_open()) return;
    // Key names are written out in full and the mouse button as its own number; the other kinds,
    // apart from quit, go through the name table.
    const bool named = r.kind != Kind::Key && r.kind != Kind::Mouse && r.kind != Kind::Quit;
    // The name's line first, in the frame it is first used.
    const int id = named ? (frameTo(r.frame), idOf(r.name)) : 0;
    // For a named kind the gap is already written by now. First use of "Fire" three frames on
    // gives "3 n 0 Fire" and then "b 0 1"; a later use two frames on gives "2 b 0 1".
    frameTo(r.frame);
    out_ << letterOf(r.kind);
    switch (r.kind) {
        case Kind::Key:
            out_ << " " << r.name << " " << (r.down ? 1 : 0);
            break;
        case Kind::Mouse:
            out_ << " " << r.code << " " << (r.down ? 1 : 0);
            break;
        case Kind::Button:
        case Kind::Toggle:
            out_ << " " << id << " " << (r.down ? 1 : 0);
            break;
        case Kind::Axis:
        case Kind::Slide:
            out_ << " " << id << " " << floatText(r.value);
            break;
        case Kind::Drag:
            out_ << " " << id << " " << floatText(r.by[0]) << " " << floatText(r.by[1]) << " "
                 << floatText(r.by[2]);
            break;
        case Kind::Press:
        case Kind::BeginDrag:
        case Kind::EndDrag:
            out_ << " " << id;
            break;
        case Kind::Quit:
            break;
    }
    out_ << "\n";
}

void RecordingWriter::checkpoint(const Checkpoint& c) {
    if (!out_.is_open()) return;
    frameTo(c.frame);
    // Padded with zeros to sixteen digits: 255 is written as 00000000000000ff.
    out_ << "c " << fmt::format("{:016x}", c.fingerprint) << "\n";
    out_.flush();
}

bool RecordingWriter::finish(std::int64_t lastFrame) {
    if (!out_.is_open()) return false;
    frameTo(lastFrame);
    out_ << "end\n";
    out_.close();
    // Stream errors stay set, and closing writes out what is still buffered, so this one test
    // covers every write since `open`.
    return !out_.fail();
}

Result<Recording> readRecording(const std::string& file, bool anyVersion) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return failure(fmt::format("cannot read the recording {}", file));
    Recording rec;
    std::string line;
    int lineNo = 1;
    // Takes `lineNo` by reference, so the message names the line being read when the fault is
    // found.
    const auto bad = [&](const std::string& why) {
        return failure(fmt::format("{}:{}: {}", file, lineNo, why));
    };
    if (!std::getline(in, line)) return bad("an empty file, not a recorded session");
    {
        const auto words = wordsOf(line);
        if (words.size() != 2 || words[0] != kFormatName || !readWhole(words[1], rec.start.version))
            return bad(fmt::format("not a recorded session (it does not begin \"{} {}\")",
                                   kFormatName, kFormatVersion));
        if (rec.start.version != kFormatVersion && !anyVersion)
            return bad(fmt::format(
                "a recording in format version {}; this game plays version {} (--force plays it "
                "as far as it can)",
                rec.start.version, kFormatVersion));
    }
    ++lineNo;
    if (!std::getline(in, line)) return bad("the session's start is missing");
    try {
        // Content, seed and frame step must be there, since `at` throws without them; the other
        // fields fall back to a default. A wrong type throws too and ends in the catch below.
        const nlohmann::json s = nlohmann::json::parse(line);
        rec.start.contentFingerprint = s.at("content").get<std::string>();
        rec.start.seed = s.at("seed").get<std::uint64_t>();
        rec.start.frameTime = s.at("frame_time").get<double>();
        rec.start.scene = s.value("scene", "");
        rec.start.sets = s.value("sets", std::vector<std::string>{});
        rec.start.firstFrame = s.value("first_frame", std::int64_t{0});
        rec.start.script = s.value("script", "");
        auto store = storeFrom(s.value("store", nlohmann::json::array()));
        if (!store) return bad(store.error());
        rec.start.store = std::move(*store);
    } catch (const nlohmann::json::exception& e) {
        return bad(fmt::format("the session's start cannot be read ({})", e.what()));
    }
    if (!(rec.start.frameTime > 0.0)) return bad("the frame step is not above 0");

    std::map<int, std::string> names;
    std::int64_t frame = rec.start.firstFrame;
    while (std::getline(in, line)) {
        ++lineNo;
        // Tested before blank lines are skipped, so even an empty line after "end" is a fault.
        if (rec.lastFrame) return bad("lines after \"end\"");
        std::vector<std::string> w = wordsOf(line);
        if (w.empty()) continue;
        std::size_t at = 0;
        // "3 k W 1" adds 3 to `frame` and sets `at` to 1, which makes "k" the operation with two
        // arguments. Without a leading number the first word is the operation and the frame stays.
        if (std::int64_t gone = 0; readWhole(w[0], gone)) {
            if (gone <= 0) return bad("frames gone by must be above 0");
            frame += gone;
            at = 1;
        }
        if (at >= w.size()) return bad("frames gone by, and nothing after them");
        const std::string& op = w[at];
        const std::size_t args = w.size() - at - 1;
        // Fails for a file that must be fully understood; otherwise counts the line. The recording
        // it returns only means "go on": the callers look at nothing but whether it failed. The
        // line's gap has been added by then, so the lines after it keep their right frames.
        const auto passOver = [&](const std::string& why) -> Result<Recording> {
            if (!anyVersion) return bad(why);
            ++rec.linesNotUnderstood;
            return rec;
        };
        bool understood = true;
        if (op == "end" && args == 0) {
            rec.lastFrame = frame;
        } else if (op == "c" && args == 1) {
            Checkpoint c{frame, 0};
            const auto r = std::from_chars(w[at + 1].data(), w[at + 1].data() + w[at + 1].size(),
                                           c.fingerprint, 16);
            if (r.ec != std::errc()) return bad("a fingerprint is sixteen hex digits");
            rec.checkpoints.push_back(c);
        } else if (op == "n") {
            int id = 0;
            if (args < 2 || !readWhole(w[at + 1], id))
                return bad("\"n\" takes a number and a name");
            // The name is the rest of the line after the number, spaces included.
            const std::size_t opAt = at == 0 ? line.find_first_not_of(' ')
                                             : line.find(' ', line.find_first_not_of(' ')) + 1;
            // Steps over the operation and the number by their single spaces, as the writer puts
            // them. In "3 n 0 Mouse X" the operation is at 2, the number at 4 and the name at 6,
            // which gives "Mouse X".
            const std::size_t nameAt = line.find(' ', line.find(' ', opAt) + 1) + 1;
            names[id] = line.substr(nameAt);
        } else if (auto kind = kindOf(op)) {
            Request r;
            r.kind = *kind;
            r.frame = frame;
            const auto named = [&]() -> bool {
                int id = 0;
                // The number is looked up with `count` first, because `names[id]` would add an
                // empty name for one never declared.
                if (args < 1 || !readWhole(w[at + 1], id) || !names.count(id)) return false;
                r.name = names[id];
                return true;
            };
            // `i` counts words after the operation, from 1. Only "1" is down or on; any other word
            // is off.
            const auto flag = [&](std::size_t i) { return w[at + i] == "1"; };
            bool ok = true;
            switch (r.kind) {
                case Kind::Key:
                    ok = args == 2 && keyFromName(w[at + 1]).has_value();
                    if (ok) r.name = w[at + 1], r.down = flag(2);
                    break;
                case Kind::Mouse:
                    ok = args == 2 && readWhole(w[at + 1], r.code) && r.code >= 0 && r.code < 3;
                    if (ok) r.down = flag(2);
                    break;
                case Kind::Button:
                case Kind::Toggle:
                    ok = args == 2 && named();
                    if (ok) r.down = flag(2);
                    break;
                case Kind::Axis:
                case Kind::Slide:
                    ok = args == 2 && named() && readFloat(w[at + 2], r.value);
                    break;
                case Kind::Drag:
                    ok = args == 4 && named() && readFloat(w[at + 2], r.by[0]) &&
                         readFloat(w[at + 3], r.by[1]) && readFloat(w[at + 4], r.by[2]);
                    break;
                case Kind::Press:
                case Kind::BeginDrag:
                case Kind::EndDrag:
                    ok = args == 1 && named();
                    break;
                case Kind::Quit:
                    ok = args == 0;
                    break;
            }
            // `continue` keeps a half-filled request out of the list.
            if (!ok) {
                if (auto r2 = passOver(fmt::format("\"{}\" cannot be read", line)); !r2) return r2;
                continue;
            }
            rec.requests.push_back(std::move(r));
        } else {
            understood = false;
        }
        if (!understood)
            if (auto r2 = passOver(fmt::format("\"{}\" is not a request", line)); !r2) return r2;
    }
    // A file that stops without "end" is still a good result; `lastFrame` then stays empty.
    return rec;
}

}  // namespace pounce::app::replay
