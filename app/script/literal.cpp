/*
 * Turns text into a Value by recursive descent. parseLiteral gives the text to a LiteralReader,
 * whose readAll reads one literal and accepts nothing but whitespace after it. The first character
 * picks the reader, and lists and vectors call back into read for their parts, so all of them move
 * one shared cursor. The first failure sets the message and unwinds the whole read. parseNumber
 * needs no reader and decides which words count as numbers.
 */
#include "script/literal.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/number_range.h"
#include "script/tokenizer.h"

namespace pounce::script {

namespace {

// Whole numbers up to this size stay integers; larger ones read as floating point.
constexpr double kLargestInt = 9e15;
// Lists (and vectors) in lists deeper than this are refused: reading, printing and comparing
// them recurse.
constexpr int kMaxDepth = 64;

// Good for one readAll: the cursor, the depth and the error are not reset. It keeps a reference to
// the text, which must outlive it.
class LiteralReader {
  public:
    explicit LiteralReader(const std::string& s) : s_(s) {}

    bool readAll(Value& out) {
        if (!read(out)) return false;
        skipSpace();
        if (i_ != s_.size()) return fail("unexpected \"" + s_.substr(i_) + "\" after a literal");
        return true;
    }
    std::string error;

  private:
    bool read(Value& out) {
        skipSpace();
        if (i_ >= s_.size()) return fail("a literal is missing");
        const char c = s_[i_];
        if (c == '"') return readString(out);
        if (c != '[' && c != '(') return readWord(out);
        // Sixty-four brackets may be open at once and the 65th is refused. The refusal leaves the
        // count raised, which changes nothing because a failure ends the whole read.
        if (++depth_ > kMaxDepth)
            return fail("lists and vectors nest deeper than " + std::to_string(kMaxDepth) +
                        " levels");
        const bool ok = c == '[' ? readList(out) : readVector(out);
        --depth_;
        return ok;
    }

    bool readString(Value& out) {
        std::size_t end = 0;
        auto text = readQuoted(s_, i_, end);
        if (!text) return fail(text.error());
        // readQuoted sets `end` on success, so the cursor moves past the closing quote here and
        // stays put on a failure.
        i_ = end;
        out = *text;
        return true;
    }

    bool readList(Value& out) {
        ++i_;
        Value::Array items;
        skipSpace();
        // The empty list is settled before the loop, which demands an item each time round. So
        // "[1, ]" is refused: after the comma the reader meets "]" and gets an empty word, which
        // is no literal.
        if (i_ < s_.size() && s_[i_] == ']') {
            ++i_;
            out = std::move(items);
            return true;
        }
        for (;;) {
            Value item;
            if (!read(item)) return false;
            items.push_back(std::move(item));
            skipSpace();
            if (i_ < s_.size() && s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < s_.size() && s_[i_] == ']') {
                ++i_;
                out = std::move(items);
                return true;
            }
            return fail("a list is written [a, b, c]");
        }
    }

    bool readVector(Value& out) {
        ++i_;
        double v[4] = {};
        int n = 0;
        for (;;) {
            Value part;
            // If read failed, its message is already kept and this one is dropped: "(1, x, 3)"
            // reports x. The general text appears when a part reads well but is not a number, as
            // in "(1, true, 3)".
            if (!read(part) || !part.isNumber())
                return fail("a vector is written (x, y, z) or (x, y, z, w), with numbers");
            // Tested before the store below, so a fifth number never writes past the end of v.
            if (n == 4) return fail("a vector has 3 or 4 numbers");
            float f = 0.0f;
            if (floatFrom(part, f) != NumberFit::Fits)
                return fail("a vector's numbers are floats: " + floatRangeError(part.toLiteral()));
            v[n++] = f;
            skipSpace();
            if (i_ < s_.size() && s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < s_.size() && s_[i_] == ')') {
                ++i_;
                break;
            }
            return fail("a vector is written (x, y, z) or (x, y, z, w), with numbers");
        }
        // The comma operator assigns first and then yields true as the return value.
        if (n == 3) return out = glm::vec3(v[0], v[1], v[2]), true;
        if (n == 4) return out = glm::vec4(v[0], v[1], v[2], v[3]), true;
        return fail("a vector has 3 or 4 numbers");
    }

    bool readWord(Value& out) {
        const std::size_t start = i_;
        // The closing character stays unread for the list or vector around the word. Opening
        // brackets and quotes do not end a word, so "1(2)" is taken whole and refused as one.
        while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != ']' && s_[i_] != ')' &&
               !std::isspace(static_cast<unsigned char>(s_[i_])))
            ++i_;
        const std::string w = s_.substr(start, i_ - start);
        if (w == "true") return out = true, true;
        if (w == "false") return out = false, true;
        if (w == "null") return out = Value(), true;
        double d = 0;
        bool isInt = false;
        if (!parseNumber(w, d, isInt)) return fail("\"" + w + "\" is not a literal");
        // "12" becomes the integer 12, while "1e3" has an exponent and becomes the float 1000. The
        // limit lies below 2^53, so a double still holds each whole number under it exactly and
        // the cast cannot overflow.
        out = isInt && std::abs(d) < kLargestInt ? Value(static_cast<std::int64_t>(d)) : Value(d);
        return true;
    }

    void skipSpace() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_])))
            ++i_;
    }
    bool fail(std::string message) {
        // The innermost reader fails first and knows the exact cause, so the more general messages
        // of its callers must not replace it.
        if (error.empty()) error = std::move(message);
        return false;
    }

    const std::string& s_;
    std::size_t i_ = 0;
    int depth_ = 0;
};

}  // namespace

bool parseNumber(const std::string& s, double& out, bool& isInt) {
    // strtod alone would also take leading spaces, hexadecimal, "inf" and "nan"; the character
    // test keeps them out.
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1-2" ends early and is refused, and
    // "1e999" overflows to infinity and is refused too. By then `out` has been written, so callers
    // must not use it after a false.
    if (end != s.c_str() + s.size() || !std::isfinite(out)) return false;
    isInt = s.find_first_of(".eE") == std::string::npos;
    return true;
}

Result<Value> parseLiteral(const std::string& raw) {
    LiteralReader r(raw);
    Value v;
    if (!r.readAll(v)) return failure(r.error);
    return v;
}

}  // namespace pounce::script
