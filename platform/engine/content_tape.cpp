// The quick way to compile a scene or template file: the text is parsed by simdjson into its
// flat tape (one buffer for the whole file, no allocation per value) and compiled straight from
// it. Anything the quick way does not accept, it leaves to nlohmann's parse and the same
// compiler: a file in error is always reported by that path, so every error reads the same
// whichever way the file went first. simdjson's forward-only On-Demand reader does not fit the
// compiler, which looks up a member before it reads the others and counts a file's objects
// before it builds them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <simdjson.h>

#include "engine/content.h"
#include "engine/content_compiler.h"
#include "engine/content_files.h"
#include "engine/content_json.h"
#include "engine/content_scratch.h"
#include "engine/short_text.h"

namespace pounce {

using simdjson::dom::element;

namespace {
// Files nest no deeper than this on the quick way; deeper ones go the full way, which says
// where they pass the limit of 512.
constexpr std::size_t kQuickDepth = 500;
}  // namespace

namespace {
// Thrown by the quick way to give up: the full way then reads the file.
struct NotQuick {};

// The two buffers of a parsed text: the tape, one 64-bit word per value (two for a number),
// each with its kind in the top byte; and the strings the tape's words point into, each
// after its length.
struct TapeWords {
    const std::uint64_t* tape;
    const std::uint8_t* strings;
};
}  // namespace

// A value of a tape, with the questions content_json.h's JsonNode answers, the same way: a
// name given twice counts once with its last value (members come in the file's order; the
// compiler puts them in name order). It reads the tape's words itself: the compiler asks its
// questions of every value of a large file.
class TapeNode {
  public:
    TapeNode() = default;  // no value, to be assigned
    TapeNode(const TapeWords& words, std::uint32_t index)
        : words_(&words), index_(index), kind_(static_cast<char>(words.tape[index] >> 56)) {}

    bool isObject() const { return kind_ == '{'; }
    bool isArray() const { return kind_ == '['; }
    bool isString() const { return kind_ == '"'; }
    bool isBool() const { return kind_ == 't' || kind_ == 'f'; }
    bool isNumber() const { return isInteger() || kind_ == 'd'; }
    bool isInteger() const { return kind_ == 'l' || kind_ == 'u'; }
    bool isNull() const { return kind_ == 'n'; }

    std::string_view string() const {
        const std::uint8_t* at = words_->strings + (word() & kPayload);
        std::uint32_t length = 0;
        std::memcpy(&length, at, sizeof length);
        return {reinterpret_cast<const char*>(at + sizeof length), length};
    }
    bool boolean() const { return kind_ == 't'; }
    double number() const {
        switch (kind_) {
            case 'l':
                return static_cast<double>(next<std::int64_t>());
            case 'u':
                return static_cast<double>(next<std::uint64_t>());
            default:
                return next<double>();
        }
    }
    // The tape keeps an integer as a signed one whenever it fits; unsigned ones are larger.
    Value numberValue() const {
        if (kind_ == 'l') return next<std::int64_t>();
        return number();
    }

    // Entries of a list, or members of an object. The tape counts no further than 2^24 - 1:
    // a longer list goes the full way.
    std::size_t size() const {
        if (!isArray() && !isObject()) return 0;
        const std::size_t n = (word() >> 32) & kCountMask;
        if (n == kCountMask) throw NotQuick{};
        return n;
    }
    template <class F>
    std::optional<ContentError> eachItem(F&& f) const {
        for (std::uint32_t i = index_ + 1; i < end(); i = after(i))
            if (auto e = f(TapeNode(*words_, i))) return e;
        return std::nullopt;
    }

    std::optional<TapeNode> member(std::string_view key) const {
        std::optional<TapeNode> found;
        for (std::uint32_t i = index_ + 1; i < end(); i = after(i + 1))
            if (sameKey(TapeNode(*words_, i).string(), key))
                found = TapeNode(*words_, i + 1);  // the last of a name given twice
        return found;
    }
    std::optional<std::pair<std::string_view, TapeNode>> firstMember() const {
        if (index_ + 1 >= end()) return std::nullopt;
        return std::pair(TapeNode(*words_, index_ + 1).string(), TapeNode(*words_, index_ + 2));
    }
    template <class F>  // f(std::string_view key, TapeNode), in the file's order
    void eachRawMember(F&& f) const {
        for (std::uint32_t i = index_ + 1; i < end(); i = after(i + 1))
            f(TapeNode(*words_, i).string(), TapeNode(*words_, i + 1));
    }

    // Errors are reported by the full way: this only has to say something.
    std::string quote() const { return "a value"; }

  private:
    static constexpr std::uint64_t kPayload = 0x00FFFFFFFFFFFFFFull;
    static constexpr std::size_t kCountMask = 0xFFFFFF;

