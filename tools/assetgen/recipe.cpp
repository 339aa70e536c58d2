/*
 * Turns recipe JSON into checked values, and raises a bad one as a RecipeError that names its file
 * and field path. The parse functions produce the document, a RecipeNode points into it, and the
 * children from at() and items() carry the same file and a longer path. Readers by key go through
 * member(), which notes the key as read; rejectUnknownFields() compares the object's keys with
 * those notes, so it has to run after the last read. The document must outlive its nodes, which
 * hold only a pointer to it.
 */
#include "recipe.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace assetgen {

namespace {
std::string describe(const std::string& file, const std::string& field,
                     const std::string& problem) {
    return field.empty() ? file + ": " + problem : file + ": " + field + ": " + problem;
}
const char* kindName(const nlohmann::json& v) {
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "true or false";
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    return "null";
}
std::string numberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

// The base class is built first, so describe() reads the three strings before the members below
// move them away.
RecipeError::RecipeError(std::string f, std::string fld, std::string p)
    : std::runtime_error(describe(f, fld, p)),
      file(std::move(f)),
      field(std::move(fld)),
      problem(std::move(p)) {}

// Copies of a node share one read set, so a field read through a copy counts for the original too.
RecipeNode::RecipeNode(const nlohmann::json& value, std::string file, std::string path)
    : value_(&value),
      file_(std::make_shared<const std::string>(std::move(file))),
      path_(std::move(path)),
      read_(std::make_shared<std::set<std::string>>()) {}

std::string RecipeNode::childPath(const std::string& key) const {
    return path_.empty() ? key : path_ + "." + key;
}

void RecipeNode::requireObject() const {
    if (!value_->is_object()) fail(std::string("should be an object, not ") + kindName(*value_));
}

// The key is noted even when absent, which does no harm because rejectUnknownFields() walks only
// the keys the object really has. A null pointer means absent; a JSON null comes back as a real
// value and then fails the typed reader.
const nlohmann::json* RecipeNode::member(const std::string& key) const {
    requireObject();
    read_->insert(key);
    auto it = value_->find(key);
    return it == value_->end() ? nullptr : &*it;
}

// Looks without noting the key as read, so a field that is only tested here still counts as
// unknown in rejectUnknownFields().
bool RecipeNode::has(const std::string& key) const {
    return value_->is_object() && value_->contains(key);
}

// Each call makes a child with a read set of its own. Read a nested object's fields and call
// rejectUnknownFields() on the same child, since a second at() for that key starts with nothing
// read.
RecipeNode RecipeNode::at(const std::string& key) const {
    const auto* v = member(key);
    if (!v) fail(key, "is missing");
    RecipeNode child(*v, {}, childPath(key));
    child.file_ = file_;
    return child;
}

std::vector<RecipeNode> RecipeNode::items() const {
    if (!value_->is_array()) fail(std::string("should be a list, not ") + kindName(*value_));
    std::vector<RecipeNode> out;
    for (std::size_t i = 0; i < value_->size(); ++i) {
        RecipeNode child((*value_)[i], {}, path_ + "[" + std::to_string(i) + "]");
        child.file_ = file_;
        out.push_back(std::move(child));
    }
    return out;
}

std::vector<RecipeNode> RecipeNode::list(const std::string& key) const {
    return at(key).items();
}

std::vector<RecipeNode> RecipeNode::listOr(const std::string& key) const {
    if (!member(key)) return {};
    return list(key);
}

double RecipeNode::asNumber() const {
    if (!value_->is_number()) fail(std::string("should be a number, not ") + kindName(*value_));
    const double v = value_->get<double>();
    if (!std::isfinite(v)) fail("should be a finite number");
    return v;
}

double RecipeNode::number(const std::string& key) const {
    return at(key).asNumber();
}

double RecipeNode::number(const std::string& key, double fallback) const {
    return member(key) ? number(key) : fallback;
}

double RecipeNode::numberIn(const std::string& key, double lo, double hi) const {
    const double v = number(key);
    if (v < lo || v > hi)
        fail(key, numberText(v) + " is outside " + numberText(lo) + " to " + numberText(hi));
    return v;
}

// The fallback is returned without a range check, so a default may lie outside lo to hi.
double RecipeNode::numberIn(const std::string& key, double lo, double hi, double fallback) const {
    return member(key) ? numberIn(key, lo, hi) : fallback;
}

std::string RecipeNode::asText() const {
    if (!value_->is_string()) fail(std::string("should be a string, not ") + kindName(*value_));
    return value_->get<std::string>();
}

std::string RecipeNode::text(const std::string& key) const {
    return at(key).asText();
}

std::string RecipeNode::text(const std::string& key, const std::string& fallback) const {
    return member(key) ? text(key) : fallback;
}

std::string RecipeNode::choice(const std::string& key, std::initializer_list<const char*> options,
                               const char* fallback) const {
    if (!member(key) && fallback) return fallback;
    const std::string v = text(key);
    std::string known;
    for (const char* o : options) {
        if (v == o) return v;
        known += known.empty() ? o : std::string(", ") + o;
    }
    fail(key, "unknown value \"" + v + "\"; one of " + known);
}

bool RecipeNode::flag(const std::string& key, bool fallback) const {
    const auto* v = member(key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(key, std::string("should be true or false, not ") + kindName(*v));
    return v->get<bool>();
}

// Checks this object's own keys only; nested objects need their own call. The first unread key
// ends the check with an error.
void RecipeNode::rejectUnknownFields() const {
    requireObject();
    for (const auto& [key, value] : value_->items())
        if (!read_->count(key)) fail(key, "is not a field of this recipe");
}

void RecipeNode::fail(const std::string& problem) const {
    throw RecipeError(*file_, path_, problem);
}

void RecipeNode::fail(const std::string& key, const std::string& problem) const {
    throw RecipeError(*file_, childPath(key), problem);
}

namespace {
// Follows the parser through the file to say in which field it stopped: a number too large for
// a double (JSON has no infinity) is reported at its field like any other bad value.
struct PathFinder : nlohmann::json_sax<nlohmann::json> {
    // One open array or object: an array uses next, the index of the element being parsed, and an
    // object uses key, the last key seen.
    struct Level {
        bool array;
        std::size_t next = 0;
        std::string key;
    };
    std::vector<Level> levels;
    std::string failedAt;

    void valueDone() {
        if (!levels.empty() && levels.back().array) ++levels.back().next;
    }
    // In {"layers":[{"gain":1},{"gain":1e999}]} the parser stops with three levels open: key
    // layers, index 1, key gain, which gives layers[1].gain.
    std::string path() const {
        std::string p;
        for (const auto& l : levels) {
            if (l.array)
                p += "[" + std::to_string(l.next) + "]";
            else if (!l.key.empty())
                p += (p.empty() ? "" : ".") + l.key;
        }
        return p;
    }
    bool null() override { return valueDone(), true; }
    bool boolean(bool) override { return valueDone(), true; }
    bool number_integer(number_integer_t) override { return valueDone(), true; }
    bool number_unsigned(number_unsigned_t) override { return valueDone(), true; }
    bool number_float(number_float_t, const string_t&) override { return valueDone(), true; }
    bool string(string_t&) override { return valueDone(), true; }
    bool binary(binary_t&) override { return valueDone(), true; }
    bool start_object(std::size_t) override { return levels.push_back({false, 0, {}}), true; }
    bool key(string_t& k) override { return levels.back().key = k, true; }
    // The level is popped first so that valueDone() counts the finished object in the array around
    // it.
    bool end_object() override { return levels.pop_back(), valueDone(), true; }
    bool start_array(std::size_t) override { return levels.push_back({true, 0, {}}), true; }
    bool end_array() override { return levels.pop_back(), valueDone(), true; }
    // The parser reports an overflowing number here as well as bad syntax. The levels are still
    // open, so the path is taken now, and false stops the parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        failedAt = path();
        return false;
    }
};

std::string withoutTag(const char* what) {
    // The parser's own text carries its tag ("[json.exception.parse_error.101]"); keep only
    // where and what.
    std::string text = what;
    if (auto p = text.find("] "); p != std::string::npos) text = text.substr(p + 2);
    return text;
}
}  // namespace

// The first parse gives no field path with its error, so an out-of-range number makes the text be
// parsed again with PathFinder. That catch comes first because out_of_range derives from
// nlohmann::json::exception and the general handler would take it.
nlohmann::json parseRecipeText(const std::string& text, const std::string& shownName) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::out_of_range& e) {
        PathFinder finder;
        nlohmann::json::sax_parse(text, &finder);
        throw RecipeError(shownName, finder.failedAt,
                          "should be a finite number (" + withoutTag(e.what()) + ")");
    } catch (const nlohmann::json::exception& e) {
        throw RecipeError(shownName, {}, "is not valid JSON (" + withoutTag(e.what()) + ")");
    }
}

nlohmann::json parseRecipeFile(const std::string& path, const std::string& shownName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError(shownName, {}, "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parseRecipeText(text.str(), shownName);
}

}  // namespace assetgen