    std::uint64_t word() const { return words_->tape[index_]; }
    template <class T>
    T next() const {
        T v;
        std::memcpy(&v, &words_->tape[index_ + 1], sizeof v);
        return v;
    }
    // A list's or object's closing word.
    std::uint32_t end() const { return static_cast<std::uint32_t>(word()) - 1; }
    // The word after the value at `i`: past a list's or object's closing word, past a
    // number's second word.
    [[gnu::always_inline]] std::uint32_t after(std::uint32_t i) const {
        const std::uint64_t w = words_->tape[i];
        const char kind = static_cast<char>(w >> 56);
        if (kind == '{' || kind == '[') return static_cast<std::uint32_t>(w);
        return i + 1 + (kind == 'l' || kind == 'u' || kind == 'd');
    }

    const TapeWords* words_ = nullptr;
    std::uint32_t index_ = 0;
    char kind_ = 0;  // read from the tape once: every question starts with it
};

using TapeCompiler = Compiler<TapeNode>;

// The parser's working memory, parts parsed the quick way, and the compiler's working lists
// (one set per compile under way: a scene's compile loads the templates it names).
namespace {
// A text parsed into its tape.
struct ParsedTape {
    simdjson::dom::document doc;
    TapeWords words{};
    TapeNode root() const { return TapeNode(words, 1); }  // the word after the tape's start
};
}  // namespace

struct Content::Tapes {
    simdjson::dom::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    std::map<std::string, std::unique_ptr<ParsedTape>> parts;
    ScratchPool<TapeNode> scratch;

    Tapes() {
        if (parser.allocate(0, kQuickDepth)) throw std::bad_alloc();
    }

    // The text's tape in `parsed`; false when the quick way does not take it. A text with
    // room for the parser's read-ahead past its end (as the file reader leaves) is parsed where
    // it lies, any other from a padded copy.
    bool parse(const std::string& text, ParsedTape& parsed) {
        static_assert(kContentReadAhead >= simdjson::SIMDJSON_PADDING);
        element root;
        if (parser.parse_into_document(parsed.doc, text).get(root)) return false;
        parsed.words = {parsed.doc.tape.get(), parsed.doc.string_buf.get()};
        return true;
    }
};

Content::Content(std::filesystem::path dir, AssetTable& assets)
    : dir_(std::move(dir)),
      assets_(assets),
      tapes_(std::make_unique<Tapes>()),
      fullScratch_(std::make_unique<FullScratch>()) {}
Content::~Content() = default;

namespace {

// Compiles the text the quick way; false (and nothing kept) when it gives up or meets an error.
template <class Compile>
bool quickly(Content::Tapes& tapes, const std::string& text, Compile&& compile) {
    ParsedTape parsed;
    if (!tapes.parse(text, parsed)) return false;
    try {
        return !compile(parsed.root());
    } catch (const NotQuick&) {
        return false;
    } catch (const simdjson::simdjson_error&) {
        return false;
    }
}

}  // namespace

std::function<std::optional<TapeNode>(const std::string&, std::optional<ContentError>&)>
Content::partTapes() {
    return
        [this](const std::string& name, std::optional<ContentError>&) -> std::optional<TapeNode> {
            auto& slot = tapes_->parts[name];
            if (!slot) {
                std::filesystem::path file;
                std::string text;
                auto parsed = std::make_unique<ParsedTape>();
                if (readNamed("parts", "part", name, file, text) || !tapes_->parse(text, *parsed) ||
                    !parsed->root().isObject())
                    throw NotQuick{};
                slot = std::move(parsed);
            }
            return slot->root();
        };
}

std::shared_ptr<const SceneBlueprint> Content::compileSceneQuickly(const std::string& text,
                                                                   const std::string& file,
                                                                   const std::string& name) {
    auto blueprint = std::make_shared<SceneBlueprint>();
    if (!quickly(*tapes_, text, [&](TapeNode doc) {
            ScratchPool<TapeNode>::Lent scratch(tapes_->scratch);
            TapeCompiler c(partTapes(), *this, assets_, file, *blueprint->arena,
                           TapeCompiler::Count::AsBuilt, scratch.get());
            return c.compileScene(doc, name, *blueprint);
        }))
        return nullptr;
    return blueprint;
}

std::shared_ptr<const ObjectBlueprint> Content::compileTemplateQuickly(const std::string& text,
                                                                       const std::string& file) {
    auto tree = std::make_shared<ObjectTree>();
    if (!quickly(*tapes_, text, [&](TapeNode doc) {
            ScratchPool<TapeNode>::Lent scratch(tapes_->scratch);
            TapeCompiler c(partTapes(), *this, assets_, file, tree->arena,
                           TapeCompiler::Count::AsBuilt, scratch.get());
            return c.compileRoot(doc, tree->root);
        }))
        return nullptr;
    return ObjectTree::share(std::move(tree));
}

}  // namespace pounce
